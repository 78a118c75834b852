// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppTestEnvironment.h"
#include "support/WindowActiveStateChange.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECGroupObject.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "panelkit/ContainerView.h"
#include "panels/tools/ToolsContentView.h"
#include "panels/tools/ToolsContentViewItemViewSeparatorView.h"
#include "panels/tools/ToolsContentViewPopupButtonItemView.h"
#include "panels/tools/ToolsPanelImages.h"
#include "platform/toolkit/WindowState.h"

#include <QMenu>
#include <QPainter>
#include <QtTest>

namespace {

// A shown document window whose tools column holds the panel under test.
class WindowFixture {
public:
    // The order matters. The panel class is registered before the window is built, because the
    // window's tools column is where the panel is then looked up, and the canvas, artboard and
    // panel pointers are fetched only once the window exists.
    WindowFixture()
    {
        ToolsContentView::registerPanelClass();
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
        artboard = document->document()->primaryObjectsContainer();
        // findChild gives null when the window holds no such panel, which is why the layout test
        // checks the pointer before anything else.
        panel = document->mainWindow()->findChild<ToolsContentView*>();
    }

    // Sets the frame before the object joins the artboard, then closes the implicit undo group so
    // that later changes do not run on into the set-up. Returns the same pointer, which lets a
    // test create, place and name an object in one expression.
    ECBaseObject* add(ECBaseObject* object, const QRectF& frame)
    {
        object->setFrame(frame);
        artboard->addNewlyCreatedObject(object);
        ECUndo::closeImplicitGroup(document->undoStack());
        return object;
    }
    // The cast gives null for an unknown identifier and for an item that is not a button, so
    // callers pass only identifiers of real buttons. Pop-up buttons are found too, since they
    // derive from the button class.
    ToolsContentViewButtonItemView* button(const QString& identifier) const
    {
        return qobject_cast<ToolsContentViewButtonItemView*>(panel->itemWithIdentifier(identifier));
    }
    // Uses inherits(), so an object of a derived class counts as well as one of the class itself.
    int count(const char* className) const
    {
        int n = 0;
        for (ECBaseObject* object : artboard->objects())
            n += object->inherits(className) ? 1 : 0;
        return n;
    }

    // Built before the constructor body runs, which needs its controller at once. The pointers
    // below are borrowed: the fixture deletes none of them.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
    ECObjectsContainer* artboard = nullptr;
    ToolsContentView* panel = nullptr;
};

// Counts the actions it receives and keeps the last sender.
class Recorder : public QObject {
    Q_OBJECT
public:
    int calls = 0;
    QObject* lastSender = nullptr;
public slots:
    // The clicks test reaches this slot by name, through the action string "record:", so renaming
    // it means changing that string too.
    void record(QObject* sender)
    {
        ++calls;
        lastSender = sender;
    }
};

// Flattens a menu into one string per row so that a whole menu can be compared in a single check.
// A separator becomes "-", and an entry becomes its text, "=" and its data, for example
// "Star=addStar".
QStringList menuRows(QMenu* menu)
{
    QStringList rows;
    for (QAction* action : menu->actions())
        rows << (action->isSeparator() ? QStringLiteral("-")
                                       : action->text() + QLatin1Char('=') + action->data().toString());
    return rows;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row of the matching _data slot where
// there is one. Each test builds its own window or widgets, so no widget state passes from one row
// to the next.
class TestToolsPanel : public QObject {
    Q_OBJECT
private slots:
    // The active window provider is global state, so each row starts without one.
    void init() { setActiveWindowProvider({}); }
    // Some tests install a provider that captures a local host widget by reference. Clearing it
    // here, which also happens after a failed check, keeps the next row from calling into a widget
    // that is gone.
    void cleanup() { setActiveWindowProvider({}); }

    void layoutIsFixedAtTheStandardItems()
    {
        WindowFixture f;
        QVERIFY(f.panel);
        QCOMPARE(f.panel->items().size(), 15);
        // The last item starts at 490 and is 44 high, so it ends at 534 and 4 remain beneath it.
        QCOMPARE(f.panel->totalRequiredHeight(), 538);
        QCOMPARE(f.panel->minimumSize(), QSize(MainWindow::ToolsColumnWidth, 538));
        // Equal minimum and maximum sizes are what keep a layout from stretching or squeezing the
        // column.
        QCOMPARE(f.panel->maximumSize(), f.panel->minimumSize());
        // Ten buttons of 44 and five separators of 6, 4 apart, from y 8.
        const QList<int> expectedTops { 8, 56, 104, 152, 162, 210, 258, 268, 316, 326, 374, 384, 432, 442, 490 };
        QList<int> tops;
        for (BaseToolsContentViewItemView* item : f.panel->items()) {
            tops << item->y();
            QCOMPARE(item->width(), item->parentWidget()->width());
            QCOMPARE(item->innerContentAlignWidth(), 56);
        }
        QCOMPARE(tops, expectedTops);
        // Separators have an empty identifier, so only buttons can be looked up by name.
        const QStringList identifiers { "AddText",    "AddShape",           "AddPath", "",
                                        "AddClipart", "AddObjectTemplates", "",        "AddImage",
                                        "",           "AddBackground",      "",        "AddGroup",
                                        "",           "AddInstance",        "AddEmbed" };
        QStringList actual;
        for (BaseToolsContentViewItemView* item : f.panel->items())
            actual << item->itemIdentifier();
        QCOMPARE(actual, identifiers);
        // Every image is there: the column shows the kinds it adds.
        for (BaseToolsContentViewItemView* item : f.panel->items())
            if (auto* button = qobject_cast<ToolsContentViewButtonItemView*>(item))
                QVERIFY2(!button->image().isNull(), qPrintable(button->itemIdentifier()));
        // Called twice on purpose: a second teardown must be harmless, and the items must be gone
        // afterwards.
        f.panel->teardown();
        f.panel->teardown();
        QVERIFY(f.panel->items().isEmpty());
    }

    // The instance button needs exactly one selected object, and one that may be the root of an
    // instance, so two rectangles, an instance or a background leave it disabled. The group button
    // needs only a selection that is not empty. The background button ignores the selection and is
    // disabled only in focus mode.
    void validation_data()
    {
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("focusMode");
        QTest::addColumn<bool>("instance");
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("background");
        QTest::newRow("nothing selected") << "" << false << false << false << true;
        QTest::newRow("one rectangle") << "R1" << false << true << true << true;
        QTest::newRow("two rectangles") << "R1 R2" << false << false << true << true;
        QTest::newRow("one instance (rejected root)") << "I" << false << false << true << true;
        QTest::newRow("one background (rejected root)") << "B" << false << false << true << true;
        QTest::newRow("focus mode") << "R1" << true << true << true << false;
    }
    void validation()
    {
        QFETCH(QString, selection);
        QFETCH(bool, focusMode);
        QFETCH(bool, instance);
        QFETCH(bool, group);
        QFETCH(bool, background);
        WindowFixture f;
        // Maps the short names used in the selection column to the objects made below.
        QHash<QString, ECBaseObject*> named;
        named["R1"] = f.add(new ECRectObject(f.artboard), QRectF(10, 10, 40, 30));
        named["R2"] = f.add(new ECRectObject(f.artboard), QRectF(60, 10, 40, 30));
        named["B"] = f.add(new ECBackgroundObject(f.artboard), QRectF(0, 0, 200, 200));
        auto* instanceObject = new ECInstanceObject(f.artboard);
        f.add(instanceObject, QRectF(100, 100, 40, 40));
        // The instance gets a real root, so the row that selects it shows an instance being
        // refused for what it is and not for lacking a root.
        instanceObject->setRootObjectOfInstance(named["R1"]);
        named["I"] = instanceObject;
        auto* g1 = new ECRectObject();
        g1->setFrame(QRectF(5, 120, 20, 20));
        auto* g = new ECGroupObject(f.artboard);
        // The child has its frame before it joins the group, and the group's own frame is then
        // handed back to add(), so adding the group does not move it or change its size.
        g->addSubObject(g1);
        f.add(g, g->frame());
        named["G"] = g;
        named["G1"] = g1;

        QList<ECBaseObject*> objects;
        // Without SkipEmptyParts an empty selection would split into one empty name, and value()
        // would turn that into a null pointer in the list.
        for (const QString& name : selection.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            objects << named.value(name);
        f.canvas->setSelectedObjects(objects);
        if (focusMode) {
            // Checked first so that a refusal to enter focus mode is reported as such and not as a
            // wrong button state further down.
            QVERIFY(f.canvas->canEnterFocusModeForObjects(objects));
            f.canvas->enterFocusModeForObjects(objects);
            QVERIFY(f.canvas->isInFocusMode());
        }
        // The button states are read straight after the selection or mode change, with no waiting,
        // so they have to be up to date by then.
        QCOMPARE(f.button("AddInstance")->isEnabled(), instance);
        QCOMPARE(f.button("AddGroup")->isEnabled(), group);
        QCOMPARE(f.button("AddBackground")->isEnabled(), background);
        // These seven are expected to be enabled in every row, with or without a selection and in
        // focus mode too.
        for (const char* other :
             { "AddText", "AddShape", "AddPath", "AddClipart", "AddObjectTemplates", "AddImage", "AddEmbed" })
            QVERIFY2(f.button(other)->isEnabled(), other);
        if (focusMode) {
            // Leaving focus mode must enable the button again without any change to the selection.
            f.canvas->exitFocusMode();
            QVERIFY(f.button("AddBackground")->isEnabled());
        }
    }

    // A column whose container has no document window, or whose canvas shows no artboard,
    // sends nowhere: every button is disabled and a click does nothing.
    void withoutWindowOrArtboardEverythingIsDisabled_data()
    {
        // With true the canvas shows the document, but the container stands alone outside a
        // document window. With false the canvas has no document, and so no artboard to add to.
        // The container itself is given the document in both rows.
        QTest::addColumn<bool>("withDocument");
        QTest::newRow("no window") << true;
        QTest::newRow("no artboard") << false;
    }
    void withoutWindowOrArtboardEverythingIsDisabled()
    {
        QFETCH(bool, withDocument);
        // The container is given the panel as a class name further down, so the class has to be
        // registered before that.
        ToolsContentView::registerPanelClass();
        ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        ECDocumentCanvasView canvas;
        if (withDocument)
            canvas.setDocument(document);
        ContainerView container;
        container.resize(MainWindow::ToolsColumnWidth, 600);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ QStringLiteral("ToolsContentView") });
        container.setDocument(document);
        container.show();
        auto* panel = qobject_cast<ToolsContentView*>(container.allContentViews().value(0));
        QVERIFY(panel);
        // The missing target is the cause the test is after; the disabled buttons and the click
        // without effect follow from it.
        QVERIFY(!panel->targetDocument());
        int buttons = 0;
        for (BaseToolsContentViewItemView* item : panel->items()) {
            if (auto* button = qobject_cast<ToolsContentViewButtonItemView*>(item)) {
                QVERIFY2(!button->isEnabled(), qPrintable(button->itemIdentifier()));
                ++buttons;
            }
        }
        // Guards the loop above, which would also pass if the panel had no buttons at all.
        QCOMPARE(buttons, 10);
        auto* path = qobject_cast<ToolsContentViewButtonItemView*>(panel->itemWithIdentifier("AddPath"));
        QTest::mouseClick(path, Qt::LeftButton, {}, path->rect().center());
        QCOMPARE(document->primaryObjectsContainer()->objects().size(), 0);
        // The container and the canvas both work with the document, so they are torn down first
        // and the document is deleted last.
        container.teardown();
        canvas.teardown();
        document->teardown();
        delete document;
    }

    // Each row lists a complete menu in the form menuRows() gives, so the order of the entries and
    // the place of the separators are checked along with the texts and actions.
    void menus_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("text") << "AddText" << QStringList { "Text=addText", "Text Box=addTextBox" };
        QTest::newRow("shape") << "AddShape"
                               << QStringList { "Line=addLine",
                                                "-",
                                                "Rectangle=addRect",
                                                "Stroked Rectangle=addStrokedRect",
                                                "Looped Rectangle=addLoopedRect",
                                                "-",
                                                "Triangle=addTriangle",
                                                "Stroked Triangle=addStrokedTriangle",
                                                "-",
                                                "Ellipse=addEllipse",
                                                "Stroked Ellipse=addStrokedEllipse",
                                                "Arc=addArc",
                                                "-",
                                                "Arrow=addArrow",
                                                "-",
                                                "Star=addStar",
                                                "Atom=addAtom",
                                                "Radioactive=addRadioactive",
                                                "Shine=addShine",
                                                "Flower=addFlower",
                                                "Snowflake=addSnowFlake",
                                                "Spider Web=addSpiderWeb",
                                                "Whirl=addWhirl",
                                                "Dotted Circle=addDotCircle",
                                                "Cogwheel=addCogwheel",
                                                "Polygon=addRegularConvex",
                                                "-",
                                                "Cloud=addCloud",
                                                "Crown=addCrown",
                                                "Wave=addWave" };
        QTest::newRow("group") << "AddGroup"
                               << QStringList { "Group from Selection=addGroup",
                                                "Empty Group=addEmptyGroupWithoutGroupingSelection" };
        QTest::newRow("embed") << "AddEmbed"
                               << QStringList { "Embed as Copy…=embedAsCopy", "Embed as Link…=embedAsFileLink",
                                                "New Empty Embedded Document=embedNewEmpty" };
    }
    void menus()
    {
        QFETCH(QString, identifier);
        QFETCH(QStringList, rows);
        WindowFixture f;
        auto* popup = qobject_cast<ToolsContentViewPopupButtonItemView*>(f.panel->itemWithIdentifier(identifier));
        QVERIFY(popup);
        // The menu opens on the press, without a release. The press returns while the menu is up,
        // so the test can go on to inspect it; visibility is waited for because it may come a
        // little later.
        QTest::mousePress(popup, Qt::LeftButton, {}, popup->rect().center());
        QMenu* menu = popup->currentMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        // The button counts as held down for as long as its menu is open.
        QVERIFY(popup->mouseIsDownInside());
        QCOMPARE(menuRows(menu), rows);
        // A fresh menu each time: the one shown goes when it hides, and the flags clear.
        QPointer<QMenu> shown(menu);
        menu->hide();
        QVERIFY(!popup->mouseIsDown());
        // The pressed flag has to clear as soon as the menu hides, but the menu may be deleted
        // later from the event loop, so only this check waits. The QPointer turns null when the
        // menu is destroyed.
        QTRY_VERIFY(!shown);
        // Every entry of the shape menu has its kind's image.
        if (identifier == QLatin1String("AddShape")) {
            // This menu is built directly and never shown, so no hiding will dispose of it and the
            // test deletes it itself.
            QMenu* again = f.panel->menuForAddShapePopUpButton(popup);
            int withIcons = 0;
            for (QAction* action : again->actions())
                withIcons += !action->isSeparator() && !action->icon().isNull();
            // The expected shape list above has 30 rows, 6 of them separators, which leaves 24
            // entries that need an icon.
            QCOMPARE(withIcons, 24);
            delete again;
        }
    }

    void choosingStarAddsOneStar()
    {
        WindowFixture f;
        // Passing null shows that the menu can be built without the button it would open from.
        QMenu* menu = f.panel->menuForAddShapePopUpButton(nullptr);
        QAction* star = nullptr;
        // The entry is found by its action data and not by its text, so a change of wording does
        // not affect this test.
        for (QAction* action : menu->actions())
            if (action->data().toString() == QLatin1String("addStar"))
                star = action;
        QVERIFY(star);
        // The menu is never opened here, so the signal is sent by hand to let it prepare its
        // entries as it would before showing.
        emit menu->aboutToShow();
        QVERIFY(star->isEnabled());
        star->trigger();
        ECUndo::closeImplicitGroup(f.document->undoStack());
        // One trigger must give exactly one star, and afterwards exactly one object is selected.
        QCOMPARE(f.count("ECStarObject"), 1);
        QCOMPARE(f.canvas->selectedObjects().size(), 1);
        delete menu;
    }

    // The group pop-up opens also when disabled; its items follow the document's validation.
    void disabledGroupPopupStillOpensItsMenu()
    {
        WindowFixture f;
        f.canvas->setSelectedObjects({});
        auto* popup = qobject_cast<ToolsContentViewPopupButtonItemView*>(f.panel->itemWithIdentifier("AddGroup"));
        QVERIFY(!popup->isEnabled());
        QTest::mousePress(popup, Qt::LeftButton, {}, popup->rect().center());
        QMenu* menu = popup->currentMenu();
        QVERIFY(menu);
        QTRY_VERIFY(menu->isVisible());
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), 2);
        // The first check ties the entry to the document's own answer; the next one pins that
        // answer to false, so the two cannot pass by agreeing on the wrong value. The second entry
        // makes an empty group, which needs no selection, and stays enabled.
        QCOMPARE(actions.at(0)->isEnabled(), f.document->validateAction(QStringLiteral("addGroup"), nullptr));
        QVERIFY(!actions.at(0)->isEnabled());
        QVERIFY(actions.at(1)->isEnabled());
        menu->hide();
    }

    // The path is a list of pointer moves made while the mouse button is held. "out in" leaves the
    // button and comes back, and since only the place of the release counts, it still gives one
    // call.
    void clicks_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("path"); // where the pointer goes between press and release
        QTest::addColumn<int>("calls");
        QTest::newRow("inside") << true << "in" << 1;
        QTest::newRow("released outside") << true << "out" << 0;
        QTest::newRow("out and back in") << true << "out in" << 1;
        QTest::newRow("disabled") << false << "in" << 0;
    }
    void clicks()
    {
        QFETCH(bool, enabled);
        QFETCH(QString, path);
        QFETCH(int, calls);
        QWidget host;
        host.resize(200, 200);
        ToolsContentViewButtonItemView button(nullptr, &host);
        button.setGeometry(10, 10, 94, 44);
        button.setImage(ToolsPanelImages::imageNamed("AddStarMenu"));
        button.setTitle("Star");
        Recorder recorder;
        button.setTarget(&recorder);
        // The target and the action name together form the callback; the button passes itself as
        // the sender.
        button.setAction("record:");
        button.setEnabled(enabled);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));

        const QPoint inside = button.rect().center();
        const QPoint outside(150, 150);
        QTest::mouseMove(&button, inside);
        // The hover state follows from an enter event that may arrive through the event loop, so
        // it is waited for before the press.
        QTRY_VERIFY(button.mouseIsInside());
        QTest::mousePress(&button, Qt::LeftButton, {}, inside);
        // A disabled button must not register the press at all, so the flag equals the enabled
        // column.
        QCOMPARE(button.mouseIsDownInside(), enabled);
        QPoint last = inside;
        for (const QString& step : path.split(QLatin1Char(' '))) {
            last = step == QLatin1String("in") ? inside : outside;
            // Built by hand so that the event reports the left button as held, which is what makes
            // it a drag. Its own button is NoButton, since a move neither presses nor releases
            // one. The outside point (150, 150) lies well beyond the 94 by 44 button.
            QMouseEvent move(QEvent::MouseMove, QPointF(last), button.mapToGlobal(QPointF(last)), Qt::NoButton,
                             Qt::LeftButton, {});
            QApplication::sendEvent(&button, &move);
            if (enabled)
                QCOMPARE(button.mouseIsDownInside(), step == QLatin1String("in"));
        }
        // Released where the last move ended. For "out" that is outside, so the press is dropped
        // and no call is made.
        QTest::mouseRelease(&button, Qt::LeftButton, {}, last);
        QCOMPARE(recorder.calls, calls);
        if (calls)
            QCOMPARE(recorder.lastSender, &button);
        // Both flags must be clear after the release in every row, whether or not the action was
        // sent.
        QVERIFY(!button.mouseIsDown());
        QVERIFY(!button.mouseIsDownInside());
    }

    // An inactive window draws the image grey and fainter.
    void inactiveWindowDrawsGrey()
    {
        QWidget host;
        host.resize(120, 60);
        ToolsContentViewButtonItemView button(nullptr, &host);
        button.setGeometry(0, 0, 94, 44);
        button.setImage(ToolsPanelImages::imageNamed("AddRectMenu"));
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // The provider decides which window counts as active, so the result does not depend on
        // whether the desktop really gave this window the focus.
        setActiveWindowProvider([&host]() -> QWidget* { return &host; });
        QVERIFY(button.drawsInActiveWindow());
        QCOMPARE(button.drawingOpacity(), 1.0);
        const QImage active = button.grab().toImage();
        setActiveWindowProvider([]() -> QWidget* { return nullptr; });
        QVERIFY(!button.drawsInActiveWindow());
        QCOMPARE(button.drawingOpacity(), 0.5);
        const QImage inactive = button.grab().toImage();
        const QRectF image = button.rectForImage();
        // The image rectangle is in logical units while the grabbed image is in device pixels. At
        // a ratio of 2, a centre at (47, 16) is read at pixel (94, 32).
        const qreal dpr = active.devicePixelRatio();
        const QPoint centre = (image.center() * dpr).toPoint();
        QVERIFY(active.pixelColor(centre) != inactive.pixelColor(centre));
        // The same corner of the view stays the same: only the drawing changed.
        QCOMPARE(active.pixelColor(0, 0), inactive.pixelColor(0, 0));
        // The two reductions multiply: the window is still inactive here, so half for that and
        // half for being disabled give 0.25.
        button.setEnabled(false);
        QCOMPARE(button.drawingOpacity(), 0.25);
    }

    // Buttons and separators look different in an inactive window, so a change of the
    // window's active state draws them again (their window is told, they are not).
    void activeStateChangeRedraws_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("activates");
        for (const char* kind : { "button", "separator" }) {
            // newRow copies its tag, so the temporary string may go away at the end of the
            // statement.
            QTest::newRow(qPrintable(QStringLiteral("%1, window becomes active").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, window becomes inactive").arg(QLatin1String(kind))))
                << QString::fromLatin1(kind) << false;
        }
    }

    void activeStateChangeRedraws()
    {
        QFETCH(QString, kind);
        QFETCH(bool, activates);
        QWidget host;
        host.resize(120, 60);
        // Only the button needs an image. Either kind is owned by the host, which deletes it at
        // the end of the test.
        QWidget* item = nullptr;
        if (kind == QLatin1String("button")) {
            auto* button = new ToolsContentViewButtonItemView(nullptr, &host);
            button->setImage(ToolsPanelImages::imageNamed("AddRectMenu"));
            item = button;
        } else {
            item = new ToolsContentViewItemViewSeparatorView(nullptr, &host);
        }
        item->setGeometry(0, 0, 94, 44);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Starts from the opposite of the state under test, so that there is a real change to
        // make: a row that activates the window begins with no active window.
        setActiveWindowProvider([&host, activates]() -> QWidget* { return activates ? nullptr : &host; });
        // Lets paints still pending from showing the window finish, so that they are not mistaken
        // for the repaint caused by the change.
        QTest::qWait(50);
        QVERIFY(repaintsOnActiveStateChange(host, item, activates));
    }

    void popupTriangleSitsAtTheImagesLowerRight()
    {
        QWidget host;
        host.resize(94, 44);
        ToolsContentViewButtonItemView plain(nullptr, &host);
        ToolsContentViewPopupButtonItemView popup(nullptr, &host);
        // The cast gives both list entries the same pointer type, which a braced list in a range
        // loop requires. The two buttons get the same size and image, so any difference between
        // their pictures comes from the pop-up class.
        for (ToolsContentViewButtonItemView* button :
             { &plain, static_cast<ToolsContentViewButtonItemView*>(&popup) }) {
            button->resize(94, 44);
            button->setImage(ToolsPanelImages::imageNamed("AddText"));
        }
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        setActiveWindowProvider([&host]() -> QWidget* { return &host; });
        // Neither is hovered, wherever the pointer was left.
        for (QWidget* button : { static_cast<QWidget*>(&plain), static_cast<QWidget*>(&popup) }) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(button, &leave);
        }
        QVERIFY(!plain.mouseIsInside() && !popup.mouseIsInside());
        const QImage a = plain.grab().toImage();
        const QImage b = popup.grab().toImage();
        const QRectF image = popup.rectForImage();
        const QPolygonF triangle = ToolsContentViewPopupButtonItemView::popupTrianglePolygon(image);
        // The mean of the three corners is always inside the triangle, whatever its shape, so the
        // pixel compared there is one the triangle covers.
        const QPointF inTriangle = (triangle.at(0) + triangle.at(1) + triangle.at(2)) / 3;
        const qreal dpr = b.devicePixelRatio();
        QVERIFY(a.pixelColor((inTriangle * dpr).toPoint()) != b.pixelColor((inTriangle * dpr).toPoint()));
        QVERIFY(inTriangle.x() > image.center().x() && inTriangle.y() > image.center().y());
        // Away from the corner both are drawn alike.
        QCOMPARE(a.pixelColor(QPoint(1, 1)), b.pixelColor(QPoint(1, 1)));
        // The triangle must not reach the middle of the image either.
        QCOMPARE(a.pixelColor((image.center() * dpr).toPoint()), b.pixelColor((image.center() * dpr).toPoint()));
    }

    // In a 44 high button the image space starts 2 down and is 28 high; the title band follows at
    // 30, is 12 high and leaves 2 at the bottom. The image is scaled to fit its space, keeps its
    // proportions and is centred: 20 by 20 becomes 28 by 28 with its left edge at (94 - 28) / 2 =
    // 33, and 40 by 20 becomes 56 by 28 at 19.
    void buttonGeometry_data()
    {
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<QSizeF>("imageSize");
        QTest::addColumn<QRectF>("titleBand");
        QTest::addColumn<QRectF>("imageSpace");
        QTest::addColumn<QRectF>("imageRect");
        QTest::newRow("square image") << QRectF(0, 0, 94, 44) << QSizeF(20, 20) << QRectF(0, 30, 94, 12)
                                      << QRectF(0, 2, 94, 28) << QRectF(33, 2, 28, 28);
        QTest::newRow("wide image") << QRectF(0, 0, 94, 44) << QSizeF(40, 20) << QRectF(0, 30, 94, 12)
                                    << QRectF(0, 2, 94, 28) << QRectF(19, 2, 56, 28);
        // Bounds that do not start at zero show that the offset is carried through: 10 + (64 - 28)
        // / 2 = 28.
        QTest::newRow("moved bounds") << QRectF(10, 100, 64, 44) << QSizeF(20, 20) << QRectF(10, 130, 64, 12)
                                      << QRectF(10, 102, 64, 28) << QRectF(28, 102, 28, 28);
        // Without an image the result is an empty rectangle at the centre of the image space, not
        // a division by a missing size.
        QTest::newRow("no image") << QRectF(0, 0, 94, 44) << QSizeF() << QRectF(0, 30, 94, 12) << QRectF(0, 2, 94, 28)
                                  << QRectF(47, 16, 0, 0);
    }
    void buttonGeometry()
    {
        QFETCH(QRectF, bounds);
        QFETCH(QSizeF, imageSize);
        QFETCH(QRectF, titleBand);
        QFETCH(QRectF, imageSpace);
        QFETCH(QRectF, imageRect);
        QCOMPARE(ToolsContentViewButtonItemView::spaceForTitle(bounds), titleBand);
        QCOMPARE(ToolsContentViewButtonItemView::spaceForImage(bounds), imageSpace);
        QCOMPARE(ToolsContentViewButtonItemView::rectForImage(bounds, imageSize), imageRect);
        // The title sits centred at the top of its band, never wider than it.
        const QRectF title = ToolsContentViewButtonItemView::rectForTitle(bounds, QStringLiteral("Background"));
        QCOMPARE(title.top(), titleBand.top());
        QVERIFY(title.width() <= titleBand.width());
        QCOMPARE(title.center().x(), titleBand.center().x());
    }

    // The line is one device pixel thick whatever the scale.
    void separatorIsOneDevicePixel_data()
    {
        QTest::addColumn<qreal>("lineWidth");
        QTest::addColumn<qreal>("scale");
        QTest::newRow("1x") << 1.0 << 1.0;
        QTest::newRow("2x") << 0.5 << 2.0;
    }
    void separatorIsOneDevicePixel()
    {
        QFETCH(qreal, lineWidth);
        QFETCH(qreal, scale);
        const QRectF line = ToolsContentViewItemViewSeparatorView::lineRect(QRectF(0, 0, 94, 6), 56, lineWidth);
        QCOMPARE(line.width(), 56.0);
        QCOMPARE(line.left(), 47.0 - 28);
        QCOMPARE(line.top(), 3.0);
        QCOMPARE(line.height() * scale, 1.0);
        // Drawn into a device of that scale, exactly one row of pixels is covered.
        QImage image(QSize(94, 6) * scale, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        // A new QImage has undefined contents, and the count below relies on untouched pixels
        // having zero alpha.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.fillRect(line, Qt::black);
        // Painting has to be finished before the pixels are read.
        painter.end();
        int rows = 0;
        // Looks down the middle column, which the centred line crosses. Any alpha above zero
        // counts, so a line that straddled two rows with partial cover would give 2 and fail.
        for (int y = 0; y < image.height(); ++y)
            rows += qAlpha(image.pixel(image.width() / 2, y)) > 0 ? 1 : 0;
        QCOMPARE(rows, 1);
    }

    // A disabled button keeps its hover look but ignores presses.
    void disabledButtonKeepsHover()
    {
        QWidget host;
        host.resize(120, 60);
        ToolsContentViewButtonItemView button(nullptr, &host);
        button.setGeometry(0, 0, 94, 44);
        button.setEnabled(false);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        // Enter and leave are sent straight to the button, so the hover state can be checked at
        // once, wherever the real pointer is.
        QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), button.mapToGlobal(QPointF(10, 10)));
        QApplication::sendEvent(&button, &enter);
        QVERIFY(button.mouseIsInside());
        QTest::mousePress(&button, Qt::LeftButton, {}, QPoint(10, 10));
        QVERIFY(!button.mouseIsDown());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(&button, &leave);
        QVERIFY(!button.mouseIsInside());
    }
};

// Supplies main() with the QApplication that these widget tests need. The moc file is included
// after it because the classes with Q_OBJECT are defined in this source file and not in a header.
QTEST_MAIN(TestToolsPanel)
#include "tst_toolspanel.moc"
