// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/PresetsLabSheet.h"

#include "core/model/ECBaseObject.h"

#include <QLoggingCategory>
#include <QWidget>

Q_LOGGING_CATEGORY(lcPresetsLabSheet, "emblara.sheets")

PresetsLabSheet::PresetsLabSheet(const QList<ECBaseObject*>& objects)
{
    for (ECBaseObject* object : objects)
        m_objects.append(object);
}

QList<ECBaseObject*> PresetsLabSheet::objects() const
{
    QList<ECBaseObject*> alive;
    for (const QPointer<ECBaseObject>& object : m_objects) {
        if (object)
            alive.append(object);
    }
    return alive;
}

void PresetsLabSheet::openAsSheetModalForWindow(QWidget* window)
{
    // A child of the window until released, so the window's tests and tools can see it.
    setParent(window);
    qCInfo(lcPresetsLabSheet, "PresetsLabSheet is not available yet");
    deleteLater();
}
