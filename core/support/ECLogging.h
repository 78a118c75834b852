// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>
#include <QString>

class QObject;

// The core's log categories; callers log through qCWarning/qCInfo/qCDebug.
Q_DECLARE_LOGGING_CATEGORY(ecCore)
Q_DECLARE_LOGGING_CATEGORY(ecArchive)
Q_DECLARE_LOGGING_CATEGORY(ecRender)
Q_DECLARE_LOGGING_CATEGORY(ecExport)
Q_DECLARE_LOGGING_CATEGORY(ecImport)
Q_DECLARE_LOGGING_CATEGORY(ecCanvas)

// Logging for the application's code: type 0 is information, 1 an error. The message is
// prefixed with the class of the object that logs, when one is given.
class ECLogging {
public:
    enum Type { TypeInfo = 0, TypeError = 1 };
    static void logFromObject(const QObject* object, int type, const QString& message);
    // The text as it is written to the log.
    static QString formattedMessage(const QObject* object, const QString& message);
};
