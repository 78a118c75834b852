// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

// The panel of tool mode 0: the node tools, their actions and the path's values, all from
// the mode object; only the title and a taller minimum are its own.
class EditPathObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView {
    Q_OBJECT
public:
    explicit EditPathObjectToolsModeContentView(ContainerView* containerView);

    static void registerPanelClass();
    QString displayName() const override;
    QSize minimumSize() const override;
};
