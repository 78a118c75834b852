// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/BaseToolsContentViewItemView.h"

#include "panels/tools/ToolsContentView.h"

// Holds what the column's items share: a guarded pointer to the panel, an identifier and the
// alignment width that the column sets during layout.
BaseToolsContentViewItemView::BaseToolsContentViewItemView(ToolsContentView* toolsContentView, QWidget* parent)
    : QWidget(parent)
    , m_toolsContentView(toolsContentView)
{
    setGeometry(0, 0, 100, 100);
}

BaseToolsContentViewItemView::~BaseToolsContentViewItemView() = default;

void BaseToolsContentViewItemView::setInnerContentAlignWidth(int width)
{
    // Each layout pass sets this again, so an unchanged width must not cause a repaint.
    if (m_innerContentAlignWidth == width)
        return;
    m_innerContentAlignWidth = width;
    update();
}

ToolsContentView* BaseToolsContentViewItemView::toolsContentView() const { return m_toolsContentView; }

int BaseToolsContentViewItemView::requiredHeightForWidth(int) const { return 0; }

void BaseToolsContentViewItemView::teardown()
{
    m_toolsContentView = nullptr;
    m_itemIdentifier.clear();
}
