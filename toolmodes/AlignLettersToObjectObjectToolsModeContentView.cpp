// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/AlignLettersToObjectObjectToolsModeContentView.h"

#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"

// Gives one tool mode's panel its registry entry, object name and localized title, and leaves the
// bars, the property editor and the layout to the base class, which fills them from the canvas's
// mode object.
void AlignLettersToObjectObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<AlignLettersToObjectObjectToolsModeContentView>(
        QStringLiteral("AlignLettersToObjectObjectToolsModeContentView"));
}

AlignLettersToObjectObjectToolsModeContentView::AlignLettersToObjectObjectToolsModeContentView(
    ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("AlignLettersToObjectObjectToolsModeContentView"));
}

QString AlignLettersToObjectObjectToolsModeContentView::displayName() const
{
    // The literal is a key for the string lookup, not text to show.
    return localized(QStringLiteral("_AlignLettersToObjectObjectToolsModeContentView_Title"));
}
