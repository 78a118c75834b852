// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/ColorSuggestionsSheet.h"

#include "core/suggest/ECObjectsContainerColorDesignSuggestionGenerator.h"
#include "platform/appkit/Alert.h"
#include "platform/foundation/StringTables.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcColorSuggestionsSheet, "emblara.sheets")

ColorSuggestionsSheet::ColorSuggestionsSheet(ECObjectsContainer* objectsContainer, ECDocument* document)
    : m_objectsContainer(objectsContainer)
    , m_document(document)
{
}

bool ColorSuggestionsSheet::canSuggestColorsForObjectsContainer(const ECObjectsContainer* objectsContainer)
{
    return ECObjectsContainerColorDesignSuggestionGenerator::canGenerateSuggestionsForObjectsContainer(objectsContainer);
}

QMessageBox* ColorSuggestionsSheet::displayCantSuggestColorsAlertForSheetWindow(QWidget* window)
{
    Alert alert;
    alert.setMessageText(localized(QStringLiteral("_ColorSuggestionsSheet_NoSuggestionsPossibleMessage")));
    alert.setInformativeText(localized(QStringLiteral("_ColorSuggestionsSheet_NoSuggestionsPossibleInformative")));
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    return alert.beginSheetModalForWindow(window, [](int, bool) { });
}

void ColorSuggestionsSheet::openAsSheetModalForWindow(QWidget* window)
{
    // A child of the window until released, so the window's tests and tools can see it.
    setParent(window);
    qCInfo(lcColorSuggestionsSheet, "ColorSuggestionsSheet is not available yet");
    deleteLater();
}
