// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/ContainerViewContentViewSelectionView.h"

#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerView.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>

// Draws one tab per panel of a container and turns clicks into front-panel changes. The strip
// keeps no copy of the panel list or the selection: painting and hit testing both ask the
// container each time, and both take the tab width from the same method so that they agree. A
// click only asks the container for a new front panel; the redraw follows when the container
// announces the change through valueChanged. A change of the window's main state also causes a
// redraw. Once teardown has run or the container is gone, the strip paints a bare background and
// ignores clicks.
ContainerViewContentViewSelectionView::ContainerViewContentViewSelectionView(const QRect& frame,
                                                                             ContainerView* containerView,
                                                                             QWidget* parent)
    : QWidget(parent)
    , m_containerView(containerView)
{
    setGeometry(frame);
    if (containerView) {
        m_connections << connect(containerView, &ContainerView::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("currentFrontContentView") || key == QLatin1String("allContentViews"))
                update();
        });
    }
    // The tracker is shared by all windows, so notifications about other windows are filtered out.
    // The strip's own window is looked up at each notification rather than stored here.
    auto redrawForWindow = [this](QWidget* window) {
        if (window && window == documentWindowOf(this))
            update();
    };
    m_connections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidBecomeMain, this,
                             redrawForWindow);
    m_connections << connect(&WindowActivityTracker::shared(), &WindowActivityTracker::windowDidResignMain, this,
                             redrawForWindow);
}

ContainerViewContentViewSelectionView::~ContainerViewContentViewSelectionView() { teardown(); }

// May run more than once: a second call finds no connections and a null container. The null
// container is what the other methods test before they touch any panel.
void ContainerViewContentViewSelectionView::teardown()
{
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_containerView = nullptr;
}

// A strip 200 wide with 3 panels gives 66, which leaves 2 pixels over at the right. The result is
// also 0 when there are more panels than pixels, so callers must check it before they divide by
// it.
int ContainerViewContentViewSelectionView::tabWidth() const
{
    const int count = m_containerView ? int(m_containerView->allContentViews().size()) : 0;
    return count > 0 ? width() / count : 0;
}

int ContainerViewContentViewSelectionView::tabIndexAtPoint(const QPoint& point) const
{
    if (!m_containerView || !rect().contains(point))
        return -1;
    const int count = int(m_containerView->allContentViews().size());
    const int tw = tabWidth();
    if (tw <= 0)
        return -1;
    // With tabs 66 wide in a 200 wide strip, x = 131 gives tab 1, while x = 198 gives 3, which is
    // no tab when there are 3 panels.
    const int index = point.x() / tw;
    return index < count ? index : -1;
}

// Accepting the press keeps it from going on to the parent and makes this widget the one that
// receives the matching release.
void ContainerViewContentViewSelectionView::mousePressEvent(QMouseEvent* event) { event->accept(); }

// Only the release position counts, because the press is not remembered: pressing on one tab and
// releasing over another picks the second. A release outside the strip gives index -1 and changes
// nothing.
void ContainerViewContentViewSelectionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    const int index = tabIndexAtPoint(event->position().toPoint());
    if (index < 0 || !m_containerView)
        return;
    m_containerView->setCurrentFrontContentView(m_containerView->allContentViews().at(index));
}

void ContainerViewContentViewSelectionView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const bool active = windowIsInActiveState(this);
    // The width of one device pixel in logical units: 1 at a ratio of 1, 0.5 at a ratio of 2.
    const qreal lw = 1.0 / std::max<qreal>(1.0, devicePixelRatioF());
    const QRectF bounds = rect();
    painter.fillRect(bounds, appearance->emphasizedOpaqueBackgroundColor(active));
    painter.setPen(QPen(appearance->backgroundSeparatorColor(active), lw));
    painter.drawLine(QPointF(bounds.left(), bounds.bottom() + 1 - lw / 2),
                     QPointF(bounds.right() + 1, bounds.bottom() + 1 - lw / 2));
    if (!m_containerView)
        return;
    const QList<BaseContainerContentView*> panels = m_containerView->allContentViews();
    const int n = int(panels.size());
    const int tw = tabWidth();
    if (n == 0 || tw <= 0)
        return;
    const qreal h = bounds.height();
    painter.setPen(QPen(appearance->listViewsSeparatorColor(), lw));
    for (int i = 0; i < n - 1; ++i) {
        // A pen is centred on its line, so half its width is added to make the stroke start
        // exactly at the tab boundary. At a ratio of 2 the stroke covers 66 to 66.5.
        const qreal x = (i + 1) * tw + lw / 2;
        painter.drawLine(QPointF(x, 0), QPointF(x, h - lw));
    }
    // This is -1 when the front panel is null or not in the list. Then no tab is highlighted and
    // all titles take the ordinary label colour.
    const int front = int(panels.indexOf(m_containerView->currentFrontContentView()));
    if (front >= 0) {
        // One pen width wider than the tab, to cover the separator on its right, which was drawn
        // before it.
        QRectF selection(front * tw, 0, tw + lw, h - lw);
        // The last tab's highlight is stretched over the pixels that the truncated tab width
        // leaves at the right.
        if (front == n - 1)
            selection.setRight(bounds.right() + 1);
        appearance->drawSelectionGradientInRect(&painter, selection, 0.8, active);
    }
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    for (int i = 0; i < n; ++i) {
        // Leaves 2 pixels free on each side of the title. A tab of 4 pixels or less has no width
        // left and gets no lines.
        const QSizeF available(tw - 4, h - 4);
        const QStringList lines = titleLinesForTab(panels.at(i)->displayName(), font, available);
        // Centred by the height the lines take, not by the line box of the tab.
        const qreal measured = lines.size() * metrics.lineSpacing() - metrics.leading();
        // In a 32 high strip 28 are available, so one line measuring 14 starts at 2 + 7 = 9. The
        // lower bound of 0 keeps a line taller than the tab from starting above the margin.
        const qreal top = 2 + std::max<qreal>(0, (available.height() - measured) / 2);
        const QColor color = i == front ? appearance->labelColorOnSelection(active) : appearance->vibrantLabelColor();
        for (int line = 0; line < lines.size(); ++line) {
            const QRectF lineRect(i * tw + 2, top + line * metrics.lineSpacing(), available.width(), metrics.height());
            KTTextDrawingHelper::drawString(&painter, lines.at(line), lineRect, font, color,
                                            KTTextDrawingHelper::AlignCenter, KTTextDrawingHelper::TruncateTail);
        }
    }
}

QFont ContainerViewContentViewSelectionView::titleFont()
{
    QFont font;
    font.setPixelSize(12);
    return font;
}

QStringList ContainerViewContentViewSelectionView::titleLinesForTab(const QString& title, const QFont& font,
                                                                    const QSizeF& size)
{
    QStringList lines;
    if (title.isEmpty() || size.width() <= 0)
        return lines;
    const QFontMetricsF metrics(font);
    // Leading is needed only between lines, so n lines take n * lineSpacing - leading. With height
    // 28, leading 1 and spacing 14 this is 29 / 14, or 2 lines, which need 27.
    const int maxLines = std::max(1, int((size.height() + metrics.leading()) / metrics.lineSpacing()));
    QTextLayout layout(title, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    // Start and length of each wrapped line within the title. All lines are collected first,
    // because whether the last visible one must carry the rest depends on the total.
    QList<std::pair<int, int>> ranges;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read and the next line is created,
        // since it decides where the text breaks.
        line.setLineWidth(size.width());
        ranges.append({ line.textStart(), line.textLength() });
    }
    layout.endLayout();
    for (int i = 0; i < ranges.size() && i < maxLines; ++i) {
        const bool last = i == maxLines - 1 && ranges.size() > maxLines;
        // The last line that fits carries the rest of the title, elided.
        const QString text = last ? title.mid(ranges.at(i).first).simplified()
                                  : title.mid(ranges.at(i).first, ranges.at(i).second).trimmed();
        // Word wrap does not break inside a word, so a single long word can be wider than the tab
        // and needs eliding on any line.
        lines.append(metrics.elidedText(text, Qt::ElideRight, size.width()));
    }
    return lines;
}

ContainerView* ContainerViewContentViewSelectionView::containerView() const { return m_containerView; }
