// SPDX-License-Identifier: GPL-3.0-or-later
// The window at its smallest size keeps every control reachable, and the controls that show
// only an icon still have a name.
#include "DocumentWindowFixture.h"

#include "controls/ButtonBar.h"
#include "controls/ButtonBarItemView.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerView.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/layers/LayersContentView.h"
#include "panels/presets/StylePresetsContentView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/tools/BaseToolsContentViewItemView.h"
#include "panels/tools/ToolsContentView.h"

#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// The result is in the ancestor's coordinates, so it can be compared with the ancestor's own
// rect(). The ancestor has to be a parent somewhere above the widget, as mapTo() requires. A
// widget scrolled out of view still gets a rectangle, one that lies partly or wholly outside.
QRect rectIn(const QWidget* widget, const QWidget* ancestor)
{
    return QRect(widget->mapTo(ancestor, QPoint(0, 0)), widget->size());
}

// Both tests start here, because the geometry and visibility they read mean something only once
// the window is exposed and laid out.
void showAtSmallestSize(MainWindow* window)
{
    window->resize(MainWindow::standardMinimumSize());
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    // A window system may apply a size after show() has returned, so the size is polled and not
    // read once.
    QTRY_COMPARE(window->size(), MainWindow::standardMinimumSize());
    // Layout requests are posted events; running them now gives the tests final positions.
    QApplication::processEvents();
}

} // namespace

// Each test builds its own window, so neither depends on what the other selected or scrolled. The
// registered panel classes are what they share.
class TestSmallWindow : public QObject {
    Q_OBJECT
private slots:
    // The panels the application registers at launch.
    void initTestCase()
    {
        // Qt Test calls initTestCase once before the first test, so the classes are known before a
        // fixture builds a window.
        LayersContentView::registerPanelClass();
        InspectorContentView::registerPanelClass();
        StylesContentView::registerContentViewClasses();
        ToolsContentView::registerPanelClass();
        StylePresetsContentView::registerPanelClass();
    }

    void everyControlIsReachableAtTheSmallestSize()
    {
        DocumentWindowFixture f;
        MainWindow* window = f.window();
        showAtSmallestSize(window);
        // The tools column scrolls: its last tool comes into view.
        ContainerView* tools = window->leftToolsContainerView();
        // The cast gives null when another kind of panel is in front, and the check below stops
        // the test before it is used.
        auto* panel = qobject_cast<ToolsContentView*>(tools->currentFrontContentView());
        QVERIFY(panel);
        BaseToolsContentViewItemView* last = panel->itemWithIdentifier(QStringLiteral("AddEmbed"));
        QVERIFY(last);
        // contains() wants the whole rectangle, so a tool cut in half already counts as out of
        // view. Without this precondition the check after scrolling could pass with no scrolling
        // at all.
        QVERIFY2(!tools->rect().contains(rectIn(last, tools)), "the column is high enough: the test shows nothing");
        QScrollBar* bar = tools->overflowScrollBar();
        QVERIFY(bar && bar->isVisible());
        // The tool's rectangle is worked out again after this, since scrolling moves the content
        // and an earlier result would be stale.
        bar->setValue(bar->maximum());
        QVERIFY(tools->rect().contains(rectIn(last, tools)));
        // So does a wheel turned over it, back to the first tool.
        // (Sent to the container: a wheel event that is not the window system's does not go
        // on to the parents.)
        QWheelEvent wheel(QPointF(10, 10), tools->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120 * 40),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(tools, &wheel);
        QCOMPARE(bar->value(), 0);
        QVERIFY(tools->rect().contains(rectIn(panel->items().first(), tools)));

        // The side columns end inside the window; a panel higher than its place scrolls there.
        const QRect inside = rectIn(window->centralWidget(), window);
        for (ContainerView* container : { window->leftTopContainerView(), window->leftBottomContainerView(),
                                          window->rightTopContainerView(), window->rightBottomContainerView() }) {
            if (!container->isVisible())
                continue;
            QVERIFY2(inside.contains(rectIn(container, window)),
                     qPrintable(QStringLiteral("%1 ends at %2 of %3")
                                    .arg(container->objectName())
                                    .arg(rectIn(container, window).bottom())
                                    .arg(inside.bottom())));
            BaseContainerContentView* front = container->currentFrontContentView();
            // Example: a panel 600 high in a container 400 high has its bottom at 599, past the
            // container's 399. At the bar's maximum the panel sits at -200, and its bottom comes
            // to 399, which just passes.
            if (front && front->height() > container->height()) {
                QScrollBar* overflow = container->overflowScrollBar();
                QVERIFY(overflow && overflow->isVisible());
                overflow->setValue(overflow->maximum());
                QVERIFY(rectIn(front, container).bottom() <= container->rect().bottom());
            }
        }

        // The canvas bar's controls lie whole inside the bar, none over another.
        ButtonBar* canvasBar = window->canvasButtonBar();
        // Holds the views already accepted. Each new view is compared with those before it, so
        // every visible pair is checked once.
        QList<QRect> shown;
        for (ButtonBarItemView* view : canvasBar->itemViews()) {
            if (!view->isVisible())
                continue;
            QVERIFY2(canvasBar->rect().contains(view->geometry()), qPrintable(view->item()->identifier()));
            // Neighbours may touch: a view at 0 with width 20 covers 0 to 19, and one starting at
            // 20 does not intersect it.
            for (const QRect& other : std::as_const(shown))
                QVERIFY2(!other.intersects(view->geometry()), qPrintable(view->item()->identifier()));
            shown << view->geometry();
        }
    }

    // Controls that show an icon only (or a title a narrow column cuts) are named for screen
    // readers and have a tool tip; the inspector's labels name their fields.
    void iconOnlyControlsAreNamed()
    {
        DocumentWindowFixture f;
        MainWindow* window = f.window();
        showAtSmallestSize(window);
        // The object is added and selected before any lookup, because the row buttons and
        // inspector labels counted further down are searched for in the window as it stands then.
        ECRectObject* rect = f.addRect();
        f.canvas->setSelectedObjects({ rect });
        f.update();
        QApplication::processEvents();

        auto* tools = qobject_cast<ToolsContentView*>(window->leftToolsContainerView()->currentFrontContentView());
        QVERIFY(tools);
        // The counters in this test keep a loop from passing because it found nothing to check.
        int named = 0;
        for (BaseToolsContentViewItemView* item : tools->items()) {
            // Asked by class name, so the separator's type need not be declared here. Separators
            // are exempt from having a name.
            if (item->inherits("ToolsContentViewItemViewSeparatorView"))
                continue;
            QVERIFY2(!item->accessibleName().isEmpty(), qPrintable(item->itemIdentifier()));
            QCOMPARE(item->toolTip(), item->accessibleName());
            ++named;
        }
        QVERIFY(named >= 10);

        for (ButtonBarItemView* view : window->canvasButtonBar()->itemViews()) {
            const QString identifier = view->item()->identifier();
            if (identifier == QLatin1String("Progress") || identifier.startsWith(QLatin1String("Help")))
                continue;
            // An item with a custom view is operated through that view, so the name has to be on
            // it and not on the bar's wrapper.
            QWidget* control = view->item()->customView() ? view->item()->customView() : view;
            QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(identifier));
        }

        // The search goes through the whole window at any depth; the object names then pick out
        // the two kinds of row button.
        const QList<QToolButton*> rowButtons = window->findChildren<QToolButton*>();
        int eyesAndLocks = 0;
        for (QToolButton* button : rowButtons) {
            if (button->objectName() != QLatin1String("lockedButton")
                && button->objectName() != QLatin1String("enabledButton"))
                continue;
            QVERIFY2(!button->accessibleName().isEmpty(), qPrintable(button->objectName()));
            QCOMPARE(button->toolTip(), button->accessibleName());
            ++eyesAndLocks;
        }
        QVERIFY(eyesAndLocks >= 2);

        int buddies = 0;
        for (QLabel* label : window->findChildren<QLabel*>(QStringLiteral("textDescription"))) {
            if (!label->isVisible() || label->toolTip().isEmpty())
                continue;
            // A label without a buddy is passed over and not failed; the minimum below makes sure
            // enough labels do have one.
            if (QWidget* field = label->buddy()) {
                QVERIFY(!field->accessibleName().isEmpty());
                ++buddies;
            }
        }
        QVERIFY2(buddies >= 3, qPrintable(QString::number(buddies)));
    }
};

QTEST_MAIN(TestSmallWindow)
#include "tst_smallwindow.moc"
