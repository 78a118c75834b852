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

void VibrancyScrollView::scrollerStyleChanged() { appearanceChanged(); }

void VibrancyScrollView::appearanceChanged()
{
    if (m_applying)
        return;
    m_applying = true;
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    m_knobStyle = appearance->generalTint() == ECAppearanceHelper::GeneralTintLight ? KnobStyleDark : KnobStyleLight;
    for (QScrollBar* bar : { verticalScrollBar(), horizontalScrollBar() }) {
        // Overlay scroll bars take the light look's palette; legacy ones inherit the window's.
        QPalette palette = usesOverlayScrollers()
            ? appearance->paletteForGeneralTint(ECAppearanceHelper::GeneralTintLight)
            : this->palette();
        // An opaque knob a shade darker (or lighter) than its track: the style paints the
        // knob, its arrows and their edges in this colour, and a translucent one turns solid.
        const QColor track = palette.color(QPalette::Window);
        const QColor toward = m_knobStyle == KnobStyleDark ? QColor(Qt::black) : QColor(Qt::white);
        const double amount = 0.3;
        const QColor knob = QColor::fromRgbF(track.redF() + (toward.redF() - track.redF()) * amount,
                                             track.greenF() + (toward.greenF() - track.greenF()) * amount,
                                             track.blueF() + (toward.blueF() - track.blueF()) * amount);
        palette.setColor(QPalette::Button, knob);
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
    else if (event->type() == QEvent::PaletteChange)
        appearanceChanged(); // the track follows the window's look
}

void VibrancyScrollView::showEvent(QShowEvent* event)
{
    QScrollArea::showEvent(event);
    appearanceChanged();
}
