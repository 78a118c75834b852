// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Keys of a value description: the map the core hands the property editor for every value a
// user may edit. Producers (objects, filters, tool modes) write them; the editors read them.
// Booleans are read with toBool, so a missing key reads as false, 0 or an invalid value.
namespace ECValueDescriptionKeys {

// Read by the view and every editor.
inline const QString PropertyEditorClassName = QStringLiteral("PropertyEditorClassName");
inline const QString Identifier = QStringLiteral("Identifier");
inline const QString Order = QStringLiteral("Order");
inline const QString GroupKeys = QStringLiteral("GroupKeys"); // QStringList used as a set
inline const QString ValueTarget = QStringLiteral("ValueTarget"); // QObject*
inline const QString ValueTargetKey = QStringLiteral("ValueTargetKey");
inline const QString ValueEnabledKey = QStringLiteral("ValueEnabledKey");
inline const QString ValueTargetKeyForAdditionalValueTargets
    = QStringLiteral("ValueTargetKeyForAdditionalValueTargets");
inline const QString UsesDeltaValuesForAdditionalValueTargets
    = QStringLiteral("UsesDeltaValuesForAdditionalValueTargets");
inline const QString HasAdditionalSpacingToPrevious = QStringLiteral("HasAdditionalSpacingToPrevious");
inline const QString TextDescription = QStringLiteral("TextDescription");
inline const QString UsageIdentifier = QStringLiteral("UsageIdentifier");

// Values of UsageIdentifier.
inline const QString UsagePosition = QStringLiteral("Position");
inline const QString UsageScale = QStringLiteral("Scale");
inline const QString UsageLength = QStringLiteral("Length");

// Read by single editors.
inline const QString MinValue = QStringLiteral("MinValue");
inline const QString MaxValue = QStringLiteral("MaxValue");
inline const QString RoundValue = QStringLiteral("RoundValue");
inline const QString PopUpMenuTitles = QStringLiteral("PopUpMenuTitles");
inline const QString PopUpMenuTags = QStringLiteral("PopUpMenuTags");
inline const QString PopUpMenuRepresentedObjects = QStringLiteral("PopUpMenuRepresentedObjects");
inline const QString PopUpMenuIconImages = QStringLiteral("PopUpMenuIconImages");
inline const QString PopUpMenuActionDictionaries = QStringLiteral("PopUpMenuActionDictionaries");
inline const QString PopUpMenuSeparatorTitle = QStringLiteral("---");
// Keys inside a pop-up action dictionary.
inline const QString PopUpActionAction = QStringLiteral("action");
inline const QString PopUpActionTarget = QStringLiteral("target");
inline const QString PopUpActionObject = QStringLiteral("object");
inline const QString ObjectsContainer = QStringLiteral("ObjectsContainer");
// The picker lists an object only when its artboard is in the list too: producers put the
// artboards of their candidates in it.
inline const QString ObjectsToSelect = QStringLiteral("ObjectsToSelect");
inline const QString Document = QStringLiteral("Document");
inline const QString DisableColorsFromCanvas = QStringLiteral("DisableColorsFromCanvas");
inline const QString LabelString = QStringLiteral("LabelString");
inline const QString Icon = QStringLiteral("Icon");
inline const QString Headline = QStringLiteral("Headline");
inline const QString Title = QStringLiteral("Title");
inline const QString Target = QStringLiteral("Target");
inline const QString Action = QStringLiteral("Action");
inline const QString IsFullSizeButton = QStringLiteral("isFullSizeButton");
inline const QString GroupValueDescriptionProperties = QStringLiteral("GroupValueDescriptionProperties");
inline const QString GroupPropertyGroupKeysToDisplay = QStringLiteral("GroupPropertyGroupKeysToDisplay");
inline const QString InnerLeftAndRightSpacing = QStringLiteral("InnerLeftAndRightSpacing");
inline const QString InnerTopAndBottomSpacing = QStringLiteral("InnerTopAndBottomSpacing");
inline const QString EmbeddedView = QStringLiteral("EmbeddedView");

// Read by panels before the view sees the descriptions.
inline const QString PlaceholderType = QStringLiteral("PlaceholderType");
inline const QString ObjectForToolsMode = QStringLiteral("ObjectForToolsMode");
// The single-object tool mode (0..7) an enter-mode button asks for.
inline const QString ToolsMode = QStringLiteral("ToolsMode");

} // namespace ECValueDescriptionKeys
