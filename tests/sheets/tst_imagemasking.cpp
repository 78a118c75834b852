// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BaseFloatingWidget.h"
#include "core/export/ECExportRendering.h"
#include "core/imaging/ECImageSegmentationMaskGenerator.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/WindowState.h"
#include "sheets/ImageMaskingSheet.h"
#include "sheets/ImageMaskingSheetImageView.h"
#include "sheets/ImageMaskingSheetWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QPainter>
#include <QProcess>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <cmath>

namespace {

// Records the calls the sheet, the canvas and the widgets make.
class RecordingGenerator : public ECImageSegmentationMaskGenerator {
public:
    // The sheet is shown this plain grey image and not the fixture's photo, so the tests choose
    // the size their coordinates refer to. The cast gives the null argument the type QObject*.
    explicit RecordingGenerator(QSize size)
        : ECImageSegmentationMaskGenerator(static_cast<QObject*>(nullptr))
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::gray);
        m_image = std::make_shared<const ECImageDescriptor>(image);
    }
    QStringList calls;
    QList<QPointF> lastPoints;
    bool preview = false;

    // Calls the completion before returning, so nothing has to be waited for with this generator.
    // An empty std::function would throw when called, hence the test.
    void startWithCompletionBlock(std::function<void()> completion) override
    {
        calls << "start";
        if (completion)
            completion();
    }
    std::shared_ptr<const ECImageDescriptor> imageDescriptor() const override { return m_image; }
    std::shared_ptr<const ECImageDescriptor> previewMaskDifferenceMask() const override { return nullptr; }
    void startManipulatingMaskBytes() override { calls << "startManipulating"; }
    void doneManipulatingMaskBytes(bool discard) override
    {
        // The flag is printed as a number, so a stroke that is kept reads doneManipulating(0).
        calls << QStringLiteral("doneManipulating(%1)").arg(discard);
    }
    // Radius and level go into the log, while the points are kept apart in lastPoints. Each label
    // or shape call overwrites them, and brush calls leave them as they are.
    void addLabelsAtPointsToMask(const QList<QPointF>& points, int radius, int level) override
    {
        lastPoints = points;
        calls << QStringLiteral("addLabels(%1,%2)").arg(radius).arg(level);
    }
    void removeLabelsAtPointsFromMask(const QList<QPointF>& points, int radius, int level) override
    {
        lastPoints = points;
        calls << QStringLiteral("removeLabels(%1,%2)").arg(radius).arg(level);
    }
    void brushWithTargetPointFromPoint(const QPointF&, const QPointF&, int radius, bool transparent) override
    {
        calls << QStringLiteral("brush(%1,%2)").arg(radius).arg(transparent);
    }
    void createShapeWithPoints(const QList<QPointF>& points, int type, int mode) override
    {
        lastPoints = points;
        calls << QStringLiteral("createShape(%1,%2)").arg(type).arg(mode);
    }
    // The flag has to follow the calls for starting and ending a preview, because
    // isInPreviewMode() answers from it.
    void startPreviewMode() override
    {
        preview = true;
        calls << "startPreviewMode";
    }
    bool isInPreviewMode() const override { return preview; }
    void resetMaskBytesToStartOfPreviewMode() override { calls << "resetToStartOfPreview"; }
    void selectSimilarColorsWithThreshold(double threshold) override
    {
        calls << QStringLiteral("similar(%1)").arg(threshold);
    }
    void expandMaskByPixels(int pixels) override { calls << QStringLiteral("expand(%1)").arg(pixels); }
    void contractMaskByPixels(int pixels) override { calls << QStringLiteral("contract(%1)").arg(pixels); }
    void discardLastUndoStep() override { calls << "discardLastUndoStep"; }
    void doneWithPreviewModeAndKeepChanges(bool keep) override
    {
        preview = false;
        calls << QStringLiteral("donePreview(%1)").arg(keep);
    }
    // Leaves out the start made while opening, so a test can list just the calls caused by its own
    // actions without clearing the log first.
    QStringList generatorCalls() const
    {
        QStringList out;
        for (const QString& call : calls)
            if (call != "start")
                out << call;
        return out;
    }

private:
    std::shared_ptr<const ECImageDescriptor> m_image;
};

struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

// Gives the real generator a shape with an edge to find. At 200 × 150 the ellipse has its centre
// at (70, 90), with radii of 40 and 37.5; the wand test of the prepared sheet clicks that centre.
QImage photo(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(200, 220, 240));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(60, 140, 60));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(width * 0.35, height * 0.6), width * 0.2, height * 0.25);
    return image;
}

// A document window with one image object, fresh user defaults and an active window.
struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    DocumentPtr document;
    ECImageObject* image = nullptr;
    std::unique_ptr<QWidget> window;

    Fixture()
    {
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(400, 300));
        image = new ECImageObject(container);
        image->setImageRefFromPlatformImage(photo(200, 150));
        // The position is the image's centre: 200 - 100 = 100 and 150 - 75 = 75 give the top left
        // corner used by the export test.
        image->setPosition(QPointF(200, 150));
        container->addObject(image);
        // Ends the group opened by the setup, so later changes form steps of their own. The stack
        // is not cleared, so tests that count steps compare with the number at their start.
        ECUndo::closeImplicitGroup(document->undoManager());
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        window->show();
        QWidget* active = window.get();
        setActiveWindowProvider([active] { return active; });
    }
    // Also runs when a failed check returns early from a test, so it must cope with a sheet or
    // floating widget that is still open. Widgets go first, then the window, then the deletions
    // still queued, and the document they may refer to last.
    ~Fixture()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        setActiveWindowProvider({});
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document.reset();
        // The global pointer must not outlast the defaults object, which is freed as soon as this
        // body ends.
        UserDefaults::setStandard(nullptr);
    }

    // An open sheet on a recording generator (or the real one when size is empty).
    ImageMaskingSheet* open(RecordingGenerator** fake = nullptr, QSize size = QSize(1000, 800))
    {
        // The fake argument alone decides. If it is null, no recording generator is made, the
        // sheet gets a null pointer and size goes unused.
        RecordingGenerator* generator = fake ? new RecordingGenerator(size) : nullptr;
        if (fake)
            *fake = generator;
        auto* sheet = KTBaseSheet::create<ImageMaskingSheet>(image, generator);
        sheet->openAsSheetModalForWindow(window.get());
        return sheet;
    }
};

// Delivers the event directly, so the calls it causes are in the log when this returns.
void send(QWidget* view, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers modifiers = {})
{
    // Qt reports the buttons still held after the event, so a release has none. A move with no
    // button is plain hovering.
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::MouseButtons() : Qt::MouseButtons(button);
    if (type == QEvent::MouseMove && button == Qt::NoButton)
        buttons = {};
    // A move is not caused by a button, so its own button is none even while one is held down.
    QMouseEvent event(type, pos, view->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      modifiers);
    QApplication::sendEvent(view, &event);
}

// Sends a press, a single move and a release. The move is sent even if both points are equal, so a
// Control-click in the tests includes a move without distance.
void drag(QWidget* view, QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton,
          Qt::KeyboardModifiers modifiers = {})
{
    send(view, QEvent::MouseButtonPress, from, button, modifiers);
    QMouseEvent move(QEvent::MouseMove, to, view->mapToGlobal(to), Qt::NoButton, button, modifiers);
    QApplication::sendEvent(view, &move);
    send(view, QEvent::MouseButtonRelease, to, button, modifiers);
}

// Copies just the pixels of each row, because QImage pads rows to a multiple of four bytes and the
// padding could differ between equal images. The image must use one byte per pixel; a null image
// gives an empty array.
QByteArray bytesOf(const QImage& grey)
{
    QByteArray bytes;
    for (int y = 0; y < grey.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(grey.constScanLine(y)), grey.width());
    return bytes;
}

} // namespace

// A recording generator shows which calls a gesture makes, and the real one shows what ends up in
// the mask and the document. Each test has its own fixture, so stored settings reach another sheet
// only within the same test.
class TestImageMasking : public QObject {
    Q_OBJECT
private slots:
    void defaultsAreAppliedAndClamped_data()
    {
        QTest::addColumn<QVariantMap>("stored");
        QTest::addColumn<int>("tool");
        QTest::addColumn<double>("wandRadius");
        QTest::addColumn<bool>("wandHides");
        QTest::addColumn<int>("level");
        QTest::addColumn<double>("brushRadius");
        QTest::addColumn<bool>("brushHides");
        QTest::newRow("empty") << QVariantMap() << 0 << 20.0 << true << 1 << 20.0 << true;
        // All six values are legal and differ from the defaults in the row above, so a setting
        // that is not read cannot go unnoticed.
        QTest::newRow("stored") << QVariantMap { { ImageMaskingSheet::ToolKey, 3 },
                                                 { ImageMaskingSheet::MagicWandRadiusKey, 35.5 },
                                                 { ImageMaskingSheet::MagicWandShouldMakeTransparentKey, false },
                                                 { ImageMaskingSheet::MagicWandDetailLevelKey, 2 },
                                                 { ImageMaskingSheet::BrushRadiusKey, 12.0 },
                                                 { ImageMaskingSheet::BrushShouldMakeTransparentKey, false } }
                                << 3 << 35.5 << false << 2 << 12.0 << false;
        // An unknown tool falls back to 0 and a radius that is not a number to 20. Numbers outside
        // a range move to its nearest end: level 9 becomes 2 and brush radius 0.2 becomes 1. The
        // two hide flags are not stored and stay true.
        QTest::newRow("bad") << QVariantMap { { ImageMaskingSheet::ToolKey, 7 },
                                              { ImageMaskingSheet::MagicWandRadiusKey, qQNaN() },
                                              { ImageMaskingSheet::MagicWandDetailLevelKey, 9 },
                                              { ImageMaskingSheet::BrushRadiusKey, 0.2 } }
                             << 0 << 20.0 << true << 2 << 1.0 << true;
        // The wand radius stops at 500 and the level at 0. Minus infinity is not moved to the
        // lower end 1 but replaced by the default 20, as with a value that is not a number.
        QTest::newRow("out of range") << QVariantMap { { ImageMaskingSheet::ToolKey, -1 },
                                                       { ImageMaskingSheet::MagicWandRadiusKey, 9000.0 },
                                                       { ImageMaskingSheet::MagicWandDetailLevelKey, -4 },
                                                       { ImageMaskingSheet::BrushRadiusKey, -qInf() } }
                                      << 0 << 500.0 << true << 0 << 20.0 << true;
    }
    void defaultsAreAppliedAndClamped()
    {
        QFETCH(QVariantMap, stored);
        QFETCH(int, tool);
        QFETCH(double, wandRadius);
        QFETCH(bool, wandHides);
        QFETCH(int, level);
        QFETCH(double, brushRadius);
        QFETCH(bool, brushHides);
        Fixture f;
        // The values must be stored before the sheet opens, as that is when it takes them over.
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            f.defaults->setValue(it.key(), it.value());
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        QCOMPARE(sheet->currentTool(), tool);
        QCOMPARE(sheet->magicWandRadius(), wandRadius);
        QCOMPARE(sheet->magicWandShouldMakeTransparent(), wandHides);
        QCOMPARE(int(sheet->magicWandDetailLevel()), level);
        QCOMPARE(sheet->brushRadius(), brushRadius);
        QCOMPARE(sheet->brushShouldMakeTransparent(), brushHides);
        // Written back clamped, and shown by the controls.
        QCOMPARE(f.defaults->intValue(ImageMaskingSheet::ToolKey), tool);
        QCOMPARE(f.defaults->doubleValue(ImageMaskingSheet::MagicWandRadiusKey), wandRadius);
        QCOMPARE(f.defaults->intValue(ImageMaskingSheet::MagicWandDetailLevelKey), level);
        QCOMPARE(f.defaults->doubleValue(ImageMaskingSheet::BrushRadiusKey), brushRadius);
        QCOMPARE(sheet->currentToolSegmentedControl()->checkedId(), tool);
        // The slider runs against the level: level 2 sits at position 0 and level 0 at position 2.
        QCOMPARE(sheet->magicWandDetailLevelSlider()->value(), 2 - level);
        // Button 0 stands for hiding and button 1 for showing.
        QCOMPARE(sheet->magicWandModeSegmentedControl()->checkedId(), wandHides ? 0 : 1);
        // Only the current tool's settings show.
        QCOMPARE(sheet->magicWandToolLeftConfigurationView()->isVisibleTo(sheet->contentView()), tool == 0);
        // No row ends up with tool 1, so the brush settings must be hidden each time here. The
        // test of reopening covers the case where they show.
        QCOMPARE(sheet->brushToolRightConfigurationView()->isVisibleTo(sheet->contentView()), tool == 1);
        sheet->close();
    }

    void settingsSurviveReopening()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        sheet->setCurrentTool(1);
        // 42.25 has an exact binary form, so it still compares equal after being stored and read,
        // even if it passes through a float.
        sheet->setBrushRadius(42.25);
        sheet->setBrushShouldMakeTransparent(false);
        // The detail slider at its maximum is the coarsest level.
        sheet->magicWandDetailLevelSlider()->setValue(sheet->magicWandDetailLevelSlider()->maximum());
        QCOMPARE(int(sheet->magicWandDetailLevel()), 0);
        sheet->close();
        // This is a new sheet with a new generator, so the settings can only have come through the
        // user defaults. The pointer to the first generator is overwritten.
        ImageMaskingSheet* again = f.open(&fake);
        QCOMPARE(again->currentTool(), 1);
        QCOMPARE(again->brushRadius(), 42.25);
        QVERIFY(!again->brushShouldMakeTransparent());
        QCOMPARE(int(again->magicWandDetailLevel()), 0);
        QVERIFY(again->brushToolLeftConfigurationView()->isVisibleTo(again->contentView()));
        QVERIFY(!again->magicWandToolRightConfigurationView()->isVisibleTo(again->contentView()));
        again->close();
    }

    void zoomMenu()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        QComboBox* menu = sheet->zoomPopupButton();
        // The item with the data 0 stands for zoom to fit, which is what a new sheet uses.
        QCOMPARE(menu->currentData().toInt(), 0);
        view->setAlwaysZoomToFit(false);
        // 1.374 lies between the presets 1.0 and 1.5, so the menu needs an extra item for it, set
        // off by a separator.
        view->setZoomFactor(1.374);
        QCOMPARE(menu->currentText(), QStringLiteral("137 %"));
        QCOMPARE(menu->currentData().toInt(), ImageMaskingSheet::CustomZoomTag);
        QVERIFY(menu->findData(ImageMaskingSheet::SeparatorTag) >= 0);
        // Zoom in and out pick the neighbouring presets.
        QVERIFY(sheet->updateZoomForZoomButton(true));
        QCOMPARE(view->zoomFactor(), 1.5);
        QCOMPARE(menu->currentData().toInt(), 150);
        // findData() returns -1 for a missing item. Once the zoom matches a preset, the extra item
        // has to be gone, or the menu would keep a stale percentage.
        QCOMPARE(menu->findData(ImageMaskingSheet::CustomZoomTag), -1);
        view->setZoomFactor(1.374);
        QVERIFY(sheet->updateZoomForZoomButton(false));
        QCOMPARE(view->zoomFactor(), 1.0);
        // Fit removes the custom item.
        view->setZoomFactor(1.374);
        // Choosing the item in code does not stand for a choice by the user, so the handler is
        // called by hand.
        menu->setCurrentIndex(menu->findData(0));
        sheet->zoomPopupButtonDidChange();
        QVERIFY(view->alwaysZoomToFit());
        QCOMPARE(menu->currentData().toInt(), 0);
        QCOMPARE(menu->findData(ImageMaskingSheet::CustomZoomTag), -1);
        QCOMPARE(menu->findData(ImageMaskingSheet::SeparatorTag), -1);
        // Below the smallest preset: a beep and no change.
        view->setAlwaysZoomToFit(false);
        view->setZoomFactor(0.25);
        QVERIFY(!sheet->updateZoomForZoomButton(false));
        QCOMPARE(view->zoomFactor(), 0.25);
        // 20 is the upper end of the zoom range and 0.25 the lower. At either end the return value
        // is false for a step further out.
        view->setZoomFactor(20.0);
        QVERIFY(!sheet->updateZoomForZoomButton(true));
        sheet->close();
    }

    // Covers the corners, the middle and a fractional point that is not symmetrical, so swapped or
    // flipped axes would show. Each point is tried with the fitted zoom and with a fixed one.
    void pointConversion_data()
    {
        QTest::addColumn<double>("zoom"); // 0 = fit
        QTest::addColumn<QPointF>("imagePoint");
        for (double zoom : { 0.0, 2.0 }) {
            const QByteArray name = zoom == 0 ? "fit" : "200 %";
            QTest::newRow(name + " origin") << zoom << QPointF(0, 0);
            QTest::newRow(name + " centre") << zoom << QPointF(500, 400);
            QTest::newRow(name + " far corner") << zoom << QPointF(1000, 800);
            QTest::newRow(name + " pixel") << zoom << QPointF(17.5, 733.5);
        }
    }
    void pointConversion()
    {
        QFETCH(double, zoom);
        QFETCH(QPointF, imagePoint);
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        // The visible size is the viewport's, not the view's, as the view may be larger and scroll
        // inside it.
        const QSize visible = sheet->scrollView()->viewport()->size();
        if (zoom > 0) {
            view->setAlwaysZoomToFit(false);
            view->setZoomFactor(zoom);
        } else {
            // Fit: the image with a 16-point margin in the smaller direction, centred.
            const double fit = std::min((visible.width() - 32.0) / 1000, (visible.height() - 32.0) / 800);
            // The smaller ratio wins so that the image fits both ways. A viewport of 832 × 632
            // would give 800 / 1000 = 0.75 + 0.05 = 0.8 across and 600 / 800 = 0.75 down, hence
            // 0.75.
            QCOMPARE(view->zoomFactor(), fit);
            // From here on zoom holds the real factor in both cases, so the checks below need no
            // branch.
            zoom = fit;
        }
        const QRectF r = view->rectForImage();
        QCOMPARE(r.size(), QSizeF(1000 * zoom, 800 * zoom));
        QVERIFY(std::abs(r.center().x() - view->width() / 2.0) < 1e-9);
        // An image taller than the view would get a negative offset from centring alone, so the
        // top is held at 16 or more.
        QVERIFY(std::abs(r.top() - std::max(16.0, (view->height() - r.height()) / 2)) < 1e-9);
        // Top-left image coordinates: no flip.
        const QPointF inView = r.topLeft() + imagePoint * zoom;
        const QPointF back = view->pointInViewToPointInImage(inView);
        // The conversion multiplies and divides by the zoom, so it is compared with a small
        // tolerance and not for equality.
        QVERIFY2(std::abs(back.x() - imagePoint.x()) < 1e-6 && std::abs(back.y() - imagePoint.y()) < 1e-6,
                 qPrintable(QStringLiteral("%1,%2").arg(back.x()).arg(back.y())));
        QCOMPARE(view->scalingOfImage(), zoom);
        sheet->close();
    }

    void controlWheelZoomsAroundTheCursor()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        view->setAlwaysZoomToFit(false);
        view->setZoomFactor(2.0);
        QScrollArea* scroll = sheet->scrollView();
        // Start away from the ends of the scroll bars, so the view can move either way to keep the
        // image point under the cursor.
        scroll->horizontalScrollBar()->setValue(420);
        scroll->verticalScrollBar()->setValue(390);
        // Takes a point in the viewport and converts it anew for each event, because scrolling and
        // zooming move the view beneath a cursor that stays still.
        auto wheel = [&](QPointF viewportPoint, int delta, Qt::ScrollPhase phase, Qt::KeyboardModifiers modifiers) {
            const QPointF pos = view->mapFrom(scroll->viewport(), viewportPoint.toPoint());
            QWheelEvent event(pos, view->mapToGlobal(pos), QPoint(), QPoint(0, delta), Qt::NoButton, modifiers, phase,
                              false);
            QApplication::sendEvent(view, &event);
        };
        const QPointF cursor(300, 200);
        // Remember which image point is under the cursor before zooming; afterwards the same point
        // must be found there.
        const QPointF imagePoint = view->pointInViewToPointInImage(view->mapFrom(scroll->viewport(), cursor.toPoint()));
        sheet->setCurrentTool(0);
        // A hover move first gives the view a pointer position and shows the wand circle, which
        // the check after the wheel needs.
        send(view, QEvent::MouseMove, view->mapFrom(scroll->viewport(), cursor.toPoint()), Qt::NoButton);
        wheel(cursor, 120, Qt::NoScrollPhase, Qt::ControlModifier);
        // The wand circle stays on the pointer.
        const QPointF circle = view->mapTo(scroll->viewport(), view->toolLayerFrame().center());
        QVERIFY2(std::abs(circle.x() - cursor.x()) <= 1 && std::abs(circle.y() - cursor.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(circle.x()).arg(circle.y())));
        // One wheel notch is a delta of 120 and takes the zoom from 2.0 to 2.2, which the menu
        // shows as a custom value.
        QVERIFY(std::abs(view->zoomFactor() - 2.2) < 1e-6);
        QVERIFY(!view->alwaysZoomToFit());
        const QPointF after = view->mapTo(scroll->viewport(), view->pointInImageToPointInView(imagePoint));
        // Scroll bars hold whole pixels, so the point may be off by up to one.
        QVERIFY2(std::abs(after.x() - cursor.x()) <= 1 && std::abs(after.y() - cursor.y()) <= 1,
                 qPrintable(QStringLiteral("%1,%2").arg(after.x()).arg(after.y())));
        QCOMPARE(sheet->zoomPopupButton()->currentText(), QStringLiteral("220 %"));
        // Momentum and plain scrolling do not zoom.
        const double zoom = view->zoomFactor();
        // Scrolling that runs on by itself is ignored even with Control held, so a flick does not
        // turn into zooming when the key is pressed late.
        wheel(cursor, 240, Qt::ScrollMomentum, Qt::ControlModifier);
        wheel(cursor, 240, Qt::NoScrollPhase, Qt::NoModifier);
        QCOMPARE(view->zoomFactor(), zoom);
        // Clamped both ways.
        wheel(cursor, 120 * 80, Qt::NoScrollPhase, Qt::ControlModifier);
        QCOMPARE(view->zoomFactor(), 20.0);
        // 80 notches up and 120 down are far more than the range needs, so each ends exactly on a
        // limit.
        wheel(cursor, -120 * 120, Qt::NoScrollPhase, Qt::ControlModifier);
        QCOMPARE(view->zoomFactor(), 0.25);
        // In an inactive window the wheel scrolls instead.
        setActiveWindowProvider([] { return nullptr; });
        // At the lower limit a notch upwards would change the factor if it were taken as a zoom,
        // so an unchanged value proves that it was not.
        wheel(cursor, 120, Qt::NoScrollPhase, Qt::ControlModifier);
        QCOMPARE(view->zoomFactor(), 0.25);
        sheet->close();
    }

    void wandAndRadiusDrag()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        sheet->setCurrentTool(0);
        // The fraction is chosen to show two conversions: the generator is given the whole number
        // 12, while the sheet keeps the radius as a float.
        sheet->setMagicWandRadius(12.7);
        sheet->setMagicWandDetailLevel(2);
        const QPointF p = view->rectForImage().center();
        // The right button inverts the hide mode.
        send(view, QEvent::MouseButtonPress, p, Qt::RightButton);
        send(view, QEvent::MouseButtonRelease, p, Qt::RightButton);
        // The press and the release each apply the wand, both inside one pair of start and done,
        // so the whole click is a single change to the mask.
        QCOMPARE(
            fake->generatorCalls(),
            QStringList({ "startManipulating", "removeLabels(12,2)", "removeLabels(12,2)", "doneManipulating(0)" }));
        // The view's image centre is x = 500 in an image 1000 wide, so the points arrive in image
        // coordinates.
        QVERIFY(std::abs(fake->lastPoints.value(0).x() - 500) < 1e-6);
        fake->calls.clear();
        drag(view, p, p + QPointF(30, 0));
        // Press, move and release give one call each, still inside a single pair.
        QCOMPARE(fake->generatorCalls(),
                 QStringList({ "startManipulating", "addLabels(12,2)", "addLabels(12,2)", "addLabels(12,2)",
                               "doneManipulating(0)" }));

        // Ctrl: a radius drag, no generator call; shorter than one image pixel keeps the
        // radius, and is a Control-click (an inverted wand click) instead.
        fake->calls.clear();
        // Distances on the screen are divided by this to get image pixels, so multiplying by it
        // here gives a drag of a known length in the image.
        const double scaling = view->scalingOfImage();
        drag(view, p, p + QPointF(0.5 * scaling, 0), Qt::LeftButton, Qt::ControlModifier);
        // Just one label call, not two as with an ordinary click: the press alone cannot tell a
        // click from a radius drag, so nothing reaches the generator until it is decided.
        QCOMPARE(fake->generatorCalls(),
                 QStringList({ "startManipulating", "removeLabels(12,2)", "doneManipulating(0)" }));
        // The radius went through a float, so the expected value has to take the same path to
        // compare equal.
        QCOMPARE(sheet->magicWandRadius(), double(float(12.7)));
        QVERIFY(!view->resizeToolRadiusMouseDownPoint());
        fake->calls.clear();
        drag(view, p, p + QPointF(40 * scaling, 0), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(fake->generatorCalls().isEmpty());
        // The new radius is the distance dragged in image pixels, here 40, and not an amount added
        // to the old 12.7.
        QVERIFY(std::abs(sheet->magicWandRadius() - 40) < 0.01);
        // A Ctrl press at the view's very corner is still a radius drag until it is released.
        send(view, QEvent::MouseButtonPress, QPointF(0, 0), Qt::LeftButton, Qt::ControlModifier);
        // The press point is an optional, so (0, 0) counts as a real position and is not mistaken
        // for none.
        QVERIFY(view->resizeToolRadiusMouseDownPoint().has_value());
        QVERIFY(fake->generatorCalls().isEmpty());
        send(view, QEvent::MouseButtonRelease, QPointF(0, 0), Qt::LeftButton, Qt::ControlModifier);
        QVERIFY(!view->resizeToolRadiusMouseDownPoint());

        // Brush: Ctrl inverts the mode.
        sheet->setCurrentTool(1);
        sheet->setBrushRadius(8);
        fake->calls.clear();
        view->setFocus();
        // This click has no modifier, so the brush keeps its mode. The second number in brush(8,1)
        // is 1 because hiding is the default.
        send(view, QEvent::MouseButtonPress, p, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, p, Qt::LeftButton);
        QCOMPARE(fake->generatorCalls(),
                 QStringList({ "startManipulating", "brush(8,1)", "brush(8,1)", "doneManipulating(0)" }));
        sheet->close();
    }

    // The wand's mode turns round with the right button, with a Control-click (Ctrl released
    // where it was pressed) and with the Meta key held through a stroke; a Ctrl drag only
    // changes the radius.
    void wandInverts_data()
    {
        QTest::addColumn<bool>("hides");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<double>("distance");
        QTest::addColumn<QString>("expected");
        const int ctrl = int(Qt::ControlModifier);
        const int meta = int(Qt::MetaModifier);
        const int left = int(Qt::LeftButton);
        const int right = int(Qt::RightButton);
        QTest::newRow("hide: click") << true << left << 0 << 0.0 << "add";
        QTest::newRow("hide: right click") << true << right << 0 << 0.0 << "remove";
        QTest::newRow("hide: Control-click") << true << left << ctrl << 0.0 << "remove";
        // Two points of movement on the screen must still count as a click, since a hand rarely
        // stays quite still.
        QTest::newRow("hide: Control-click, a pixel of wobble") << true << left << ctrl << 2.0 << "remove";
        QTest::newRow("hide: Meta-click") << true << left << meta << 0.0 << "remove";
        QTest::newRow("hide: Meta drag") << true << left << meta << 30.0 << "remove";
        QTest::newRow("hide: Control drag") << true << left << ctrl << 30.0 << "";
        QTest::newRow("show: click") << false << left << 0 << 0.0 << "remove";
        QTest::newRow("show: Control-click") << false << left << ctrl << 0.0 << "add";
        // The right button and Control together turn the mode round once; they do not cancel each
        // other out.
        QTest::newRow("show: right Control-click") << false << right << ctrl << 0.0 << "add";
    }
    void wandInverts()
    {
        QFETCH(bool, hides);
        QFETCH(int, button);
        QFETCH(int, modifiers);
        QFETCH(double, distance);
        QFETCH(QString, expected);
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        sheet->setCurrentTool(0);
        sheet->setMagicWandShouldMakeTransparent(hides);
        sheet->setMagicWandRadius(12);
        // Read back after setting, so the later comparison is with the value the sheet really
        // keeps.
        const double radius = sheet->magicWandRadius();
        const QPointF p = view->rectForImage().center();
        drag(view, p, p + QPointF(distance, 0), Qt::MouseButton(button), Qt::KeyboardModifiers(modifiers));
        const QStringList calls = fake->generatorCalls();
        if (expected.isEmpty()) {
            QVERIFY(calls.isEmpty());
            QVERIFY(sheet->magicWandRadius() != radius);
        } else {
            QVERIFY(!calls.isEmpty());
            QCOMPARE(calls.first(), QString("startManipulating"));
            QCOMPARE(calls.last(), QString("doneManipulating(0)"));
            // Leaves out the start and done calls at the ends. The number of label calls depends
            // on the gesture, but each one must have the expected direction, so the mode cannot
            // flip in the middle of a stroke.
            for (const QString& call : calls.mid(1, calls.size() - 2))
                QVERIFY2(call.startsWith(expected + "Labels("), qPrintable(call));
            QCOMPARE(sheet->magicWandRadius(), radius);
        }
        sheet->close();
    }

    // The first number of createShape is the shape and follows the tool: tool 2 gives 0, tool 3
    // gives 1 and tool 4, the lasso, gives 2. The second number says how the shape is combined
    // with the mask.
    void shapes()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        sheet->setCurrentTool(2);
        const QPointF p = view->rectForImage().center();
        // One point high: discarded.
        drag(view, p, p + QPointF(100, 1));
        QVERIFY(fake->generatorCalls().isEmpty());
        // (-1, -1) marks that no shape is being drawn. It must be restored after a discarded shape
        // too.
        QCOMPARE(view->shapeStartPoint(), QPointF(-1, -1));
        QVERIFY(!view->isToolLayerShown());
        // Alt combines in mode 1 without asking.
        drag(view, p, p + QPointF(100, 60), Qt::LeftButton, Qt::AltModifier);
        QCOMPARE(fake->generatorCalls(), QStringList({ "createShape(0,1)" }));
        // The two points are the start and the end of the drag.
        QCOMPARE(fake->lastPoints.size(), 2);
        fake->calls.clear();
        // Without a modifier the widget asks; closed without a choice, nothing happens.
        sheet->setCurrentTool(3);
        drag(view, p, p + QPointF(80, 50));
        QVERIFY(view->shapeModeWidget());
        // The widget may open only after events have been handled, so the check is repeated for a
        // while. Until a choice is made the outline stays visible.
        QTRY_VERIFY(view->shapeModeWidget()->isOpen());
        QVERIFY(view->isToolLayerShown());
        view->shapeModeWidget()->close();
        QVERIFY(fake->generatorCalls().isEmpty());
        QCOMPARE(view->shapeStartPoint(), QPointF(-1, -1));
        QVERIFY(!view->isToolLayerShown());
        // With a choice: the widget's button.
        drag(view, p, p + QPointF(80, 50));
        // The widget from the first drag was closed, so both the pointer and the open state are
        // checked before it is used.
        QTRY_VERIFY(view->shapeModeWidget() && view->shapeModeWidget()->isOpen());
        auto* widget = qobject_cast<ImageMaskingSheetShapeModeWidget*>(view->shapeModeWidget());
        QVERIFY(widget && widget->makeVisibleImageButton());
        QVERIFY(!widget->makeVisibleImageButton()->icon().isNull());
        widget->makeVisibleImageButton()->click();
        // The button for making the area visible gives mode 2, the same mode as Meta without
        // asking.
        QCOMPARE(fake->generatorCalls(), QStringList({ "createShape(1,2)" }));
        fake->calls.clear();
        // A lasso of two points is discarded; of more, Meta combines in mode 2.
        sheet->setCurrentTool(4);
        // A press and a release with no move between them add one point each, which is too few to
        // enclose an area.
        send(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::MetaModifier);
        send(view, QEvent::MouseButtonRelease, p + QPointF(30, 30), Qt::LeftButton, Qt::MetaModifier);
        QVERIFY(fake->generatorCalls().isEmpty());
        QVERIFY(view->freehandPointValues().isEmpty());
        send(view, QEvent::MouseButtonPress, p, Qt::LeftButton, Qt::MetaModifier);
        for (QPointF d : { QPointF(60, 0), QPointF(60, 60), QPointF(0, 60) }) {
            QMouseEvent move(QEvent::MouseMove, p + d, view->mapToGlobal(p + d), Qt::NoButton, Qt::LeftButton,
                             Qt::MetaModifier);
            QApplication::sendEvent(view, &move);
        }
        // The release is where the last move was, yet it counts as a point: one press, three moves
        // and one release make the five expected below.
        send(view, QEvent::MouseButtonRelease, p + QPointF(0, 60), Qt::LeftButton, Qt::MetaModifier);
        QCOMPARE(fake->generatorCalls(), QStringList({ "createShape(2,2)" }));
        QCOMPARE(fake->lastPoints.size(), 5);
        sheet->close();
    }

    void indicatorFollowsThePointer()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        ImageMaskingSheetImageView* view = sheet->imageView();
        sheet->setCurrentTool(1);
        sheet->setBrushRadius(10);
        const QPointF p = view->rectForImage().center();
        send(view, QEvent::MouseMove, p, Qt::NoButton);
        QVERIFY(view->isToolLayerShown());
        const double r = 10 * view->scalingOfImage();
        // The frame is the brush circle with 10 points added on each side. At a scaling of 0.5 a
        // brush of radius 10 is drawn with radius 5, so the frame would be 30 × 30.
        QCOMPARE(view->toolLayerFrame(), QRectF(p.x() - r - 10, p.y() - r - 10, 2 * r + 20, 2 * r + 20));
        QEvent leave(QEvent::Leave);
        // Leaving resets the stored position as well as hiding the circle, so a later redraw has
        // no old place to show it at.
        QApplication::sendEvent(view, &leave);
        QVERIFY(!view->isToolLayerShown());
        QCOMPARE(view->mousePosition(), QPointF(-1, -1));
        // Released outside the scroll area: the indicator goes.
        send(view, QEvent::MouseButtonPress, p, Qt::LeftButton);
        // 30 points to the left of and above the scroll area, converted to the view's coordinates
        // because the view holding the mouse still receives the release.
        const QPointF outside = view->mapFrom(sheet->scrollView(), QPoint(-30, -30));
        send(view, QEvent::MouseButtonRelease, outside, Qt::LeftButton);
        QVERIFY(!view->isToolLayerShown());
        sheet->close();
    }

    // Covers both preview widgets, each ended by closing and by applying, since both must leave
    // the preview mode in the same way.
    void previewWidgetsCloseInOrder_data()
    {
        QTest::addColumn<bool>("similar");
        QTest::addColumn<bool>("apply");
        QTest::newRow("similar, closed") << true << false;
        QTest::newRow("similar, applied") << true << true;
        QTest::newRow("grow, closed") << false << false;
        QTest::newRow("grow, applied") << false << true;
    }
    void previewWidgetsCloseInOrder()
    {
        QFETCH(bool, similar);
        QFETCH(bool, apply);
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        if (similar)
            sheet->selectSimilarColors(sheet->similarColorsButton());
        else
            sheet->expandContract(sheet->expandContractButton());
        QList<BaseFloatingWidget*> open = BaseFloatingWidget::currentlyOpenWidgets();
        // The widget is found through the list of open floating widgets, and a count of one makes
        // sure that it is the one just opened.
        QCOMPARE(open.size(), 1);
        auto* widget = qobject_cast<ImageMaskingSheetPreviewWidget*>(open.first());
        QVERIFY(widget);
        const QString run = similar ? QStringLiteral("similar(10)") : QStringLiteral("expand(5)");
        // Opening already runs a first preview with the starting value, 10 for similar colours and
        // 5 for growing.
        QCOMPARE(fake->generatorCalls(), QStringList({ "startPreviewMode", "resetToStartOfPreview", run }));
        fake->calls.clear();
        if (!similar) {
            // The plain cast is sound because this branch runs only after expandContract() opened
            // the widget.
            auto* grow = static_cast<ImageMaskingSheetExpandContractWidget*>(widget);
            grow->modePopupButton()->setCurrentIndex(1);
            grow->modePopupButtonDidChange();
            grow->pixelsSlider()->setValue(12);
            // Each run goes back to the mask from the start of the preview, so amounts do not add
            // up: contract(12) works on the original mask and not on one already contracted by 5.
            QCOMPARE(fake->generatorCalls(),
                     QStringList({ "resetToStartOfPreview", "contract(5)", "resetToStartOfPreview", "contract(12)" }));
            fake->calls.clear();
        }
        if (apply)
            widget->apply();
        else
            widget->close();
        // Closing without applying first drops the undo step of the preview and then leaves the
        // mode without keeping changes. Applying keeps both, so there is just one call.
        QCOMPARE(fake->generatorCalls(),
                 apply ? QStringList({ "donePreview(1)" }) : QStringList({ "discardLastUndoStep", "donePreview(0)" }));
        sheet->close();
    }

    void closingTheSheetTakesBackAnOpenPreview()
    {
        Fixture f;
        RecordingGenerator* fake = nullptr;
        ImageMaskingSheet* sheet = f.open(&fake);
        sheet->expandContract(sheet->expandContractButton());
        QCOMPARE(BaseFloatingWidget::currentlyOpenWidgets().size(), 1);
        fake->calls.clear();
        // Closing the sheet has to close the widget too, with the same two calls as closing the
        // widget by itself. Otherwise the preview would stay in the mask.
        sheet->close();
        QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
        QCOMPARE(fake->generatorCalls(), QStringList({ "discardLastUndoStep", "donePreview(0)" }));
    }

    // One document goes through cancelling, saving an empty mask, saving a partial one, undo, redo
    // and a reset. The real generator is used, and each part relies on the state left by the one
    // before.
    void saveAndCancel()
    {
        Fixture f;
        QUndoStack* stack = f.document->undoManager();
        // The setup has left steps on the stack, so counts are compared with this number and not
        // with zero.
        const int steps = stack->count();
        // Cancel: nothing changes.
        ImageMaskingSheet* sheet = f.open();
        // Changes the mask first, so that cancelling has something to throw away.
        sheet->imageSegmentationGenerator()->brushWithTargetPointFromPoint(QPointF(50, 50), QPointF(50, 50), 10, true);
        sheet->cancelButton()->click();
        QVERIFY(!sheet->isOpen());
        // A change could still sit in an open undo group and not be counted yet, so the group is
        // closed before counting.
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(f.image->maskImageRef().isNull());
        QCOMPARE(stack->count(), steps);

        // A mask hiding nothing leaves the object without a mask, and no step.
        sheet = f.open();
        sheet->save();
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(f.image->maskImageRef().isNull());
        QCOMPARE(stack->count(), steps);

        // A partial mask: image-sized grey, one step, undone by one undo.
        sheet = f.open();
        ECImageSegmentationMaskGenerator* generator = sheet->imageSegmentationGenerator();
        generator->brushWithTargetPointFromPoint(QPointF(40, 40), QPointF(40, 40), 10, true);
        // Copied before the click, because saving closes the sheet and the generator may not
        // outlast it.
        const QByteArray expected = bytesOf(generator->mask());
        sheet->saveButton()->click();
        ECUndo::closeImplicitGroup(stack);
        const QImage mask = f.image->maskImageRef();
        QCOMPARE(mask.size(), QSize(200, 150));
        // The mask is stored with one byte per pixel, which is also what bytesOf() needs.
        QCOMPARE(mask.format(), QImage::Format_Grayscale8);
        QCOMPARE(bytesOf(mask), expected);
        // (40, 40) is the middle of the brush stroke, so the pixel there must be fully transparent
        // once the mask is applied.
        QCOMPARE(qAlpha(f.image->createImageRefWithAppliedMask().pixel(40, 40)), 0);
        QCOMPARE(stack->count(), steps + 1);
        QVERIFY(ECUndo::undo(stack));
        QVERIFY(f.image->maskImageRef().isNull());

        // Reopened on a masked object, the generator starts from its mask.
        QVERIFY(ECUndo::redo(stack));
        sheet = f.open();
        QCOMPARE(bytesOf(sheet->imageSegmentationGenerator()->mask()), expected);
        // A reset mask hides nothing, so saving it must take the existing mask off the object and
        // not store a blank one.
        sheet->reset();
        sheet->save();
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(f.image->maskImageRef().isNull());
    }

    void saveLeavesOutAPreviewNotApplied()
    {
        Fixture f;
        ImageMaskingSheet* sheet = f.open();
        ECImageSegmentationMaskGenerator* generator = sheet->imageSegmentationGenerator();
        // A real change made before the preview, which saving has to keep while it drops the
        // preview.
        generator->createShapeWithPoints({ QPointF(50, 40), QPointF(150, 110) }, 0, 0);
        const QByteArray before = bytesOf(generator->mask());
        sheet->expandContract(sheet->expandContractButton());
        // The preview may still be pending when the widget has opened. Without waiting, the next
        // check could read the mask too early and the test would prove nothing.
        generator->waitForPendingPreviewRequest();
        QVERIFY(bytesOf(generator->mask()) != before);
        sheet->save();
        // Equal to the mask from before the preview: the shape is saved and the growth is not.
        QCOMPARE(bytesOf(f.image->maskImageRef()), before);
        QVERIFY(BaseFloatingWidget::currentlyOpenWidgets().isEmpty());
    }

    void cancelWhilePreparing()
    {
        Fixture f;
        // A large photo takes longer to prepare, so the sheet is still busy when it is closed.
        f.image->setImageRefFromPlatformImage(photo(3000, 2000));
        ImageMaskingSheet* sheet = f.open();
        QPointer<ImageMaskingSheet> guard(sheet);
        QVERIFY(sheet->progressContainerView()->isVisible());
        sheet->close();
        // Keeps the event loop running, so that a completion arriving after the close has the
        // chance to do harm.
        QTest::qWait(300);
        // The sheet may be deleted, have lost its content view or just be hidden. The one outcome
        // ruled out is content appearing after the close.
        QVERIFY(!guard || !guard->contentContainerView() || !guard->contentContainerView()->isVisible());
    }

    void preparedSheetShowsContent()
    {
        Fixture f;
        ImageMaskingSheet* sheet = f.open();
        QVERIFY(!sheet->contentContainerView()->isVisible());
        // Preparation ends in the background, so the content view is polled for up to 30 seconds
        // instead of being expected at once.
        QTRY_VERIFY_WITH_TIMEOUT(sheet->contentContainerView()->isVisible(), 30000);
        QVERIFY(!sheet->progressContainerView()->isVisible());
        QCOMPARE(sheet->progressIndicator()->value(), 100);
        QVERIFY(!sheet->undoButton()->isEnabled());
        // A wand click in the sheet hides a region and enables undo and reset.
        ImageMaskingSheetImageView* view = sheet->imageView();
        sheet->setCurrentTool(0);
        // (70, 90) is the middle of the ellipse in the fixture's photo, so the wand has an even
        // area to take.
        const QPointF p = view->pointInImageToPointInView(QPointF(70, 90));
        send(view, QEvent::MouseButtonPress, p, Qt::LeftButton);
        send(view, QEvent::MouseButtonRelease, p, Qt::LeftButton);
        // Row first, then column: y = 90 and x = 70. A mask byte of 0 means hidden.
        QCOMPARE(int(sheet->imageSegmentationGenerator()->mask().constScanLine(90)[70]), 0);
        // The buttons may be updated later than the mask, so their state is polled while the mask
        // is read directly.
        QTRY_VERIFY(sheet->undoButton()->isEnabled());
        QVERIFY(sheet->resetButton()->isEnabled());
        QVERIFY(sheet->similarColorsButton()->isEnabled());
        sheet->undoButton()->click();
        QTRY_VERIFY(!sheet->undoButton()->isEnabled());
        QVERIFY(sheet->redoButton()->isEnabled());
        sheet->close();
    }

    // Follows a mask through saving the sheet, archiving, loading and rendering, and lets another
    // program read the file so that Qt is not the only judge of its transparency.
    void maskedImageRoundTripsAndExports()
    {
        Fixture f;
        ImageMaskingSheet* sheet = f.open();
        // Hide the left half of the image.
        sheet->imageSegmentationGenerator()->createShapeWithPoints({ QPointF(0, 0), QPointF(100, 150) }, 0, 0);
        sheet->save();
        const QByteArray mask = bytesOf(f.image->maskImageRef());

        const QByteArray data = ECDocument::archiveDocument(f.document.get());
        // The loaded document is held by the same pointer type as the fixture's, so it is torn
        // down before it is deleted.
        DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        ECImageObject* image = nullptr;
        // The container holds objects of the base type, so the image is picked out by a cast. The
        // document was made with one image object.
        for (ECBaseObject* object : loaded->primaryObjectsContainer()->objects())
            if (auto* candidate = qobject_cast<ECImageObject*>(object))
                image = candidate;
        QVERIFY(image);
        QCOMPARE(bytesOf(image->maskImageRef()), mask);

        QString error;
        // The background is transparent, so a hidden pixel shows as alpha 0 and is not covered by
        // a page colour. At scale 1 a point in the document is one pixel.
        const QImage rendered = ECExportRendering::renderImage(loaded->primaryObjectsContainer(), QSize(400, 300),
                                                               Qt::transparent, 1, &error);
        QVERIFY2(!rendered.isNull(), qPrintable(error));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.png"));
        QVERIFY(rendered.save(path));
        // The image is 200 × 150 points at (100, 75): hidden probe left, visible probe right.
        const QPoint hidden(150, 150), visible(250, 150);
        // Both probes are 75 points down in the image. The hidden one is at 150 - 100 = 50 across,
        // inside the masked 100, and the visible one at 250 - 100 = 150.
        QCOMPARE(qAlpha(rendered.pixel(hidden)), 0);
        QCOMPARE(qAlpha(rendered.pixel(visible)), 255);
        const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
        if (convert.isEmpty())
            QSKIP("ImageMagick is not installed");
        // Asks for the alpha of a single pixel as a number from 0 to 1, so full transparency reads
        // 0 and full opacity 1. If the program fails to answer, the text is empty and the
        // comparison fails.
        auto alphaAt = [&](QPoint p) {
            QProcess process;
            process.start(convert,
                          { path, QStringLiteral("-format"), QStringLiteral("%[fx:p{%1,%2}.a]").arg(p.x()).arg(p.y()),
                            QStringLiteral("info:") });
            process.waitForFinished(30000);
            return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
        };
        QCOMPARE(alphaAt(hidden), QStringLiteral("0"));
        QCOMPARE(alphaAt(visible), QStringLiteral("1"));
    }

    void objectWithoutPixelsOpensNothing()
    {
        // The inspector refuses before making a sheet; the sheet itself copes with an empty object.
        Fixture f;
        f.image->setImageRef(QImage());
        ImageMaskingSheet* sheet = f.open();
        QVERIFY(!sheet->imageSegmentationGenerator()->imageDescriptor());
        QCOMPARE(sheet->imageView()->rectForImage(), QRectF());
        // With no image the scaling is 1 and not 0, so converting a point by dividing by it stays
        // defined.
        QCOMPARE(sheet->imageView()->scalingOfImage(), 1.0);
        // Saving must cope with having no image and leave the object without a mask.
        sheet->save();
        QVERIFY(f.image->maskImageRef().isNull());
    }
};

QTEST_MAIN(TestImageMasking)
#include "tst_imagemasking.moc"
