// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/BaseEditObjectToolsModeContainerToolsView.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTGeometryHelper.h"
#include "core/support/KTImageHelper.h"
#include "platform/toolkit/WindowState.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"
#include "toolmodes/ToolsModeBarBackground.h"

#include <QApplication>
#include <QCursor>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

#include <algorithm>
#include <cmath>

// MARK: button

BaseEditObjectToolsModeContainerToolsViewButton::BaseEditObjectToolsModeContainerToolsViewButton(QWidget* parent)
    : QAbstractButton(parent)
{
    // A click on a tool leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover, true);
}

void BaseEditObjectToolsModeContainerToolsViewButton::setTool(ECDocumentCanvasViewSingleObjectTool* tool)
{
    // Held through a QPointer, so tool() turns to nullptr when the tool is deleted. rebuild calls
    // this for reused buttons too, which picks up a changed label or icon.
    m_tool = tool;
    setText(tool ? tool->label() : QString());
    setIcon(tool ? tool->icon() : QIcon());
    setToolTip(text());
    setAccessibleName(text());
    update();
}

void BaseEditObjectToolsModeContainerToolsViewButton::setOn(bool on)
{
    // setSelectedTool calls this on every button at each change. Returning here lets the pulse of
    // a button that stays on run through without a restart.
    if (on == m_on)
        return;
    // Set before startTimer, which does nothing while m_on is false.
    m_on = on;
    if (m_on)
        startTimer();
    else
        stopTimer();
    update();
}

void BaseEditObjectToolsModeContainerToolsViewButton::startTimer()
{
    // A button switched on while hidden gets no timer yet. showEvent calls this again once it can
    // be seen.
    if (!m_on || !isVisible())
        return;
    // The timer is made on first use and then kept, so the connection exists only once. As a child
    // of the button it is deleted with it.
    if (!m_redrawTimer) {
        m_redrawTimer = new QTimer(this);
        m_redrawTimer->setInterval(redrawInterval);
        connect(m_redrawTimer, &QTimer::timeout, this,
                &BaseEditObjectToolsModeContainerToolsViewButton::redrawTimerFired);
    }
    if (!m_redrawTimer->isActive())
        m_redrawTimer->start();
}

void BaseEditObjectToolsModeContainerToolsViewButton::stopTimer()
{
    if (m_redrawTimer)
        m_redrawTimer->stop();
    // Without this, the next firing after a pause would add the whole pause to m_elapsedTime and
    // the pulse would jump.
    m_lastFire.invalidate();
}

void BaseEditObjectToolsModeContainerToolsViewButton::redrawTimerFired()
{
    // Nothing is added on the first firing after a start.
    if (m_lastFire.isValid())
        m_elapsedTime += m_lastFire.nsecsElapsed() / 1e9;
    // Restarts the measurement for the next firing. Adding measured time rather than the nominal
    // 50 ms keeps the pulse at its speed when firings come late.
    m_lastFire.start();
    update();
}

double BaseEditObjectToolsModeContainerToolsViewButton::currentOpacity() const
{
    // The sine moves the opacity between 0.5 and 1.0, starting at 0.75 for an elapsed time of 0.
    // One full pulse takes 2π / 5, about 1.26 seconds. Hover has no effect while the button is on.
    if (m_on)
        return 0.75f + 0.25f * std::sin(5.0f * float(m_elapsedTime));
    return m_mouseIsInside ? 1.0 : 0.7;
}

int BaseEditObjectToolsModeContainerToolsViewButton::widthForTitleWidth(int titleWidth)
{
    // A title 20 wide gives a button of 40, a title 50 wide one of 58. The lower bound of 32
    // equals the icon's side, so a short title never squeezes the icon.
    return std::max(titleWidth, 32) + 8;
}

QFont BaseEditObjectToolsModeContainerToolsViewButton::titleFont()
{
    QFont font = QApplication::font();
    font.setPointSizeF(9);
    return font;
}

void BaseEditObjectToolsModeContainerToolsViewButton::sizeToFit()
{
    // Measured with the font paintEvent draws with, and from the current text, so setTool has to
    // come first.
    const int titleWidth = QFontMetrics(titleFont()).horizontalAdvance(text());
    resize(widthForTitleWidth(titleWidth), buttonHeight);
}

void BaseEditObjectToolsModeContainerToolsViewButton::updateTrackingAreas()
{
    // Reads the real pointer position, since a button can be moved under or away from a resting
    // pointer by a new layout. A hidden button counts as outside.
    const bool inside = isVisible() && rect().contains(mapFromGlobal(QCursor::pos()));
    if (inside != m_mouseIsInside) {
        m_mouseIsInside = inside;
        update();
    }
}

void BaseEditObjectToolsModeContainerToolsViewButton::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    m_mouseIsInside = true;
    update();
}

void BaseEditObjectToolsModeContainerToolsViewButton::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    m_mouseIsInside = false;
    update();
}

void BaseEditObjectToolsModeContainerToolsViewButton::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // No pulse for a button nobody sees.
    stopTimer();
}

void BaseEditObjectToolsModeContainerToolsViewButton::showEvent(QShowEvent* event)
{
    QAbstractButton::showEvent(event);
    // Does nothing unless the button is on. It resumes the pulse that hideEvent stopped, from the
    // elapsed time reached before.
    startTimer();
}

void BaseEditObjectToolsModeContainerToolsViewButton::paintEvent(QPaintEvent*)
{
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    const QRectF bounds = rect();
    const double h = bounds.height();
    // The icon fills the square above the title strip; fitted into the whole button it grew
    // to the button's height and the title was drawn over it.
    const QRectF titleRect(0, h - titleHeight, bounds.width(), titleHeight);
    // With a height of 46 and a title strip of 14, the icon gets a square of 32 by 32, which fits
    // even the narrowest button of 40.
    const QRectF iconArea(0, 0, bounds.width(), h - titleHeight);
    const QRectF iconRect
        = KTGeometryHelper::fittedRectInBounds(iconArea, QSizeF(h - titleHeight, h - titleHeight)).toAlignedRect();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The rounded clip is for the selection background only. save and restore keep it from cutting
    // the icon and the title drawn afterwards.
    if (m_on) {
        painter.save();
        QPainterPath clip;
        clip.addRoundedRect(bounds, 4, 4);
        painter.setClipPath(clip);
        appearance->drawSelectionGradientInRect(&painter, bounds, 1.0, active);
        painter.restore();
    }
    if (!icon().isNull() && iconRect.width() > 0) {
        const qreal dpr = devicePixelRatioF();
        QPixmap pixmap = icon().pixmap(iconRect.size().toSize(), dpr);
        // The icon is used as a mask and painted white on the selection of an active window, and
        // in the dark look whether the button is on or not. Otherwise it keeps its own colours.
        if ((m_on && active) || appearance->generalTint() == ECAppearanceHelper::GeneralTintDark) {
            QImage white = KTImageHelper::colorizeMask(KTImageHelper::imageRefFromPlatformImage(pixmap), Qt::white);
            white.setDevicePixelRatio(pixmap.devicePixelRatio());
            pixmap = QPixmap::fromImage(white);
        }
        painter.save();
        // The pulse and the hover dimming apply to the icon alone; restore brings the painter back
        // to full opacity for the title.
        painter.setOpacity(currentOpacity());
        painter.drawPixmap(iconRect.toRect(), pixmap);
        painter.restore();
    }
    if (!text().isEmpty()) {
        painter.setFont(titleFont());
        painter.setPen(m_on ? appearance->labelColorOnSelection(active) : appearance->opaqueSecondaryLabelColor());
        painter.drawText(titleRect, Qt::AlignCenter, text());
    }
}

// MARK: bar

BaseEditObjectToolsModeContainerToolsView::BaseEditObjectToolsModeContainerToolsView(
    const QRect& frame, BaseEditObjectToolsModeContainerContentView* contentView, QWidget* parent)
    : QWidget(parent)
    , m_contentView(contentView)
{
    setObjectName(QStringLiteral("ToolsModeToolsView"));
    setGeometry(frame);
    // The canvas is taken once, here, while the mode is asked for anew in each rebuild.
    m_documentCanvasView = contentView ? contentView->documentCanvasView() : nullptr;
    if (m_documentCanvasView) {
        // The callback checks this guarded pointer and the canvas pointer, so a change reported
        // after the bar is gone or torn down has no effect.
        QPointer<BaseEditObjectToolsModeContainerToolsView> self(this);
        m_currentToolObservation = KeyValueObservation(
            m_documentCanvasView, QStringLiteral("currentTool"), [self](const KeyValueObservation::Change&) {
                if (self && self->m_documentCanvasView)
                    self->setSelectedTool(self->m_documentCanvasView->currentTool());
            });
    }
    // Needs the canvas pointer to be set, because it also makes the mode's first tool current
    // there.
    rebuild();
}

BaseEditObjectToolsModeContainerToolsView::~BaseEditObjectToolsModeContainerToolsView() { teardown(); }

void BaseEditObjectToolsModeContainerToolsView::teardown()
{
    // The observation ends first, so nothing can switch a button on again while the loop below
    // turns them off. Switching them off also stops their timers.
    m_currentToolObservation.invalidate();
    m_documentCanvasView = nullptr;
    m_contentView = nullptr;
    for (BaseEditObjectToolsModeContainerToolsViewButton* button : std::as_const(m_toolButtons))
        button->setOn(false);
}

BaseEditObjectToolsModeContainerToolsViewButton* BaseEditObjectToolsModeContainerToolsView::findButtonForTool(
    ECDocumentCanvasViewSingleObjectTool* tool) const
{
    for (BaseEditObjectToolsModeContainerToolsViewButton* button : m_toolButtons) {
        // Compares the tool objects themselves, unlike setSelectedTool, which goes by identifier.
        // A button whose tool was deleted holds nullptr, matches no live tool and is dropped by
        // rebuild.
        if (button->tool() == tool)
            return button;
    }
    return nullptr;
}

// Brings the buttons in line with the mode's tools, then selects the mode's first tool on the
// canvas and mirrors what the canvas reports back. Buttons of tools that remain are reused.
// Without a panel or a mode the bar ends up empty.
void BaseEditObjectToolsModeContainerToolsView::rebuild()
{
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = m_contentView
        ? static_cast<BaseEditObjectToolsModeContainerContentView*>(m_contentView.data())
              ->objectForSingleObjectToolsMode()
        : nullptr;
    const QList<ECDocumentCanvasViewSingleObjectTool*> tools
        = mode ? mode->availableTools() : QList<ECDocumentCanvasViewSingleObjectTool*>();
    QList<BaseEditObjectToolsModeContainerToolsViewButton*> met;
    for (ECDocumentCanvasViewSingleObjectTool* tool : tools) {
        BaseEditObjectToolsModeContainerToolsViewButton* button = findButtonForTool(tool);
        if (!button) {
            button = new BaseEditObjectToolsModeContainerToolsViewButton(this);
            m_toolButtons.append(button);
            connect(button, &QAbstractButton::clicked, this, [this, button] { toolButtonClicked(button); });
            button->show();
        }
        // Done for reused buttons as well, since their label may have changed and with it their
        // width. sizeToFit must follow setTool, and both must precede alignViews.
        button->setTool(tool);
        button->sizeToFit();
        met.append(button);
    }
    // Stays nullptr when no tool has the wanted identifier. The canvas is then given no current
    // tool, and the buttons follow whatever it reports.
    ECDocumentCanvasViewSingleObjectTool* first = nullptr;
    const QString firstIdentifier = mode ? mode->toolIdentifierToSelectFirst() : QString();
    for (ECDocumentCanvasViewSingleObjectTool* tool : tools) {
        if (tool->identifier() == firstIdentifier)
            first = tool;
    }
    // Backwards, because takeAt shifts the later entries. A dropped button is switched off and
    // hidden at once, as deleteLater removes it only when the event loop runs again.
    for (qsizetype i = m_toolButtons.size() - 1; i >= 0; --i) {
        if (!met.contains(m_toolButtons.at(i))) {
            BaseEditObjectToolsModeContainerToolsViewButton* button = m_toolButtons.takeAt(i);
            button->setOn(false);
            button->hide();
            button->deleteLater();
        }
    }
    // Comes after the list is complete: if the canvas reports the change at once, the observation
    // calls setSelectedTool on exactly the buttons that remain.
    if (m_documentCanvasView)
        m_documentCanvasView->setCurrentTool(first);
    // The canvas may already have had that tool; the states follow it either way.
    setSelectedTool(m_documentCanvasView ? m_documentCanvasView->currentTool() : nullptr);
    alignViews();
}

// Places the buttons left to right and wraps to a new row when one would pass the right limit. It
// touches no widget, so alignViews and requiredHeightForWidth share it and agree for the same
// width.
QList<QRect> BaseEditObjectToolsModeContainerToolsView::frameLayout(const QList<QSize>& buttonSizes, int width,
                                                                    int* height)
{
    QList<QRect> frames;
    int x = contentInset;
    int y = contentInset;
    int tallest = 0;
    for (const QSize& size : buttonSizes) {
        // The limit lies two insets before the right edge. In a bar 200 wide it is 176: buttons 40
        // wide stand at x 12, 52, 92 and 132, and the fifth, which would end at 212, goes to x 12,
        // y 12 + 8 + 46 = 66.
        if (x + size.width() > width - contentInset - contentInset) {
            y = y + rowSpacing + size.height();
            x = contentInset;
        }
        frames.append(QRect(x, y, size.width(), size.height()));
        x += size.width();
        tallest = std::max(tallest, size.height());
    }
    // For those five buttons, 46 high, the height is 66 + 46 + 12 = 124. An empty bar needs the
    // two insets, 24.
    if (height)
        *height = buttonSizes.isEmpty() ? contentInset + contentInset : y + tallest + contentInset;
    return frames;
}

void BaseEditObjectToolsModeContainerToolsView::alignViews()
{
    QList<QSize> sizes;
    for (BaseEditObjectToolsModeContainerToolsViewButton* button : std::as_const(m_toolButtons))
        sizes.append(button->size());
    const QList<QRect> frames = frameLayout(sizes, width());
    // The frames come in the order of the sizes, so one index serves both lists. The hover state
    // is checked after each move because the pointer may now be over another button.
    for (qsizetype i = 0; i < frames.size(); ++i) {
        m_toolButtons.at(i)->setGeometry(frames.at(i));
        m_toolButtons.at(i)->updateTrackingAreas();
    }
}

// Works from the buttons' present sizes, which rebuild sets, so a changed tool list needs a
// rebuild before this is asked.
int BaseEditObjectToolsModeContainerToolsView::requiredHeightForWidth(int width) const
{
    QList<QSize> sizes;
    for (BaseEditObjectToolsModeContainerToolsViewButton* button : m_toolButtons)
        sizes.append(button->size());
    int height = 0;
    frameLayout(sizes, width, &height);
    return height;
}

void BaseEditObjectToolsModeContainerToolsView::setSelectedTool(ECDocumentCanvasViewSingleObjectTool* tool)
{
    for (BaseEditObjectToolsModeContainerToolsViewButton* button : std::as_const(m_toolButtons))
        button->setOn(tool && button->tool() && button->tool()->identifier() == tool->identifier());
}

ECDocumentCanvasViewSingleObjectTool* BaseEditObjectToolsModeContainerToolsView::selectedTool() const
{
    for (BaseEditObjectToolsModeContainerToolsViewButton* button : m_toolButtons) {
        if (button->isOn())
            return button->tool();
    }
    return nullptr;
}

// Only the canvas is told. Its change comes back through the observation to setSelectedTool, which
// switches the buttons. After teardown the canvas pointer is null and a click does nothing.
void BaseEditObjectToolsModeContainerToolsView::toolButtonClicked(
    BaseEditObjectToolsModeContainerToolsViewButton* button)
{
    // The states follow the canvas through the observation.
    if (button && m_documentCanvasView)
        m_documentCanvasView->setCurrentTool(button->tool());
}

void BaseEditObjectToolsModeContainerToolsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new width can change the number of rows. The bar does not alter its own height here;
    // requiredHeightForWidth tells what it would need.
    alignViews();
}

void BaseEditObjectToolsModeContainerToolsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintToolsModeBarBackground(painter, this, Qt::BottomEdge);
}
