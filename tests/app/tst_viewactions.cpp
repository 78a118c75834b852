// SPDX-License-Identifier: GPL-3.0-or-later
// The artboard, view and opening commands and which commands are enabled.
#include "AppTestEnvironment.h"

#include "controls/BaseFloatingWidget.h"
#include "controls/CombinePreviewWidget.h"
#include "controls/KTBaseSheetWindow.h"
#include "controls/ObjectTemplatesWidget.h"
#include "controls/SnappingConfigurationWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "design/ColorSuggestionsSheet.h"
#include "design/TypographySuggestionsSheet.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/PrintPanel.h"
#include "platform/toolkit/ResponderChain.h"
#include "propertyeditor/GridConfigurationWidget.h"
#include "sheets/CanvasLabelsConfigurationWidget.h"
#include "sheets/EditCanvasSheet.h"
#include "sheets/EditLabelsSheet.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QImageReader>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QToolBar>
#include <QToolButton>
#include <QUndoStack>

namespace {

// Searches all widgets of the application and not the children of a window, because printing from
// a document without a window also opens a panel.
PrintPanel* visiblePrintPanel()
{
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* panel = qobject_cast<PrintPanel*>(widget); panel && panel->isVisible())
            return panel;
    }
    return nullptr;
}

// Cancels the print panel when one is open; answers whether there was one.
bool rejectPrintPanel()
{
    PrintPanel* panel = visiblePrintPanel();
    if (panel)
        panel->reject();
    return panel;
}

// A new document shown in its window, with shortcuts to its canvas and first artboard. Edits
// gather in an implicit undo group until that group is closed, so the constructor and the helpers
// close it after their work. This keeps setup and command apart on the undo stack and lets tests
// count steps.
class Fixture {
public:
    Fixture()
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
        container = document->document()->primaryObjectsContainer();
        ECUndo::closeImplicitGroup(document->undoStack());
    }
    // Ends message boxes a test left open while the window still exists. The environment is a
    // member and is destroyed only after this body has run.
    ~Fixture()
    {
        for (QMessageBox* box : window()->findChildren<QMessageBox*>())
            box->done(0);
    }
    MainWindow* window() const { return document->mainWindow(); }
    ResponderChain* chain() const { return window()->responderChain(); }
    // Sends the command through the responder chain, as opposed to calling the document directly,
    // and answers whether it was carried out. Closing the implicit group afterwards puts the
    // command's changes on the stack as a finished step, which the tests that compare step counts
    // rely on.
    bool perform(const QString& action, QObject* sender = nullptr)
    {
        const bool done = chain()->perform(action, sender);
        ECUndo::closeImplicitGroup(document->undoStack());
        return done;
    }
    // Needed after edits made directly on the model or the canvas. Without it they could end up in
    // the same undo step as the command under test.
    void settle() { ECUndo::closeImplicitGroup(document->undoStack()); }
    // Adds a 40 by 30 rectangle as an undo step of its own. It carries no filter and does not get
    // selected here; tests that need a selection set it themselves.
    ECRectObject* addRect(const QPointF& position = QPointF(50, 50))
    {
        auto* rect = new ECRectObject(container);
        rect->setPosition(position);
        rect->setScale(QSizeF(40, 30));
        container->addNewlyCreatedObject(rect);
        settle();
        return rect;
    }
    // Looks at the children of the document window and skips hidden boxes, so a box that was
    // answered but not yet deleted counts as gone.
    QMessageBox* messageBox() const
    {
        for (QMessageBox* box : window()->findChildren<QMessageBox*>())
            if (box->isVisible())
                return box;
        return nullptr;
    }
    // The action of the menu bar with that name (several share setRenderMode).
    QAction* menuAction(const QString& name) const { return chain()->action(name); }

    // Declared before the pointers and built before the constructor body, which needs the
    // controller to add the document.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
    ECObjectsContainer* container = nullptr;
};

// A popover that is open before a command runs.
class OpenWidget : public BaseFloatingWidget {
public:
    OpenWidget() { setContentView(new QLabel(QStringLiteral("open"))); }
};

} // namespace

class TestViewActions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QGuiApplication::clipboard()->clear(); }

    // --- Guides

    void guides_data()
    {
        // Two directions times four places of the view give eight rows. The place says where the
        // middle of the view lies in relation to the artboard, since that decides where the new
        // guide goes.
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QString>("where");
        for (bool horizontal : { true, false }) {
            const char* axis = horizontal ? "horizontal" : "vertical";
            for (const char* where : { "centred", "before", "past", "out of view" })
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(axis), QLatin1String(where))))
                    << horizontal << QString::fromLatin1(where);
        }
    }
    void guides()
    {
        QFETCH(bool, horizontal);
        QFETCH(QString, where);
        Fixture f;
        f.window()->resize(800, 600);
        f.container->setSize(QSizeF(400, 300));
        f.container->setShowRulerGuides(false);
        f.settle();
        ECObjectsContainer* target = f.container;
        // A horizontal guide is placed along the artboard's height of 300, a vertical one along
        // its width of 400.
        const double extent = horizontal ? 300 : 400;
        f.canvas->setZoomFactor(4);
        f.canvas->canvasCenter();
        const QRectF view = f.canvas->visibleRectInDocument();
        if (where == QLatin1String("before") || where == QLatin1String("past")) {
            // Zoomed out so far that the artboard fits the view many times: scrolled to one
            // end, the artboard sits at the view's edge and the view's middle lies beside it.
            f.canvas->setZoomFactor(0.1);
            // Far beyond what can be scrolled, so the view stops at its first or last end whatever
            // the window's real size is.
            const double far = where == QLatin1String("before") ? -1e6 : 1e6;
            f.canvas->scrollToOrigin(QPointF(far, far));
        } else if (where == QLatin1String("out of view")) {
            // Another artboard in view, the first one still active.
            ECObjectsContainer* other = f.document->document()->addNewObjectsContainer();
            f.settle();
            // Makes the first artboard the active one again, with the new one in view. The guide
            // must go to the active artboard, not to the one the user sees; the check after these
            // branches confirms the setup.
            f.canvas->setDirectlySelectedObjectsContainer(target, true);
            const QRectF otherRect = other->rectInDocument();
            // The scroll position is the view's top left corner, so half the view is taken off to
            // bring the other artboard's centre to the middle. The size measured before still
            // holds because this branch does not change the zoom.
            f.canvas->scrollToOrigin(otherRect.center() - QPointF(view.width() / 2, view.height() / 2));
            QVERIFY(!(f.canvas->visibleRectInDocument() & target->rectInDocument()).isValid()
                    || (f.canvas->visibleRectInDocument() & target->rectInDocument()).isEmpty());
        }
        QCOMPARE(f.canvas->activeObjectsContainer(), target);
        ECObjectsContainerLayer* layer = f.canvas->objectsContainerLayerForObjectsContainer(target);
        QVERIFY(layer);
        // The rectangle is not cut to the artboard, so its middle can lie below 0 or beyond the
        // extent. Those are the cases in which the position of the guide has to be limited.
        const QRectF visible = layer->unclippedVisibleRectInObjectSpace();
        const double middle = horizontal ? visible.center().y() : visible.center().x();
        int expected = 0;
        if (where == QLatin1String("centred")) {
            // Scrolling can land slightly beside the exact centre, so 2 units of difference are
            // allowed. The expected guide then follows the real middle, cut to a whole number, and
            // not the ideal 150 or 200.
            QVERIFY(qAbs(middle - extent / 2) < 2);
            expected = int(middle);
        } else if (where == QLatin1String("before")) {
            QVERIFY2(middle < 0, qPrintable(QString::number(middle)));
            expected = 0;
        } else if (where == QLatin1String("past")) {
            QVERIFY2(middle > extent, qPrintable(QString::number(middle)));
            expected = int(extent);
        } else {
            // The middle is held between 0 and the extent and then cut to a whole number: with an
            // extent of 400, a middle of -120 gives 0, 520 gives 400 and 37.6 gives 37.
            expected = middle < 0 ? 0 : middle > extent ? int(extent) : int(middle);
        }
        const int steps = f.document->undoStack()->count();
        QVERIFY(f.perform(horizontal ? QStringLiteral("addHorizontalRulerGuide")
                                     : QStringLiteral("addVerticalRulerGuide")));
        QCOMPARE(target->rulerGuides().size(), 1);
        ECObjectsContainerRulerGuide* guide = target->rulerGuides().first();
        QCOMPARE(guide->isHorizontal(), horizontal);
        QCOMPARE(guide->position(), expected);
        QCOMPARE(guide->objectsContainer(), target);
        if (where == QLatin1String("centred")) {
            // The line crosses the centre of the view.
            const QPointF centre = f.canvas->visibleRectInDocument().center() - target->position();
            // The view is measured in document coordinates and the guide in those of its artboard,
            // hence the subtraction of the artboard's position. One unit of difference covers the
            // cut to a whole number.
            QVERIFY(qAbs((horizontal ? centre.y() : centre.x()) - guide->position()) <= 1);
        }
        // Guides were switched off at the start. Adding one must switch them on within the same
        // undo step, so that a single undo removes the guide and hides guides again.
        QVERIFY(target->showRulerGuides());
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        QVERIFY(f.perform(QStringLiteral("undo")));
        QVERIFY(target->rulerGuides().isEmpty());
        QVERIFY(!target->showRulerGuides());
    }

    // --- Render mode

    void renderModeSenders_data()
    {
        // The command takes the mode from whatever sent it. A sender that carries no mode, and no
        // sender at all, must give mode 1.
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("expected");
        QTest::newRow("menu item with 2") << "action" << 2;
        QTest::newRow("menu item without data") << "bare action" << 1;
        QTest::newRow("combo box on full quality") << "combo" << 0;
        QTest::newRow("segmented control on 2") << "segments" << 2;
        QTest::newRow("push button") << "button" << 1;
        QTest::newRow("no sender") << "none" << 1;
    }
    void renderModeSenders()
    {
        QFETCH(QString, sender);
        QFETCH(int, expected);
        Fixture f;
        QAction action;
        action.setData(2);
        QAction bare;
        QComboBox combo;
        combo.addItem(QStringLiteral("full"), 0);
        combo.addItem(QStringLiteral("pixel"), 1);
        combo.setCurrentIndex(0);
        QObject segments;
        // A plain object with a dynamic property plays the segmented control, so the mode can only
        // be read through the property's name and not through a widget class.
        segments.setProperty("selectedSegment", 2);
        QPushButton button;
        // The null entry for "none" is the same as calling the command without a sender.
        const QHash<QString, QObject*> senders
            = { { QStringLiteral("action"), &action }, { QStringLiteral("bare action"), &bare },
                { QStringLiteral("combo"), &combo },   { QStringLiteral("segments"), &segments },
                { QStringLiteral("button"), &button }, { QStringLiteral("none"), nullptr } };
        // Pixel aligned first, so that a sender that changes nothing shows.
        f.canvas->setRenderingMode(1);
        f.document->setRenderMode(senders.value(sender));
        QCOMPARE(f.canvas->renderingMode(), expected);
    }

    void renderModeItemsCoexist()
    {
        Fixture f;
        // Three menu items share one action name, so a lookup by name alone could not tell them
        // apart. Their order in this list is the mode each one sets.
        const QList<QAction*> items = f.chain()->actions(QStringLiteral("setRenderMode"));
        QCOMPARE(items.size(), 3);
        for (int mode : { 2, 1, 0 }) {
            items.at(mode)->trigger();
            QCOMPARE(f.canvas->renderingMode(), mode);
            // The check marks are brought up to date by validation, so it has to run before they
            // are read. Exactly the item of the current mode may be checked.
            f.chain()->validateAll();
            for (int k = 0; k < 3; ++k) {
                QVERIFY(items.at(k)->isEnabled());
                QCOMPARE(items.at(k)->isChecked(), k == mode);
            }
        }
    }

    // --- Copy as picture

    void copyAsPicture_data()
    {
        // The first two columns are variants because a stored setting can be text or missing
        // altogether. An invalid variant stands for the missing one.
        QTest::addColumn<QVariant>("resolution");
        QTest::addColumn<QVariant>("antiAliasing");
        QTest::addColumn<bool>("transparent");
        QTest::addColumn<QSizeF>("artboard");
        QTest::addColumn<QSize>("expected");
        // The size in pixels is the artboard times the resolution divided by 72: 100 by 50 at 144
        // gives 200 by 100. A resolution that is zero, negative, not a number or missing counts as
        // 72 and gives 100 by 50.
        QTest::newRow("144 dpi, AA 2, transparent")
            << QVariant(144) << QVariant(2) << true << QSizeF(100, 50) << QSize(200, 100);
        QTest::newRow("72 dpi, AA 1, opaque")
            << QVariant(72) << QVariant(1) << false << QSizeF(100, 50) << QSize(100, 50);
        QTest::newRow("resolution 0") << QVariant(0) << QVariant(2) << true << QSizeF(100, 50) << QSize(100, 50);
        QTest::newRow("negative resolution")
            << QVariant(-300) << QVariant(2) << true << QSizeF(100, 50) << QSize(100, 50);
        QTest::newRow("resolution not a number")
            << QVariant(QStringLiteral("high")) << QVariant(2) << true << QSizeF(100, 50) << QSize(100, 50);
        QTest::newRow("resolution missing") << QVariant() << QVariant(2) << true << QSizeF(100, 50) << QSize(100, 50);
        QTest::newRow("anti-aliasing 0") << QVariant(72) << QVariant(0) << false << QSizeF(100, 50) << QSize(100, 50);
        // The longer side is limited to 15000 pixels and the proportions stay: 100 by 50 becomes
        // 15000 by 7500. In the next row 30000 by 100 is already too wide at 72 and is halved to
        // 15000 by 50.
        QTest::newRow("absurd resolution")
            << QVariant(1e9) << QVariant(8) << true << QSizeF(100, 50) << QSize(15000, 7500);
        QTest::newRow("huge artboard at 72")
            << QVariant(72) << QVariant(2) << false << QSizeF(30000, 100) << QSize(15000, 50);
    }
    void copyAsPicture()
    {
        QFETCH(QVariant, resolution);
        QFETCH(QVariant, antiAliasing);
        QFETCH(bool, transparent);
        QFETCH(QSizeF, artboard);
        QFETCH(QSize, expected);
        Fixture f;
        f.container->setSize(artboard);
        f.container->setBackgroundColor(QColor(200, 30, 40));
        f.settle();
        // The missing setting is really removed, since storing an invalid value would not be the
        // same test as having no entry.
        if (resolution.isValid())
            f.env.defaults()->setValue(QStringLiteral("CopyToClipboardResolution"), resolution);
        else
            f.env.defaults()->removeValue(QStringLiteral("CopyToClipboardResolution"));
        f.env.defaults()->setValue(QStringLiteral("CopyToClipboardAntiAliasing"), antiAliasing);
        f.env.defaults()->setValue(QStringLiteral("CopyToClipboardTransparentBackground"), transparent);
        QGuiApplication::clipboard()->clear();

        QVERIFY(f.perform(QStringLiteral("copyToClipboard")));
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        QVERIFY(mime);
        // The whole list is compared, so a further format on the clipboard fails the test as well.
        QCOMPARE(mime->formats(), QStringList({ QStringLiteral("image/png") }));
        const QByteArray png = mime->data(QStringLiteral("image/png"));
        QBuffer buffer;
        buffer.setData(png);
        // The reader takes the size from the PNG header without decoding the pixels, which keeps
        // the check cheap for pictures 15000 pixels wide.
        QImageReader reader(&buffer, "png");
        QCOMPARE(reader.size(), expected);
        if (expected.width() > 1000)
            return; // the size is the point; the picture is too big to decode here
        QImage image;
        QVERIFY(image.loadFromData(png, "PNG"));
        QCOMPARE(f.document->pictureOfActiveObjectsContainer().size(), expected);
        // The artboard holds no objects, so its corners show the background alone. They must be
        // fully transparent when a transparent background is asked for and the artboard's colour
        // otherwise. Testing the first and the last pixel shows that the background reaches the
        // far edges too.
        const QColor corner = image.pixelColor(0, 0);
        if (transparent) {
            QCOMPARE(corner.alpha(), 0);
            QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).alpha(), 0);
        } else {
            QCOMPARE(corner.rgb(), QColor(200, 30, 40).rgb());
            QCOMPARE(image.pixelColor(image.width() - 1, image.height() - 1).rgb(), QColor(200, 30, 40).rgb());
        }
        // Other programs read the same picture.
        const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
        // ImageMagick's identify is optional: on a machine without it the test ends here and
        // passes on the checks above.
        if (identify.isEmpty())
            return;
        const QString path = f.env.path(QStringLiteral("copied.png"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(png);
        file.close();
        QProcess process;
        process.start(identify, { QStringLiteral("-format"), QStringLiteral("%w %h"), path });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(QString::fromLatin1(process.readAllStandardOutput()).trimmed(),
                 QStringLiteral("%1 %2").arg(expected.width()).arg(expected.height()));
    }

    void copyAsPictureWithoutCanvasDoesNothing()
    {
        // The document gets no window controllers and so has no canvas to take a picture from. The
        // picture must be null, and the copy must leave the clipboard without a PNG.
        AppTestEnvironment env;
        auto* document = new MyDocument;
        env.controller()->addDocument(document);
        QGuiApplication::clipboard()->clear();
        QVERIFY(document->pictureOfActiveObjectsContainer().isNull());
        document->copyToClipboard();
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        // An empty clipboard may report no data object at all, which is as good as one without a
        // picture.
        QVERIFY(!mime || !mime->hasFormat(QStringLiteral("image/png")));
    }

    // --- Sheets

    void sheets_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("className");
        QTest::newRow("canvas") << "canvas"
                                << "EditCanvasSheet";
        QTest::newRow("labels sheet") << "editAvailableLabels"
                                      << "EditLabelsSheet";
        QTest::newRow("typography") << "typographySuggestions"
                                    << "TypographySuggestionsSheet";
        QTest::newRow("colours, one used") << "colorSuggestions"
                                           << "ColorSuggestionsSheet";
    }
    void sheets()
    {
        QFETCH(QString, action);
        QFETCH(QString, className);
        Fixture f;
        // The colour suggestions need a colour that is in use. With a rectangle that has no fill,
        // the command would show a message box instead of its sheet.
        auto* fill = new ECFillWithColorFilter(nullptr);
        fill->setColor(QColor(10, 120, 200));
        f.addRect()->addFilter(fill);
        f.settle();
        QVERIFY(ColorSuggestionsSheet::canSuggestColorsForObjectsContainer(f.container));
        QVERIFY(f.perform(action));
        QObject* sheet = nullptr;
        // Looks for the sheet by class name because the data rows hold it as text. A sheet may be
        // a direct child of the document window or sit inside a sheet window of its own, and both
        // are covered.
        for (QObject* child : f.window()->children()) {
            // An open sheet is found through its window.
            if (auto* window = qobject_cast<KTBaseSheetWindow*>(child); window && window->baseSheet())
                child = window->baseSheet();
            if (QLatin1String(child->metaObject()->className()) == className)
                sheet = child;
        }
        QVERIFY2(sheet, qPrintable(className));
        // Each kind of sheet must be tied to the document, artboard or canvas the command was
        // given from, or its edits would go elsewhere.
        if (auto* edit = qobject_cast<EditCanvasSheet*>(sheet)) {
            QCOMPARE(edit->objectsContainer(), f.container);
            QCOMPARE(edit->document(), f.document->document());
            QCOMPARE(edit->documentCanvasView(), f.canvas);
        } else if (auto* labels = qobject_cast<EditLabelsSheet*>(sheet)) {
            QCOMPARE(labels->objectsContainer(), f.container);
            QCOMPARE(labels->document(), f.document->document());
        } else if (auto* typography = qobject_cast<TypographySuggestionsSheet*>(sheet)) {
            QCOMPARE(typography->documentCanvasView(), f.canvas);
            QVERIFY(typography->isOpen());
            typography->close();
        } else if (auto* colours = qobject_cast<ColorSuggestionsSheet*>(sheet)) {
            QCOMPARE(colours->objectsContainer(), f.container);
            QCOMPARE(colours->document(), f.document->document());
        }
        QVERIFY(!f.messageBox());
        // Stand-ins release themselves; a closed sheet is released too.
        QPointer<QObject> guard(sheet);
        if (auto* base = qobject_cast<KTBaseSheet*>(sheet))
            base->close();
        // The guard turns null once the sheet is destroyed. That may need the event loop, so the
        // check waits; a sheet that lives on after closing fails it.
        QTRY_VERIFY(!guard);
    }

    void sheetsOpenOnTheDocumentWindowFromAFloatingPanel()
    {
        // The button that sends the command is in another window. The sheets must still become
        // direct children of the document window and not of the panel.
        Fixture f;
        QWidget panel;
        auto* button = new QPushButton(&panel);
        panel.show();
        f.document->canvas(button);
        f.document->editAvailableLabels(button);
        QVERIFY(f.window()->findChild<EditCanvasSheet*>(QString(), Qt::FindDirectChildrenOnly));
        QVERIFY(f.window()->findChild<EditLabelsSheet*>(QString(), Qt::FindDirectChildrenOnly));
        QVERIFY(!panel.findChild<EditCanvasSheet*>());
    }

    void commandsWithoutWindowDoNothing()
    {
        AppTestEnvironment env;
        auto* document = new MyDocument;
        env.controller()->addDocument(document);
        // Skips the print hint, so that printDocument() further down opens its panel at once with
        // no message box to answer.
        env.defaults()->setValue(QStringLiteral("DoNotShowPrintOptionsHint"), true);
        QAction wireframe;
        // One sender serves the whole list. Its mode matters to setRenderMode alone, which has no
        // canvas to apply it to.
        wireframe.setData(2);
        for (const char* name : { "addNewObjectsContainer",
                                  "deleteObjectsContainer",
                                  "duplicateObjectsContainer",
                                  "toggleSnapping",
                                  "toggleRulers",
                                  "toggleRulerGuides",
                                  "addHorizontalRulerGuide",
                                  "addVerticalRulerGuide",
                                  "setRenderMode",
                                  "canvasCenter",
                                  "canvasZoomIn",
                                  "canvasZoomOut",
                                  "canvasZoom100Percent",
                                  "canvasZoomSizeToFitButNotOver100Percent",
                                  "canvasZoomSizeToFit",
                                  "canvasZoomSizeToFitToNearestLevel",
                                  "canvas",
                                  "editAvailableLabels",
                                  "colorSuggestions",
                                  "typographySuggestions",
                                  "objectTemplates",
                                  "grid",
                                  "labels",
                                  "snapping",
                                  "combine",
                                  "copyToClipboard" }) {
            // The call goes by name and fails when the document has no such method taking a
            // sender, so the loop also notices a command that was renamed or lost.
            QVERIFY2(QMetaObject::invokeMethod(document, name, Q_ARG(QObject*, &wireframe)), name);
        }
        // Printing is the one command that still acts: it opens its panel, here without a window.
        document->printDocument();
        // Cancels the panel too, so that it is not still open when later tests look for one.
        QVERIFY(rejectPrintPanel());
        ECObjectsContainer* container = document->document()->primaryObjectsContainer();
        // Adding an artboard needs no window; nothing else acted without a canvas.
        QCOMPARE(document->document()->objectsContainersCount(), 2);
        // Snapping starts switched on and rulers switched off. The toggle commands ran once each,
        // so one that had acted would show here as the opposite value.
        QVERIFY(container->rulerGuides().isEmpty());
        QVERIFY(container->snappingEnabled());
        QVERIFY(!container->showRulers());
        QVERIFY(document->validateToolbarItem(QStringLiteral("Share")));
        QVERIFY(!document->validateToolbarItem(QStringLiteral("Delete")));
        QVERIFY(!document->validateAction(QStringLiteral("delete"), nullptr));
    }

    void colourSuggestionsWithoutUsedColoursAlert()
    {
        Fixture f;
        // The rectangle has no colour filter, so the artboard uses no colour to build suggestions
        // from. Asking about a null artboard must answer no as well.
        f.addRect();
        QVERIFY(!ColorSuggestionsSheet::canSuggestColorsForObjectsContainer(f.container));
        QVERIFY(!ColorSuggestionsSheet::canSuggestColorsForObjectsContainer(nullptr));
        QVERIFY(f.perform(QStringLiteral("colorSuggestions")));
        QVERIFY(!f.window()->findChild<ColorSuggestionsSheet*>());
        QMessageBox* box = f.messageBox();
        QVERIFY(box);
        // Modal to its own window, so other documents stay usable while the message is shown.
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->text(), localized(QStringLiteral("_ColorSuggestionsSheet_NoSuggestionsPossibleMessage")));
        QCOMPARE(box->informativeText(),
                 localized(QStringLiteral("_ColorSuggestionsSheet_NoSuggestionsPossibleInformative")));
    }

    void labelsRequestAndLayersOpenTheSheets()
    {
        Fixture f;
        QVERIFY(f.window()->editLabelsRequest(f.container));
        auto* sheet = f.window()->findChild<EditLabelsSheet*>();
        QVERIFY(sheet);
        QCOMPARE(sheet->objectsContainer(), f.container);
        QCOMPARE(sheet->document(), f.document->document());
    }

    // --- Popovers

    void popovers_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("edge");
        // Three kinds of sender times five commands give 15 rows. The edge is the popover's
        // preferred edge: 1 from a toolbar button, 3 from another button, except for
        // objectTemplates, which uses 2 there. Menu rows carry -1, which is not compared, because
        // those popovers open at the pointer.
        for (const char* sender : { "menu", "bar button", "toolbar button" }) {
            const bool toolbar = QLatin1String(sender) == QLatin1String("toolbar button");
            const bool menu = QLatin1String(sender) == QLatin1String("menu");
            const int any = menu ? -1 : 3;
            QTest::newRow(qPrintable(QStringLiteral("objectTemplates, %1").arg(QLatin1String(sender))))
                << "objectTemplates" << sender
                << (menu          ? -1
                        : toolbar ? 1
                                  : 2);
            for (const char* action : { "grid", "labels", "snapping", "combine" })
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(action), QLatin1String(sender))))
                    << action << sender << (toolbar ? 1 : any);
        }
    }
    void popovers()
    {
        QFETCH(QString, action);
        QFETCH(QString, sender);
        QFETCH(int, edge);
        Fixture f;
        // The combine popover needs a selected object to make suggestions for; the other commands
        // work with the selection ignored here.
        ECRectObject* rect = f.addRect();
        f.canvas->setSelectedObjects({ rect });
        auto* open = BaseFloatingWidget::create<OpenWidget>();
        open->showAtPoint(QPoint(20, 20), f.window());
        QVERIFY(open->isOpen());
        // A popover may delete itself once it is closed. The guard makes both endings visible, and
        // the check after the command accepts a null guard as well as a closed popover.
        QPointer<OpenWidget> guardOpen(open);

        // The toolbar case is recognised from where the button sits, so the button needs a toolbar
        // as its parent. One is made when the window has none.
        auto* toolbar
            = f.window()->findChild<QToolBar*>() ? f.window()->findChild<QToolBar*>() : new QToolBar(f.window());
        auto* toolButton = new QToolButton(toolbar);
        auto* barButton = new QPushButton(f.window()->centralWidget());
        if (sender == QLatin1String("menu")) {
            QVERIFY(f.perform(action));
        } else {
            // Called directly by name, because the sender has to be a particular button. This goes
            // round perform(), so the undo group is closed by hand afterwards.
            QMetaObject::invokeMethod(
                f.document, action.toLatin1().constData(),
                Q_ARG(QObject*,
                      sender == QLatin1String("toolbar button") ? static_cast<QObject*>(toolButton) : barButton));
            f.settle();
        }
        QVERIFY(!guardOpen || !guardOpen->isOpen());

        // The new popover is first looked for in the list of open ones, leaving out the one opened
        // before. When that gives nothing, the window's children that are not Qt widgets are
        // searched by class name. An open grid popover takes precedence over both.
        QObject* widget = nullptr;
        for (BaseFloatingWidget* opened : BaseFloatingWidget::currentlyOpenWidgets())
            if (opened != guardOpen.data())
                widget = opened;
        for (QObject* child : widget ? QObjectList() : f.window()->children())
            if (QLatin1String(child->metaObject()->className()).endsWith(QLatin1String("Widget"))
                && child != guardOpen.data() && !child->isWidgetType())
                widget = child;
        // The grid popover is a real floating widget: it keeps itself in the open list.
        for (BaseFloatingWidget* shown : BaseFloatingWidget::currentlyOpenWidgets())
            if (qobject_cast<GridConfigurationWidget*>(shown))
                widget = shown;
        QVERIFY(widget);
        const QWidget* anchor = qvariant_cast<QWidget*>(QVariant::fromValue(widget->property("dummy")));
        Q_UNUSED(anchor);
        QWidget* attached = nullptr;
        // No row expects -2, so an edge that was not filled in cannot pass by accident.
        int preferredEdge = -2;
        bool atCursor = false;
        // A real popover: where its arrow points, and a 32-point square around the pointer
        // when it opens at the cursor.
        const auto anchoring = [&](BaseFloatingWidget* w) {
            QVERIFY(w->isOpen() && w->popover());
            attached = w->attachedToView(), preferredEdge = w->popover()->preferredEdge();
            atCursor = w->popover()->positioningRect().size() == QSize(32, 32);
        };
        // The branch depends on what really opened. Each popover must be tied to the current
        // canvas, artboard or selection, and an unknown class fails the test by its name.
        if (auto* w = qobject_cast<ObjectTemplatesWidget*>(widget)) {
            QCOMPARE(w->documentCanvasView(), f.canvas);
            anchoring(w);
        } else if (auto* w = qobject_cast<GridConfigurationWidget*>(widget)) {
            QCOMPARE(w->document(), f.document->document());
            QCOMPARE(w->objectsContainer(), f.container);
            QVERIFY(w->isOpen() && w->popover());
            attached = w->attachedToView(), preferredEdge = w->popover()->preferredEdge();
            atCursor = attached != toolButton && attached != barButton;
            w->close();
        } else if (auto* w = qobject_cast<CanvasLabelsConfigurationWidget*>(widget)) {
            QCOMPARE(w->documentCanvasView(), f.canvas);
            QCOMPARE(w->windowForSheet(), f.window());
            anchoring(w);
        } else if (auto* w = qobject_cast<SnappingConfigurationWidget*>(widget)) {
            QCOMPARE(w->objectsContainer(), f.container);
            anchoring(w);
        } else if (auto* w = qobject_cast<CombinePreviewWidget*>(widget)) {
            QCOMPARE(w->objectToSuggestCombines(), rect);
            anchoring(w);
        } else {
            QFAIL(widget->metaObject()->className());
        }
        // A menu item has no place in the window to point at, so the popover opens at the pointer
        // but still belongs to a view of the document window. From a button it must point at that
        // very button and use the expected edge.
        if (sender == QLatin1String("menu")) {
            QVERIFY(atCursor);
            QVERIFY(attached);
            QCOMPARE(attached->window(), f.window());
        } else {
            QVERIFY(!atCursor);
            QCOMPARE(attached,
                     sender == QLatin1String("toolbar button") ? static_cast<QWidget*>(toolButton) : barButton);
            QCOMPARE(preferredEdge, edge);
        }
    }

    void combineForms_data()
    {
        QTest::addColumn<int>("roots");
        QTest::newRow("nothing selected") << 0;
        QTest::newRow("one: suggestions") << 1;
        QTest::newRow("two: combine") << 2;
        QTest::newRow("three: combine") << 3;
    }
    void combineForms()
    {
        QFETCH(int, roots);
        Fixture f;
        QList<ECBaseObject*> selection;
        // Created first and therefore below the selected object. At (20, 30) it is shifted by 10
        // each way from the one at (30, 40), so the two 40 by 30 rectangles overlap. It stays
        // unselected, and the command has to find it by itself.
        ECRectObject* neighbour = roots == 1 ? f.addRect(QPointF(20, 30)) : nullptr;
        // The steps of 40 equal the rectangles' width, so selected ones touch but do not overlap.
        for (int i = 0; i < roots; ++i)
            selection << f.addRect(QPointF(30 + 40 * i, 40));
        f.canvas->setSelectedObjects(selection);
        QVERIFY(f.perform(QStringLiteral("combine")));
        CombinePreviewWidget* widget = nullptr;
        for (BaseFloatingWidget* opened : BaseFloatingWidget::currentlyOpenWidgets())
            widget = widget ? widget : qobject_cast<CombinePreviewWidget*>(opened);
        // With nothing selected the command still counts as performed, but no popover may open.
        if (roots == 0) {
            QVERIFY(!widget);
            return;
        }
        QVERIFY(widget);
        QCOMPARE(widget->objectsContainer(), f.container);
        QCOMPARE(widget->documentCanvasView(), f.canvas);
        QVERIFY(widget->isOpen());
        if (roots == 1) {
            // The object and its neighbour below; they overlap, so all combine.
            QCOMPARE(widget->objectToSuggestCombines(), selection.first());
            // The selected object comes first and its neighbour second; the order is part of the
            // comparison.
            QCOMPARE(widget->objectsToCombine(), (QList<ECBaseObject*> { selection.first(), neighbour }));
            QCOMPARE(widget->combineSuggestions().size(), 1 + 2 + 2 + 1);
        } else {
            QVERIFY(!widget->objectToSuggestCombines());
            QCOMPARE(widget->objectsToCombine(), selection);
            // Side by side without overlap: add and the subtracts stay, intersections go.
            QCOMPARE(widget->combineSuggestions().size(),
                     1 + roots * (roots - 1) + (roots > 3 ? 1 : (1 << roots) - roots - 1));
        }
        // The list of open popovers is shared by the application, and one left open would be found
        // by the next row.
        BaseFloatingWidget::closeCurrentlyOpenWidgets();
    }

    // --- Artboards

    void artboardCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("before");
        QTest::addColumn<int>("after");
        QTest::newRow("add") << "addNewObjectsContainer" << 1 << 2;
        QTest::newRow("duplicate") << "duplicateObjectsContainer" << 1 << 2;
        QTest::newRow("delete one of two") << "deleteObjectsContainer" << 2 << 1;
    }
    void artboardCommands()
    {
        QFETCH(QString, action);
        QFETCH(int, before);
        QFETCH(int, after);
        Fixture f;
        ECDocument* document = f.document->document();
        f.addRect();
        // Deleting needs a second artboard, since the last one cannot go. Settling keeps this
        // setup out of the step counted below.
        if (before == 2) {
            document->addNewObjectsContainer();
            f.settle();
        }
        QCOMPARE(document->objectsContainersCount(), before);
        const int steps = f.document->undoStack()->count();
        QVERIFY(f.perform(action));
        QCOMPARE(document->objectsContainersCount(), after);
        // However much a command changes, it must be a single undo step, and one with a name for
        // the menu. The undo below has to bring the old count back in one go.
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        QVERIFY(!f.document->undoStack()->undoText().isEmpty());
        QVERIFY(f.canvas->activeObjectsContainer());
        // The copy is the last artboard in the document and must hold the rectangle as well, so an
        // empty new artboard is not enough.
        if (action == QLatin1String("duplicateObjectsContainer"))
            QCOMPARE(document->objectsContainers().last()->objectsCount(), 1);
        QVERIFY(f.perform(QStringLiteral("undo")));
        QCOMPARE(document->objectsContainersCount(), before);
    }

    void lastArtboardIsNeverDeleted()
    {
        Fixture f;
        ECDocument* document = f.document->document();
        // Tries four ways to the same end: the disabled menu item, the responder chain, triggering
        // the item and calling the document directly. None may remove the artboard, and the undo
        // stack must stay empty, so a refused command leaves no step behind.
        f.chain()->validateAll();
        QVERIFY(!f.menuAction(QStringLiteral("deleteObjectsContainer"))->isEnabled());
        QVERIFY(!f.perform(QStringLiteral("deleteObjectsContainer")));
        f.menuAction(QStringLiteral("deleteObjectsContainer"))->trigger();
        f.document->deleteObjectsContainer();
        f.settle();
        QCOMPARE(document->objectsContainersCount(), 1);
        QCOMPARE(f.document->undoStack()->count(), 0);
    }

    void switches_data()
    {
        // The artboard's switches are read through Qt's property system, so the names in the
        // second column have to match its properties.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("property");
        QTest::newRow("snapping") << "toggleSnapping"
                                  << "snappingEnabled";
        QTest::newRow("rulers") << "toggleRulers"
                                << "showRulers";
        QTest::newRow("guides") << "toggleRulerGuides"
                                << "showRulerGuides";
    }
    void switches()
    {
        QFETCH(QString, action);
        QFETCH(QString, property);
        Fixture f;
        QAction* item = f.menuAction(action);
        QVERIFY(item);
        const bool was = f.container->property(property.toLatin1()).toBool();
        // Menu items take their check mark from the artboard when they are validated, so
        // validation runs again after the switch. The switch itself is a document change that undo
        // takes back.
        f.chain()->validateAll();
        QVERIFY(item->isEnabled());
        QVERIFY(item->isCheckable());
        QCOMPARE(item->isChecked(), was);
        QVERIFY(f.perform(action));
        QCOMPARE(f.container->property(property.toLatin1()).toBool(), !was);
        f.chain()->validateAll();
        QCOMPARE(item->isChecked(), !was);
        QVERIFY(f.perform(QStringLiteral("undo")));
        QCOMPARE(f.container->property(property.toLatin1()).toBool(), was);
    }

    // --- Print hint

    void printHint()
    {
        Fixture f;
        const QString key = QStringLiteral("DoNotShowPrintOptionsHint");
        // Dismissed without the box: printing runs, and the hint comes again.
        QVERIFY(f.perform(QStringLiteral("printDocument")));
        QMessageBox* box = f.messageBox();
        QVERIFY(box);
        QCOMPARE(box->text(), localized(QStringLiteral("_MyDocument_PrintOptionsHintMessage")));
        QVERIFY(box->checkBox());
        // While the hint is open the print panel must not be there yet; it may only follow once
        // the hint has been answered.
        QVERIFY(!rejectPrintPanel());
        box->buttons().first()->click();
        // The answer to the box can be handled after the click has returned, so the checks wait
        // for the box to go and the panel to come.
        QTRY_VERIFY(!f.messageBox());
        QTRY_VERIFY(visiblePrintPanel());
        QVERIFY(rejectPrintPanel());
        // Without the tick nothing may be stored, or the hint would not show a second time below.
        QVERIFY(!f.env.defaults()->boolValue(key));
        // Ticked once: stored, printing runs, and no hint afterwards.
        QVERIFY(f.perform(QStringLiteral("printDocument")));
        box = f.messageBox();
        QVERIFY(box);
        box->checkBox()->setChecked(true);
        box->buttons().first()->click();
        QTRY_VERIFY(f.env.defaults()->boolValue(key));
        QTRY_VERIFY(visiblePrintPanel());
        QVERIFY(rejectPrintPanel());
        // Third time: the stored setting makes printing open its panel directly, with no wait for
        // an answer in between.
        QVERIFY(f.perform(QStringLiteral("printDocument")));
        QVERIFY(!f.messageBox());
        QVERIFY(rejectPrintPanel());
    }

    // --- Validation

    void menuValidation_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("enabled");
        // The state "nothing" means nothing selected, but the artboard does hold an object; that
        // is why selectAll is enabled there and disabled for "empty artboard". The states are
        // built by arrange().
        const QList<std::tuple<const char*, const char*, bool>> rows = {
            { "nothing", "delete", false },
            { "one rect", "delete", true },
            { "nothing", "copy", false },
            { "one rect", "cut", true },
            { "nothing", "deselectAll", false },
            { "one rect", "deselectAll", true },
            { "nothing", "selectAll", true },
            { "empty artboard", "selectAll", false },
            { "nothing", "duplicate", true },
            { "background", "duplicate", false },
            { "one rect", "duplicate", true },
            { "nothing", "addGroup", false },
            { "two rects", "addGroup", true },
            { "one rect", "ungroup", false },
            { "group", "ungroup", true },
            { "nothing", "copyFilters", false },
            { "one rect", "copyFilters", false },
            { "filtered rect", "copyFilters", true },
            { "filtered rect", "saveFiltersAsPreset", true },
            { "two filtered", "copyFilters", false },
            { "two filtered", "clearAllFilters", true },
            { "one rect", "clearAllFilters", false },
            { "nothing", "mirrorHorizontal", false },
            { "one rect", "mirrorVertical", true },
            { "nothing", "bringToFront", false },
            { "nothing", "deleteObjectsContainer", false },
            { "two artboards", "deleteObjectsContainer", true },
            { "nothing", "duplicateObjectsContainer", true },
            { "nothing", "canvasZoomIn", true },
            { "nothing", "canvasZoomSizeToFit", true },
            { "nothing", "focus", false },
            { "nothing", "addBackground", true },
            { "nothing", "convertToPath", false },
            { "one rect", "convertToPath", true },
            { "nothing", "combine", true },
            { "nothing", "export", true },
        };
        for (const auto& [state, action, enabled] : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(state), QLatin1String(action))))
                << state << action << enabled;
    }
    void menuValidation()
    {
        QFETCH(QString, state);
        QFETCH(QString, action);
        QFETCH(bool, enabled);
        Fixture f;
        arrange(f, state);
        QAction* item = f.menuAction(action);
        QVERIFY2(item, qPrintable(action));
        // The answer of validate() and the state it leaves on the menu item must agree, since the
        // user sees only the latter.
        QCOMPARE(f.chain()->validate(item), enabled);
        QCOMPARE(item->isEnabled(), enabled);
    }

    void toolbarValidation_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("enabled");
        // The toolbar follows rules of its own, so these rows must not be copied from the menu's.
        // With nothing selected, duplicate is enabled in the menu but Duplicate is not in the
        // toolbar, and with a background in the selection it is the other way round.
        const QList<std::tuple<const char*, const char*, bool>> rows = {
            { "nothing", "Delete", false },      { "one rect", "Delete", true },
            { "nothing", "Duplicate", false },   { "direct artboard", "Duplicate", true },
            { "background", "Duplicate", true }, { "nothing", "Focus", false },
            { "nothing", "Combine", false },     { "two rects", "Combine", false },
            { "nothing", "Align", false },       { "two rects", "Align", true },
            { "nothing", "Distribute", false },  { "three rects", "Distribute", true },
            { "empty artboard", "Undo", false }, { "one rect", "Undo", true },
            { "nothing", "Redo", false },        { "nothing", "Share", true },
        };
        for (const auto& [state, identifier, enabled] : rows)
            QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(state), QLatin1String(identifier))))
                << state << identifier << enabled;
    }
    void toolbarValidation()
    {
        QFETCH(QString, state);
        QFETCH(QString, identifier);
        QFETCH(bool, enabled);
        Fixture f;
        arrange(f, state);
        QCOMPARE(f.document->validateToolbarItem(identifier), enabled);
    }

    void focusMenuAndToolbarDiffer()
    {
        Fixture f;
        ECRectObject* rect = f.addRect();
        f.addRect(QPointF(120, 80));
        f.canvas->setSelectedObjects({ rect });
        // The canvas decides whether focus mode is available for an object. When it is not, the
        // test is skipped rather than failed.
        if (!f.canvas->canEnterFocusModeForObjects({ rect }))
            QSKIP("focus mode is not offered for a rectangle");
        QVERIFY(f.chain()->validate(f.menuAction(QStringLiteral("focus"))));
        QVERIFY(f.document->validateToolbarItem(QStringLiteral("Focus")));
        QVERIFY(f.perform(QStringLiteral("focus")));
        QVERIFY(f.canvas->isInFocusMode());
        // With the selection gone there is nothing left to focus on, so what the menu item can
        // still do is leave the mode.
        f.canvas->setSelectedObjects({});
        // The menu item can leave focus mode; the toolbar item only enters it.
        QVERIFY(f.chain()->validate(f.menuAction(QStringLiteral("focus"))));
        QVERIFY(!f.document->validateToolbarItem(QStringLiteral("Focus")));
        QVERIFY(!f.chain()->validate(f.menuAction(QStringLiteral("addBackground"))));
    }

    void undoToolbarItemsDuringOpenGroup()
    {
        Fixture f;
        f.addRect();
        f.addRect(QPointF(100, 100));
        // Undoing one of the two steps leaves one to undo and one to redo, so both toolbar items
        // start out enabled and the open group has something to switch off.
        QVERIFY(f.perform(QStringLiteral("undo")));
        QVERIFY(f.document->validateToolbarItem(QStringLiteral("Undo")));
        QVERIFY(f.document->validateToolbarItem(QStringLiteral("Redo")));
        ECUndo::beginGroup(f.document->undoStack(), QStringLiteral("Drag"));
        QVERIFY(!f.document->validateToolbarItem(QStringLiteral("Undo")));
        QVERIFY(!f.document->validateToolbarItem(QStringLiteral("Redo")));
        // The group closes without any change in it, and Redo must come back. A command pushed
        // here would have thrown the undone step away, as QUndoStack does on each push.
        ECUndo::endGroup(f.document->undoStack());
        QVERIFY(f.document->validateToolbarItem(QStringLiteral("Redo")));
    }

    void shortcutObeysValidation()
    {
        Fixture f;
        auto* background = new ECBackgroundObject(f.container);
        f.container->addNewlyCreatedObject(background);
        f.settle();
        // A selected background rules out duplicating, so Ctrl+D must have no effect at all. The
        // artboards are counted too, in case the key copies the artboard in place of the object.
        f.canvas->setSelectedObjects({ background });
        const int objects = f.container->objectsCount();
        const int artboards = f.document->document()->objectsContainersCount();
        QApplication::setActiveWindow(f.window());
        // Shortcuts reach a window only while it is active, so without this wait the key could be
        // lost and the first half would pass for the wrong reason.
        QVERIFY(QTest::qWaitForWindowActive(f.window()));
        f.canvas->setFocus();
        QTest::keyClick(f.canvas, Qt::Key_D, Qt::ControlModifier);
        f.settle();
        QCOMPARE(f.container->objectsCount(), objects);
        QCOMPARE(f.document->document()->objectsContainersCount(), artboards);
        QVERIFY(!f.menuAction(QStringLiteral("duplicate"))->isEnabled());
        // The same key with a shape selected does duplicate: the key reaches the command.
        f.canvas->setSelectedObjects({ f.addRect() });
        // The item was disabled a moment ago and the test does not validate it again itself, so
        // the key press has to work with the new selection.
        QTest::keyClick(f.canvas, Qt::Key_D, Qt::ControlModifier);
        f.settle();
        // One object more from addRect() and one from the duplicate.
        QCOMPARE(f.container->objectsCount(), objects + 2);
    }

    void menuBarOrderAndItems()
    {
        Fixture f;
        QStringList titles;
        for (QAction* menu : f.window()->menuBar()->actions())
            titles << menu->text();
        // The order counts as well as the titles, because the two lists are compared item by item.
        const QStringList expected
            = { localized(QStringLiteral("_Menu_File")),     localized(QStringLiteral("_Menu_Edit")),
                localized(QStringLiteral("_Menu_Insert")),   localized(QStringLiteral("_Menu_Arrange")),
                localized(QStringLiteral("_Menu_Artboard")), localized(QStringLiteral("_Menu_View")),
                localized(QStringLiteral("_Menu_Help")) };
        QCOMPARE(titles, expected);
        for (const char* name : { "printDocument",
                                  "copyToClipboard",
                                  "objectTemplates",
                                  "combine",
                                  "canvas",
                                  "addNewObjectsContainer",
                                  "duplicateObjectsContainer",
                                  "deleteObjectsContainer",
                                  "addHorizontalRulerGuide",
                                  "addVerticalRulerGuide",
                                  "editAvailableLabels",
                                  "labels",
                                  "grid",
                                  "snapping",
                                  "colorSuggestions",
                                  "typographySuggestions",
                                  "toggleRulers",
                                  "toggleRulerGuides",
                                  "toggleSnapping",
                                  "canvasZoomIn",
                                  "canvasZoomOut",
                                  "canvasZoom100Percent",
                                  "canvasZoomSizeToFit",
                                  "canvasZoomSizeToFitButNotOver100Percent",
                                  "canvasZoomSizeToFitToNearestLevel",
                                  "canvasCenter" }) {
            QAction* item = f.menuAction(QLatin1String(name));
            QVERIFY2(item, name);
            // Keys in the string tables start with an underscore, so such a text means that the
            // title was not found there.
            QVERIFY2(!item->text().startsWith(QLatin1Char('_')), name);
            // A menu item whose name the document does not answer to could not do anything when
            // chosen.
            QVERIFY2(f.document->respondsToAction(QLatin1String(name)), name);
        }
        QCOMPARE(f.menuAction(QStringLiteral("printDocument"))->shortcut(), QKeySequence(QKeySequence::Print));
        QCOMPARE(f.menuAction(QStringLiteral("toggleRulers"))->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    }

private:
    // Builds the situation a row names. A name without a branch, such as "nothing", gets the spare
    // rectangle and no selection, so a misspelt state is not reported but acts like "nothing".
    static void arrange(Fixture& f, const QString& state)
    {
        QList<ECBaseObject*> selection;
        const auto filtered = [&f](const QPointF& at) {
            ECRectObject* rect = f.addRect(at);
            auto* fill = new ECFillWithColorFilter(nullptr);
            fill->setColor(Qt::red);
            rect->addFilter(fill);
            return rect;
        };
        // Leaves before anything is added, so the undo stack is still empty too; the Undo row of
        // the toolbar depends on that.
        if (state == QLatin1String("empty artboard")) {
            return;
        }
        // Stays unselected and gives the states below something on the artboard beyond the
        // selection.
        ECRectObject* spare = f.addRect(QPointF(300, 200));
        Q_UNUSED(spare);
        if (state == QLatin1String("one rect")) {
            selection << f.addRect();
        } else if (state == QLatin1String("two rects")) {
            selection << f.addRect() << f.addRect(QPointF(150, 90));
        } else if (state == QLatin1String("three rects")) {
            selection << f.addRect() << f.addRect(QPointF(150, 90)) << f.addRect(QPointF(250, 40));
        } else if (state == QLatin1String("filtered rect")) {
            selection << filtered(QPointF(60, 60));
        } else if (state == QLatin1String("two filtered")) {
            selection << filtered(QPointF(60, 60)) << filtered(QPointF(160, 60));
        } else if (state == QLatin1String("background")) {
            auto* background = new ECBackgroundObject(f.container);
            f.container->addNewlyCreatedObject(background);
            // The background is selected together with an ordinary rectangle, so commands have to
            // cope with a mixed selection.
            selection << background << f.addRect();
        } else if (state == QLatin1String("group")) {
            // What gets selected is the result of grouping and not the two rectangles that went
            // into it; ungroup needs the group itself.
            const QList<ECBaseObject*> made
                = MyDocument::groupObjects({ f.addRect(), f.addRect(QPointF(150, 90)) }, f.canvas);
            selection << made;
        } else if (state == QLatin1String("two artboards")) {
            f.document->document()->addNewObjectsContainer();
        } else if (state == QLatin1String("direct artboard")) {
            f.canvas->setDirectlySelectedObjectsContainer(f.container, true);
        }
        f.settle();
        // States without a selection leave the canvas as it is, which lets "direct artboard" keep
        // the artboard it has just selected.
        if (!selection.isEmpty())
            f.canvas->setSelectedObjects(selection);
    }
};

QTEST_MAIN(TestViewActions)
#include "tst_viewactions.moc"
