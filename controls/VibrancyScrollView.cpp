// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VibrancyScrollView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QEvent>
#include <QScrollBar>
#include <QStyle>

VibrancyScrollView::VibrancyScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    initializeIfNecessary();
}

VibrancyScrollView::~VibrancyScrollView() = default;

void VibrancyScrollView::initializeIfNecessary()
{
    if (m_hasBeenInitialized)
        return;
    m_hasBeenInitialized = true;
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr,
        [this](const Notification&) { appearanceChanged(); }, this);
    appearanceChanged();
}

bool VibrancyScrollView::usesOverlayScrollers() const
{
    return style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this) != 0;
}

void VibrancyScrollView::scrollerStyleChanged()
{
    appearanceChanged();
}

void VibrancyScrollView::appearanceChanged()
{
    if (m_applying)
        return;
    m_applying = true;
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    m_knobStyle = appearance->generalTint() == ECAppearanceHelper::GeneralTintLight ? KnobStyleDark : KnobStyleLight;
    const QColor knob = m_knobStyle == KnobStyleDark ? QColor(0, 0, 0, 128) : QColor(255, 255, 255, 128);
    for (QScrollBar* bar : { verticalScrollBar(), horizontalScrollBar() }) {
        // Overlay scroll bars take the light look's palette; legacy ones inherit the window's.
        QPalette palette = usesOverlayScrollers() ? appearance->paletteForGeneralTint(ECAppearanceHelper::GeneralTintLight)
                                                  : this->palette();
        palette.setColor(QPalette::Button, knob);
        palette.setColor(QPalette::Dark, knob);
        bar->setPalette(palette);
        bar->update();
    }
    m_applying = false;
}

void VibrancyScrollView::changeEvent(QEvent* event)
{
    QScrollArea::changeEvent(event);
    if (event->type() == QEvent::StyleChange)
        scrollerStyleChanged();
}

void VibrancyScrollView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    appearanceChanged();
}
