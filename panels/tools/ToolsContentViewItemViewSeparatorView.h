// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/tools/BaseToolsContentViewItemView.h"

// A thin line between groups of tools: one device pixel thick, as long as the column's inner
// width, centred.
class ToolsContentViewItemViewSeparatorView : public BaseToolsContentViewItemView {
    Q_OBJECT
public:
    explicit ToolsContentViewItemViewSeparatorView(ToolsContentView* toolsContentView, QWidget* parent = nullptr);

    int requiredHeightForWidth(int width) const override;

    // The line's rectangle in a view of the given bounds, for a line width in points.
    static QRectF lineRect(const QRectF& bounds, int innerContentAlignWidth, double lineWidth);

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    int m_separatorHeight = 6;
};
