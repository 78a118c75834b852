// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/ToolModePanels.h"

#include "toolmodes/EditFreeformGradientObjectToolsModeContentView.h"
#include "toolmodes/EditGradientObjectToolsModeContentView.h"

void registerToolModePanelClasses()
{
    EditGradientObjectToolsModeContentView::registerPanelClass();
    EditFreeformGradientObjectToolsModeContentView::registerPanelClass();
}
