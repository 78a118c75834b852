// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

class QMessageBox;

// Suggests new colour schemes for an artboard from the colours its objects use.
class ColorSuggestionsSheet : public QObject {
    Q_OBJECT
public:
    ColorSuggestionsSheet(ECObjectsContainer* objectsContainer, ECDocument* document);

    // Suggestions are made from colours in use: the artboard needs at least one colour an
    // object uses.
    static bool canSuggestColorsForObjectsContainer(const ECObjectsContainer* objectsContainer);
    // The alert shown instead of the sheet, window-modal on the window; answers the box.
    static QMessageBox* displayCantSuggestColorsAlertForSheetWindow(QWidget* window);

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocument* document() const { return m_document; }

    // Opens window-modal on the window; until the sheet is built it only says so.
    void openAsSheetModalForWindow(QWidget* window);

private:
    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
};
