// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/styles/StylesContentView.h"

// The styles panel as the inspector embeds it: no scroll view of its own, drawn on the
// controls' background.
class EmbeddedNonScrollingStylesContentView : public StylesContentView {
    Q_OBJECT
public:
    using StylesContentView::StylesContentView;

    static bool shouldBeAddedToContainerView(ContainerView* containerView)
    {
        return StylesContentView::shouldBeAddedToContainerView(containerView);
    }
    bool embedFiltersAndDistortersInScrollView() const override { return false; }
    QBrush stylesBackground() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
