// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ImagingAvailability.h"

#include "core/imaging/ECImagingModule.h"
#include "core/support/ECModuleLoader.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThreadPool>

#include <optional>
#include <utility>

namespace {

struct Question {
    QMutex mutex;
    QString folder; // the module folder the answer is about
    std::optional<bool> available;
    QString askingFolder; // the folder a question on the pool is about
    QList<std::pair<QPointer<QObject>, std::function<void()>>> waiting;
};

Question& question()
{
    static Question shared;
    return shared;
}

void ask(const QString& folder)
{
    // On the global pool: the application waits for it when it ends.
    QThreadPool::globalInstance()->start([folder] {
        const bool available = ECImagingModule::isAvailable();
        Question& asked = question();
        QMutexLocker locker(&asked.mutex);
        if (asked.askingFolder == folder)
            asked.askingFolder.clear();
        if (asked.folder != folder)
            return;
        asked.available = available;
        const auto waiting = std::exchange(asked.waiting, {});
        locker.unlock();
        QCoreApplication* application = QCoreApplication::instance();
        if (available || !application)
            return;
        QMetaObject::invokeMethod(application, [waiting] {
            for (const auto& [context, done] : waiting) {
                if (context && done)
                    done();
            }
        }, Qt::QueuedConnection);
    });
}

// Called with the question locked: forgets an answer about another module folder.
void followFolder(Question& shared, const QString& folder)
{
    if (shared.folder != folder) {
        shared.folder = folder;
        shared.available.reset();
        shared.waiting.clear();
    }
}

} // namespace

QString ImagingAvailability::knownUnavailableReason()
{
    Question& shared = question();
    const QString folder = ECModuleLoader::moduleFolder();
    QMutexLocker locker(&shared.mutex);
    followFolder(shared, folder);
    return shared.available && !*shared.available ? ECImagingModule::unavailableMessage() : QString();
}

QString ImagingAvailability::unavailableReason(QObject* context, std::function<void()> whenUnavailable)
{
    Question& shared = question();
    const QString folder = ECModuleLoader::moduleFolder();
    QMutexLocker locker(&shared.mutex);
    followFolder(shared, folder);
    if (shared.available)
        return *shared.available ? QString() : ECImagingModule::unavailableMessage();
    if (context && whenUnavailable)
        shared.waiting.append({ QPointer<QObject>(context), std::move(whenUnavailable) });
    if (shared.askingFolder != folder) {
        shared.askingFolder = folder;
        ask(folder);
    }
    return {};
}
