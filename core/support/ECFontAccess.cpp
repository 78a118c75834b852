// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECFontAccess.h"

#include <QGuiApplication>

#include <mutex>
#include <utility>

namespace {

// Gets the GUI application object made when a font is first needed: setApplicationMaker() stores a
// function, and ensureAvailable() takes it out and runs it under the same mutex.
std::mutex& makerMutex()
{
    static std::mutex mutex;
    return mutex;
}

ECFontAccess::Maker& pendingMaker()
{
    static ECFontAccess::Maker maker;
    return maker;
}

bool guiApplicationExists() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

} // namespace

void ECFontAccess::setApplicationMaker(Maker maker)
{
    const std::lock_guard lock(makerMutex());
    pendingMaker() = std::move(maker);
}

bool ECFontAccess::ensureAvailable()
{
    if (guiApplicationExists())
        return true;
    // Threads asking at once wait for the one that asks the maker.
    const std::lock_guard lock(makerMutex());
    // Checked again because another thread may have made the application while this one waited for
    // the lock.
    if (guiApplicationExists())
        return true;
    // Taking the maker out leaves an empty one, so a failed attempt is not repeated until another
    // maker is set.
    const Maker maker = std::exchange(pendingMaker(), {});
    return maker && maker() && guiApplicationExists();
}
