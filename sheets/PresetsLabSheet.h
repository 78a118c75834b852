// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class ECBaseObject;
class QWidget;

// Style presets tried out on the chosen objects.
class PresetsLabSheet : public QObject {
    Q_OBJECT
public:
    explicit PresetsLabSheet(const QList<ECBaseObject*>& objects);

    // The objects still alive, in the order given.
    QList<ECBaseObject*> objects() const;

    // Opens window-modal on the window; until the sheet is built it only says so.
    void openAsSheetModalForWindow(QWidget* window);

private:
    QList<QPointer<ECBaseObject>> m_objects;
};
