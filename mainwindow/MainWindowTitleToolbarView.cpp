// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindowTitleToolbarView.h"

#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

// Paints a centred title with an optional edited suffix. The setters store their state and ask for
// a repaint only when it differs; paintEvent() turns that state into runs through runsForState(),
// shortens the title to what the suffix leaves over and draws the runs side by side. The base
// colour is fetched at paint time, so a tint change needs no more than a repaint.
MainWindowTitleToolbarView::MainWindowTitleToolbarView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWindowTitleToolbarView"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    resize(300, 32);
    m_tintObservation = NotificationCenter::defaultCenter().addObserver(
        ECAppearanceHelper::GeneralTintDidChangeNotificationName, nullptr, [this](const Notification&) { update(); },
        this);
}

MainWindowTitleToolbarView::~MainWindowTitleToolbarView() { m_tintObservation.release(); }

void MainWindowTitleToolbarView::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    update();
}

void MainWindowTitleToolbarView::setDocumentIsDirty(bool dirty)
{
    if (dirty == m_documentIsDirty)
        return;
    m_documentIsDirty = dirty;
    update();
}

void MainWindowTitleToolbarView::setWindowIsActive(bool active)
{
    if (active == m_windowIsActive)
        return;
    m_windowIsActive = active;
    update();
}

QList<MainWindowTitleToolbarView::Run> MainWindowTitleToolbarView::runsForState(const QString& title, bool dirty,
                                                                                bool active)
{
    // The title comes first when there is one; paintEvent() relies on that when it replaces the
    // first run's text. No title and no changes give an empty list.
    QList<Run> runs;
    if (!title.isEmpty())
        runs.append({ title, active ? 0.7 : 0.4 });
    if (dirty)
        runs.append(
            { QStringLiteral(" (%1)").arg(localized(QStringLiteral("_MainWindow_IsEdited"))), active ? 0.5 : 0.3 });
    return runs;
}

QFont MainWindowTitleToolbarView::titleFont()
{
    QFont font = QApplication::font();
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    return font;
}

void MainWindowTitleToolbarView::paintEvent(QPaintEvent*)
{
    // Counted before the early returns, so a paint that draws nothing counts too.
    ++m_paintCount;
    const QList<Run> runs = runsForState(m_title, m_documentIsDirty, m_windowIsActive);
    if (runs.isEmpty())
        return;
    const QFont font = titleFont();
    const QFontMetricsF metrics(font);
    const QColor base = ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
    // The suffix always shows; the title gives way (elided) when the view is narrow.
    double suffixWidth = 0;
    for (const Run& run : runs) {
        if (run.text != m_title || m_title.isEmpty())
            suffixWidth += metrics.horizontalAdvance(run.text);
    }
    // Too narrow for even the suffix: a clipped word reads worse than none.
    if (width() < suffixWidth + metrics.horizontalAdvance(QStringLiteral("…")))
        return;
    // In a view 300 wide, a suffix of 60 leaves 240 for the title.
    const double available = std::max(0.0, width() - suffixWidth);
    QList<Run> shown = runs;
    if (!m_title.isEmpty())
        shown.first().text = metrics.elidedText(m_title, Qt::ElideMiddle, available);
    double total = 0;
    for (const Run& run : std::as_const(shown))
        total += metrics.horizontalAdvance(run.text);
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);
    // A total of 200 in a width of 300 starts at 50; text wider than the view starts at 0.
    double x = std::max(0.0, (width() - total) / 2);
    const double y = (height() - metrics.height()) / 2;
    for (const Run& run : std::as_const(shown)) {
        QColor color = base;
        // The run's alpha scales the label colour's own: 0.8 with a run at 0.5 gives 0.4.
        color.setAlphaF(float(base.alphaF() * run.alpha));
        p.setPen(color);
        const double w = metrics.horizontalAdvance(run.text);
        // The box is one unit wider than the measured text to spare the last glyph from rounding,
        // while x moves on by the bare width, so no gap opens between runs.
        p.drawText(QRectF(x, y, w + 1, metrics.height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   run.text);
        x += w;
    }
}
