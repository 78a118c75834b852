// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/ToolModePanels.h"

#include "toolmodes/AlignLettersToObjectObjectToolsModeContentView.h"
#include "toolmodes/EditFreeformGradientObjectToolsModeContentView.h"
#include "toolmodes/EditGradientObjectToolsModeContentView.h"
#include "toolmodes/EditPathObjectToolsModeContentView.h"
#include "toolmodes/EditPatternObjectToolsModeContentView.h"
#include "toolmodes/EditTextContainerObjectToolsModeContentView.h"
#include "toolmodes/PathObjectMakeSymmetricalObjectToolsModeContentView.h"
#include "toolmodes/SelectClipartObjectToolsModeContentView.h"

// Registers the tool-mode panel classes by calling each one's static registerPanelClass() in turn.
// It keeps no state and has no guard of its own, so calling it twice is harmless only as long as
// each class's own registration accepts a repeat. A new panel joins this route with its include
// and one more call here.
void registerToolModePanelClasses()
{
    EditGradientObjectToolsModeContentView::registerPanelClass();
    EditFreeformGradientObjectToolsModeContentView::registerPanelClass();
    EditPathObjectToolsModeContentView::registerPanelClass();
    PathObjectMakeSymmetricalObjectToolsModeContentView::registerPanelClass();
    EditPatternObjectToolsModeContentView::registerPanelClass();
    SelectClipartObjectToolsModeContentView::registerPanelClass();
    AlignLettersToObjectObjectToolsModeContentView::registerPanelClass();
    EditTextContainerObjectToolsModeContentView::registerPanelClass();
}
