// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/layers/LayersContentViewBaseRowView.h"

// The row of an object that is not a group.
class LayersContentViewObjectRowView : public LayersContentViewBaseRowView {
    Q_OBJECT
public:
    using LayersContentViewBaseRowView::LayersContentViewBaseRowView;
    QString title() const override;
    QString subtitle() const override;
};
