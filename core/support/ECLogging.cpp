// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECLogging.h"

#include <QMetaObject>
#include <QObject>

// Defines the logging categories and writes messages to the application's category, prefixed with
// the class name of the object they come from.
Q_LOGGING_CATEGORY(ecCore, "emblara.core")
Q_LOGGING_CATEGORY(ecArchive, "emblara.core.archive")
Q_LOGGING_CATEGORY(ecRender, "emblara.core.render")
Q_LOGGING_CATEGORY(ecExport, "emblara.core.export")
Q_LOGGING_CATEGORY(ecImport, "emblara.core.import")
Q_LOGGING_CATEGORY(ecCanvas, "emblara.core.canvas")

Q_LOGGING_CATEGORY(ecApplication, "emblara.app")

QString ECLogging::formattedMessage(const QObject* object, const QString& message)
{
    if (!object)
        return message;
    // metaObject() is virtual, so the name is that of the object's most derived class with
    // Q_OBJECT, not of the pointer's type.
    return QString::fromLatin1(object->metaObject()->className()) + QStringLiteral(": ") + message;
}

void ECLogging::logFromObject(const QObject* object, int type, const QString& message)
{
    const QString text = formattedMessage(object, message);
    // Any type other than TypeError is logged as information. The text goes through "%s", so
    // percent signs in it are not read as format codes.
    if (type == TypeError)
        qCWarning(ecApplication, "%s", qUtf8Printable(text));
    else
        qCInfo(ecApplication, "%s", qUtf8Printable(text));
}
