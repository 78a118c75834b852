// SPDX-License-Identifier: GPL-3.0-or-later
// The picker view's touch bar: one item with hue, saturation and brightness sliders.
#include "controls/colorpicker/ColorPickerView.h"

#include "controls/colorpicker/ColorPickerViewTouchBarView.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"

namespace {
// Builds the picker view's touch bar on first request and carries colours both ways between it and
// the colour handle. updateTouchBarColor() puts the handle's colour into the sliders without a
// signal; a user's move arrives in touchBarChangedColor() and goes out through writeColor().
const QString ColorPickerItemIdentifier = QStringLiteral("ColorPicker");
}

TouchBar* ColorPickerView::touchBar()
{
    if (m_touchBar)
        return m_touchBar;
    m_touchBar = new TouchBar(this);
    // Runs when the bar asks for an item. Until then there is no slider view and updates are
    // skipped, so a new view has to take the handle's colour here. An unknown identifier yields no
    // item.
    m_touchBar->setItemFactory([this](TouchBar*, const QString& identifier) -> TouchBarItem* {
        if (identifier != ColorPickerItemIdentifier)
            return nullptr;
        auto* item = new TouchBarItem(identifier);
        auto* view = new ColorPickerViewTouchBarView;
        view->resize(100, 30);
        if (m_colorHandle && m_colorHandle->color())
            view->setColor(m_colorHandle->color()->platformColor());
        connect(view, &ColorPickerViewTouchBarView::colorChangedByUser, this, &ColorPickerView::touchBarChangedColor);
        item->setView(view);
        m_touchBarView = view;
        return item;
    });
    m_touchBar->setDefaultItemIdentifiers({ ColorPickerItemIdentifier });
    return m_touchBar;
}

QObject* ColorPickerView::touchBarObject() { return touchBar(); }

void ColorPickerView::updateTouchBarColor()
{
    if (m_touchBarView && m_colorHandle && m_colorHandle->color())
        m_touchBarView->setColor(m_colorHandle->color()->platformColor());
}

void ColorPickerView::touchBarChangedColor()
{
    if (!m_touchBarView)
        return;
    // Alpha goes along unchanged, as the sliders alter only hue, saturation and value.
    const QColor color = m_touchBarView->color();
    writeColor(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()), true);
}
