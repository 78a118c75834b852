// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/EditPathObjectToolsModeContentView.h"

#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"

// Gives a panel its title and minimum height and leaves everything else to the base class;
// registration ties the class to its name string in the shared registry.
void EditPathObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<EditPathObjectToolsModeContentView>(
        QStringLiteral("EditPathObjectToolsModeContentView"));
}

EditPathObjectToolsModeContentView::EditPathObjectToolsModeContentView(ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("EditPathObjectToolsModeContentView"));
}

QString EditPathObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_EditPathObjectToolsModeContentView_Title"));
}

QSize EditPathObjectToolsModeContentView::minimumSize() const
{
    // The width stays the base class's, so a change there carries over; only the height is
    // replaced.
    return QSize(BaseEditObjectToolsModeContainerContentView::minimumSize().width(), 550);
}
