// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImagingAvailability.h"

#include "core/imaging/ECImagingModule.h"
#include "core/support/ECBackgroundQuestion.h"
#include "core/support/ECModuleLoader.h"

#include <QMutex>
#include <QMutexLocker>

#include <utility>

namespace {

// The answer is about one module folder; tests move the folder, and the question starts anew.
ECBackgroundQuestion& question()
{
    static ECBackgroundQuestion shared([] { return ECImagingModule::isAvailable(); });
    static QMutex folderMutex;
    static QString folder;
    // Read before the lock is taken, so the mutex guards just the comparison and the reset.
    const QString current = ECModuleLoader::moduleFolder();
    QMutexLocker locker(&folderMutex);
    // The remembered folder starts empty, so a first call with a non-empty path also counts as a
    // change. Holding the lock through forget() keeps two threads from both resetting for the same
    // move.
    if (folder != current) {
        folder = current;
        shared.forget();
    }
    return shared;
}

QString reasonFor(std::optional<bool> available)
{
    // No answer yet and a positive answer both give an empty string, so an empty reason does not
    // prove that the module is there.
    return available && !*available ? ECImagingModule::unavailableMessage() : QString();
}

} // namespace

QString ImagingAvailability::knownUnavailableReason() { return reasonFor(question().knownAnswer()); }

QString ImagingAvailability::unavailableReason(QObject* context, std::function<void()> whenUnavailable)
{
    return reasonFor(question().ask(context, [whenUnavailable = std::move(whenUnavailable)](bool available) {
        if (!available && whenUnavailable)
            whenUnavailable();
    }));
}
