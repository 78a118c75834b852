// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include <QWidget>

// Edits the labels an artboard offers for its objects.
class EditLabelsSheet : public QObject {
    Q_OBJECT
public:
    EditLabelsSheet(ECObjectsContainer* objectsContainer, ECDocument* document);

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocument* document() const { return m_document; }

    // Opens window-modal on the window; until the sheet is built it only says so.
    void openAsSheetModalForWindow(QWidget* window);

private:
    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
};
