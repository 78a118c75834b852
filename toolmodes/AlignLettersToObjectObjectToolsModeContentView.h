// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

// The panel of tool mode 7: the pick and move tools, Detach and the guide's values, all
// from the mode object; only the title is its own.
class AlignLettersToObjectObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView {
    Q_OBJECT
public:
    explicit AlignLettersToObjectObjectToolsModeContentView(ContainerView* containerView);

    static void registerPanelClass();
    QString displayName() const override;
};
