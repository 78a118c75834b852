// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/SpinnerView.h"

#include <QPainter>
#include <QTimer>

#include <cmath>
#include <numbers>

namespace {
// About one turn per second.
constexpr int kStepInterval = 1000 / SpinnerView::kSpokeCount;
}

// Paints a ring of spokes whose brightness trails off behind the current step. The timer is the
// only record of whether the spinner runs: starting and stopping switch it, and isAnimating() asks
// it. Each timeout moves m_step on and requests a repaint, and paintEvent() works out every spoke
// from m_step alone. Stopping leaves m_step as it is, so the next start goes on from the same
// spoke.
SpinnerView::SpinnerView(QWidget* parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(kStepInterval);
    connect(m_timer, &QTimer::timeout, this, &SpinnerView::advance);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool SpinnerView::isAnimating() const { return m_timer->isActive(); }

void SpinnerView::setDisplayedWhenStopped(bool displayed)
{
    if (m_displayedWhenStopped == displayed)
        return;
    m_displayedWhenStopped = displayed;
    update();
}

QSize SpinnerView::sizeHint() const { return { 16, 16 }; }

void SpinnerView::startAnimation()
{
    // A second start neither restarts the running interval nor emits the signal again.
    if (m_timer->isActive())
        return;
    m_timer->start();
    update();
    emit animatingChanged(true);
}

void SpinnerView::stopAnimation()
{
    if (!m_timer->isActive())
        return;
    m_timer->stop();
    update();
    emit animatingChanged(false);
}

void SpinnerView::advance()
{
    m_step = (m_step + 1) % kSpokeCount;
    update();
}

void SpinnerView::paintEvent(QPaintEvent*)
{
    const bool animating = isAnimating();
    if (!animating && !m_displayedWhenStopped)
        return;

    // The ring is fitted to the shorter side, so it stays round in a widget that is not square.
    const qreal side = std::min(width(), height());
    if (side <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(width() / 2.0, height() / 2.0);

    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QPen pen(palette().color(QPalette::WindowText));
    pen.setWidthF(std::max<qreal>(1.0, side / 10.0));
    pen.setCapStyle(Qt::RoundCap);

    for (int spoke = 0; spoke < kSpokeCount; ++spoke) {
        // Spokes fade behind the brightest one; a stopped spinner shows them all evenly.
        const int behind = (m_step - spoke + kSpokeCount) % kSpokeCount;
        // Brightness falls from 1.0 at the current spoke to 0.25 at the one farthest behind. With
        // m_step 2, spoke 5 is (2 - 5 + 12) % 12 = 9 steps behind and gets about 0.39.
        const qreal alpha = animating ? 1.0 - 0.75 * behind / (kSpokeCount - 1) : 0.5;
        QColor color = pen.color();
        color.setAlphaF(float(alpha * color.alphaF()));
        QPen spokePen = pen;
        spokePen.setColor(color);
        painter.setPen(spokePen);
        // Spoke 0 points up, the others follow clockwise.
        const qreal angle = 2.0 * std::numbers::pi * spoke / kSpokeCount;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        // A round cap reaches half the pen width past the line's end, so the line stops short by
        // that much. At 16 pixels the pen is 1.6 wide and the line ends at 7.2, with its tip at 8.
        const qreal cap = pen.widthF() / 2.0;
        painter.drawLine(direction * inner, direction * (outer - cap));
    }
}
