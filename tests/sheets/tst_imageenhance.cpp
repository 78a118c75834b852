// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImageEnhanceController.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/WindowState.h"
#include "sheets/ImageEnhanceSheet.h"

#include <QProcess>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

namespace {

// Answers what the test sets and records what the sheet asks.
class FakeEnhanceController : public ECImageEnhanceController {
public:
    // The base class gets a descriptor built from the test's image, while the overrides below
    // stand in for the work of running an enhancement.
    explicit FakeEnhanceController(const QImage& original)
        : ECImageEnhanceController(ECImageDescriptor(original))
    {
    }
    QStringList calls;
    int fakeState = 0;
    std::shared_ptr<const ECImageDescriptor> fakeResult;

    void start() override { calls << "start"; }
    void stop() override { calls << "stop"; }
    int state() const override { return fakeState; }
    // Fixed at one half, so a progress indicator that counts to 100 has to show 50 in the working
    // states.
    double progress() const override { return 0.5; }
    // Logs the argument and then hands it to the base class, so the scale is really stored and can
    // be compared with the pop-up.
    void setScale(int scale) override
    {
        calls << QStringLiteral("setScale(%1)").arg(scale);
        ECImageEnhanceController::setScale(scale);
    }
    void setDenoise(int level) override
    {
        calls << QStringLiteral("setDenoise(%1)").arg(level);
        ECImageEnhanceController::setDenoise(level);
    }
    std::shared_ptr<const ECImageDescriptor> resultImageDescriptor() const override { return fakeResult; }
    // Sets the value that state() answers before notifying, because a listener may ask for the
    // state from inside the notification.
    void report(int state)
    {
        fakeState = state;
        setStateAndNotify(state);
    }
};

// Runs teardown() before the delete, an order the default deleter of unique_ptr would not give. A
// null pointer never gets here, since unique_ptr skips the deleter then.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};

// RGB32 carries no transparency, so the fill colour can be compared for equality after drawing.
QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Members are destroyed in reverse order of declaration, so the defaults object goes before the
// temporary directory that holds its file. The destructor body releases the window and the
// document earlier, in an order of its own.
struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ECDocument, DocumentDeleter> document;
    ECImageObject* image = nullptr;
    std::unique_ptr<QWidget> window;

    explicit Fixture(QSize imageSize = QSize(40, 30))
    {
        // The settings live in a file inside the temporary directory, so a run does not depend on
        // settings stored by an earlier one.
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        image = new ECImageObject(container);
        image->setImageRefFromPlatformImage(filled(imageSize, QColor(220, 30, 30)));
        container->addObject(image);
        // Close the open undo group before clearing the stack, so that adding the image does not
        // count as a step. The tests of undo steps expect to start from zero.
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->clear();
        window = std::make_unique<QWidget>();
        window->resize(1200, 800);
        window->show();
        QWidget* active = window.get();
        // The provider keeps a raw pointer to the window, so it must be replaced before the window
        // is destroyed.
        setActiveWindowProvider([active] { return active; });
    }
    ~Fixture()
    {
        setActiveWindowProvider({});
        window.reset();
        // Runs the deletions queued with deleteLater() now, while the document still exists.
        // Without this, a closed sheet could outlive the image it was opened for.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document.reset();
        // The defaults object is freed right after this body ends, so the global pointer to it has
        // to be cleared first.
        UserDefaults::setStandard(nullptr);
    }
    ImageEnhanceSheet* open(FakeEnhanceController* fake)
    {
        auto* sheet = KTBaseSheet::create<ImageEnhanceSheet>(nullptr, image, fake);
        sheet->openAsSheetModalForWindow(window.get());
        return sheet;
    }
};

} // namespace

// Each test builds its own Fixture, so settings, undo steps and windows do not carry over. QtTest
// runs a function once per row of its matching _data function, again with a new fixture.
class TestImageEnhanceSheet : public QObject {
    Q_OBJECT
private slots:
    void opensAndStarts()
    {
        Fixture f;
        auto* fake = new FakeEnhanceController(f.image->imageRef());
        ImageEnhanceSheet* sheet = f.open(fake);
        QVERIFY(sheet->isOpen());
        QCOMPARE(sheet->title(), QStringLiteral("Enhance Image"));
        QVERIFY(fake->calls.contains("start"));
        // The item data carries the factor, not the index: index 0 holds factor 1. The denoise
        // levels start at 0, so there index and level agree.
        QCOMPARE(sheet->scalePopupButton()->currentData().toInt(), fake->scale());
        QCOMPARE(sheet->denoisePopupButton()->currentData().toInt(), fake->denoise());
        // Tags 1–4 and 0–3.
        QCOMPARE(sheet->scalePopupButton()->count(), 4);
        QCOMPARE(sheet->denoisePopupButton()->itemData(3).toInt(), 3);
        sheet->close();
        QVERIFY(fake->calls.contains("stop"));
    }

    void largeFactorsAreDisabled()
    {
        // The width alone decides here: 6000 × 2 = 12,000 is allowed, while 6000 × 3 = 18,000 and
        // 6000 × 4 = 24,000 pass the limit of 15,000. A height of 10 keeps the image small.
        Fixture f(QSize(6000, 10));
        auto* fake = new FakeEnhanceController(f.image->imageRef());
        ImageEnhanceSheet* sheet = f.open(fake);
        // QComboBox has no call to disable one entry, so the check goes through the item model.
        // The cast yields null if the pop-up uses another kind of model.
        auto* model = qobject_cast<QStandardItemModel*>(sheet->scalePopupButton()->model());
        QVERIFY(model);
        QVERIFY(model->item(1)->isEnabled()); // 12,000
        QVERIFY(!model->item(2)->isEnabled()); // 18,000 > 15,000
        QVERIFY(!model->item(3)->isEnabled());
        sheet->close();
    }

    // Only states 1 and 2 lock the controls. Ready and failed both unlock them, so other settings
    // can be tried after either outcome.
    void stateLocksControls_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("working");
        QTest::newRow("idle") << 0 << false;
        QTest::newRow("preparing") << 1 << true;
        QTest::newRow("processing") << 2 << true;
        QTest::newRow("ready") << 3 << false;
        QTest::newRow("failed") << 4 << false;
    }
    void stateLocksControls()
    {
        QFETCH(int, state);
        QFETCH(bool, working);
        Fixture f;
        auto* fake = new FakeEnhanceController(f.image->imageRef());
        ImageEnhanceSheet* sheet = f.open(fake);
        fake->report(state);
        QCOMPARE(sheet->applyButton()->isEnabled(), !working);
        QCOMPARE(sheet->scalePopupButton()->isEnabled(), !working);
        QCOMPARE(sheet->denoisePopupButton()->isEnabled(), !working);
        // isVisibleTo() asks whether the indicator would show together with the content view, so
        // the result does not depend on the sheet being on screen.
        QCOMPARE(sheet->progressIndicator()->isVisibleTo(sheet->contentView()), working);
        if (working)
            QCOMPARE(sheet->progressIndicator()->value(), 50);
        sheet->close();
    }

    void popUpsReachTheController()
    {
        Fixture f;
        auto* fake = new FakeEnhanceController(f.image->imageRef());
        ImageEnhanceSheet* sheet = f.open(fake);
        // Drops what was logged while opening, so the exact comparison below covers just the two
        // pop-up changes.
        fake->calls.clear();
        sheet->scalePopupButton()->setCurrentIndex(2);
        sheet->denoisePopupButton()->setCurrentIndex(3);
        sheet->propertiesControlChanged();
        // Index 2 means factor 3 and index 3 means level 3. The exact list also fails if a setter
        // is called twice or in the other order.
        QCOMPARE(fake->calls, QStringList({ "setScale(3)", "setDenoise(3)" }));
        sheet->close();
    }

    // Every row starts with a stored enhancement of 10 × 10. Scale 1 with denoise 0 asks for
    // nothing, so it is removed in one step. Scale 2 turns 40 × 30 into 80 × 60. Without a result
    // the old enhancement stays and no step is added.
    void apply_data()
    {
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("denoise");
        QTest::addColumn<bool>("hasResult");
        QTest::addColumn<QSize>("expectedEnhancement"); // empty: none
        QTest::addColumn<int>("undoSteps");
        QTest::newRow("no enhancement removes") << 1 << 0 << false << QSize() << 1;
        QTest::newRow("double size") << 2 << 0 << true << QSize(80, 60) << 1;
        QTest::newRow("no result stores nothing") << 2 << 1 << false << QSize(10, 10) << 0;
    }
    void apply()
    {
        QFETCH(int, scale);
        QFETCH(int, denoise);
        QFETCH(bool, hasResult);
        QFETCH(QSize, expectedEnhancement);
        QFETCH(int, undoSteps);
        Fixture f;
        // An earlier enhancement.
        f.image->setEnhancedImageRef(filled(QSize(10, 10), Qt::green));
        ECUndo::closeImplicitGroup(f.document->undoManager());
        f.document->undoManager()->clear();
        auto* fake = new FakeEnhanceController(f.image->imageRef());
        // Set before the sheet opens, so it starts out with the row's values.
        fake->setScale(scale);
        fake->setDenoise(denoise);
        if (hasResult)
            fake->fakeResult
                = std::make_shared<const ECImageDescriptor>(filled(f.image->imageRef().size() * 2, Qt::blue));
        ImageEnhanceSheet* sheet = f.open(fake);
        // 3 is ready and 4 is failed. The first row reports 4 as well, so removing an enhancement
        // must work without a ready result.
        fake->report(hasResult ? 3 : 4);
        // Applying may delete the sheet as well as close it. The guarded pointer turns null in
        // that case, so the check accepts both.
        QPointer<ImageEnhanceSheet> guard(sheet);
        sheet->applyButton()->click();
        QVERIFY(!guard || !guard->isOpen());
        // A default QSize is -1 × -1 but a null image reports 0 × 0, so the row's empty size is
        // translated before comparing.
        QCOMPARE(f.image->enhancedImageRef().size(), expectedEnhancement.isEmpty() ? QSize(0, 0) : expectedEnhancement);
        QCOMPARE(f.document->undoManager()->count(), undoSteps);
        if (undoSteps) {
            QCOMPARE(f.document->undoManager()->undoText(), QStringLiteral("Enhance Image"));
            f.document->undoManager()->undo();
            QCOMPARE(f.image->enhancedImageRef().size(), QSize(10, 10));
        }
    }

    // The magnifier is 400 × 240 and keeps 20 points from the pointer. At x = 300 it starts at 320
    // and ends at 720, which fits. At x = 700 it would end at 1120, so it goes left: 700 - 20 -
    // 400 = 280. At y = 500 it would end at 760, so it goes above: 500 - 20 - 240 = 240.
    void magnifierPlacement_data()
    {
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QPoint>("topLeft");
        // The preview is 1000 × 600 in this test.
        QTest::newRow("middle: right and below") << QPoint(300, 200) << QPoint(320, 220);
        QTest::newRow("near the right edge: left") << QPoint(700, 200) << QPoint(280, 220);
        QTest::newRow("near the bottom: above") << QPoint(300, 500) << QPoint(320, 240);
        QTest::newRow("corner: left and above") << QPoint(990, 590) << QPoint(570, 330);
    }
    void magnifierPlacement()
    {
        QFETCH(QPoint, pointer);
        QFETCH(QPoint, topLeft);
        Fixture f;
        auto* fake = new FakeEnhanceController(f.image->imageRef());
        fake->fakeResult = std::make_shared<const ECImageDescriptor>(filled(QSize(80, 60), Qt::blue));
        ImageEnhanceSheet* sheet = f.open(fake);
        fake->report(3);
        ImageEnhanceSheetPreviewView* preview = sheet->previewView();
        preview->setParent(nullptr); // a free-standing size, whatever the sheet's layout
        preview->resize(1000, 600);
        preview->setMousePositionForOverlayView(pointer);
        QVERIFY(preview->overlayView());
        QCOMPARE(preview->overlayView()->geometry(), QRect(topLeft, QSize(400, 240)));
        // A position of (-1, -1) means that the pointer is not over the preview, which removes the
        // overlay.
        preview->setMousePositionForOverlayView(QPoint(-1, -1));
        QVERIFY(!preview->overlayView());
        // Taking the view out of the sheet left it without a parent to delete it, so the test does
        // so itself.
        delete preview;
        sheet->close();
    }

    void magnifierComparesOriginalAndResult()
    {
        Fixture f;
        auto* fake = new FakeEnhanceController(f.image->imageRef()); // red
        ImageEnhanceSheet* sheet = f.open(fake);
        ImageEnhanceSheetPreviewView* preview = sheet->previewView();
        preview->setParent(nullptr);
        preview->resize(1000, 600);
        // No overlay without a result.
        fake->report(1);
        // The position is kept although no overlay appears. The later switch to ready shows the
        // overlay without another pointer move.
        preview->setMousePositionForOverlayView(QPoint(500, 300));
        QVERIFY(!preview->overlayView());
        fake->fakeResult = std::make_shared<const ECImageDescriptor>(filled(QSize(80, 60), Qt::blue));
        fake->report(3);
        QVERIFY(preview->overlayView()); // the pointer is still there
        QVERIFY(preview->overlayView());
        const QRectF r = preview->imageRect();
        QVERIFY(r.contains(QPointF(500, 300)));
        // The middle of the 1000 × 600 preview falls on the middle of the 40 × 30 original, which
        // is (20, 15).
        QCOMPARE(preview->overlayView()->pointInOriginalImage(), QPointF(20, 15));
        const QImage shot = preview->overlayView()->grab().toImage();
        // The samples sit at one and three quarters of the width, well away from the line between
        // the original on the left and the result on the right.
        const QColor left = shot.pixelColor(shot.width() / 4, shot.height() / 2);
        const QColor right = shot.pixelColor(3 * shot.width() / 4, shot.height() / 2);
        QCOMPARE(left, QColor(220, 30, 30));
        QCOMPARE(right, QColor(Qt::blue));

        // Near the image's left edge: background where the source leaves the image.
        preview->setMousePositionForOverlayView(QPoint(int(r.left()) + 40, 300));
        const QImage edge = preview->overlayView()->grab().toImage();
        // Pixel 6 lies near the magnifier's left border, beyond the image. The sample 10 pixels
        // left of the middle is still in the half that shows the original.
        QVERIFY(edge.pixelColor(6, edge.height() / 2) != QColor(220, 30, 30));
        QCOMPARE(edge.pixelColor(edge.width() / 2 - 10, edge.height() / 2), QColor(220, 30, 30));
        delete preview;
        sheet->close();
    }

    void appliedEnhancementIsWhatGetsSaved()
    {
        const QString identify = QStandardPaths::findExecutable(QStringLiteral("identify"));
        if (identify.isEmpty())
            QSKIP("ImageMagick is not installed (scripts/deps)");
        Fixture f(QSize(60, 40));
        // No controller is passed, so this test runs a real enhancement and has to wait for it.
        auto* sheet = KTBaseSheet::create<ImageEnhanceSheet>(nullptr, f.image);
        sheet->openAsSheetModalForWindow(f.window.get());
        ECImageEnhanceController* controller = sheet->imageEnhanceController();
        controller->setScale(3);
        QVERIFY(QTest::qWaitFor([&] { return controller->state() == ECImageEnhanceController::StateReady; }, 30000));
        sheet->apply();
        QCOMPARE(f.image->enhancedImageRef().size(), QSize(180, 120));
        // The object's pixels as saved (the inspector's Save Image… writes these), read back by
        // another program.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("enhanced.png"));
        // The original is 60 × 40, so a file of 180 × 120 shows that this function starts from the
        // enhanced pixels.
        QVERIFY(f.image->createImageRefWithAppliedMask().save(path, "PNG"));
        QProcess process;
        process.start(identify, { QStringLiteral("-format"), QStringLiteral("%w %h"), path });
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(QString::fromLatin1(process.readAllStandardOutput()).trimmed(), QStringLiteral("180 120"));
    }

    void realControllerFailureIsShown()
    {
        Fixture f;
        // A null image gives the real controller nothing to work on, which leads to the failed
        // state. The undo stack is cleared afterwards because this change is not under test.
        f.image->setImageRef(QImage());
        ECUndo::closeImplicitGroup(f.document->undoManager());
        f.document->undoManager()->clear();
        auto* sheet = KTBaseSheet::create<ImageEnhanceSheet>(nullptr, f.image);
        sheet->openAsSheetModalForWindow(f.window.get());
        QVERIFY(QTest::qWaitFor(
            [&] { return sheet->imageEnhanceController()->state() == ECImageEnhanceController::StateFailed; }, 60000));
        QVERIFY(sheet->statusLabel()->text().contains(sheet->imageEnhanceController()->failureReason()));
        QVERIFY(sheet->applyButton()->isEnabled());
        // Apply stays enabled after a failure, but using it must neither store an image nor add an
        // undo step.
        sheet->apply();
        QVERIFY(f.image->enhancedImageRef().isNull());
        QCOMPARE(f.document->undoManager()->count(), 0);
    }
};

QTEST_MAIN(TestImageEnhanceSheet)
#include "tst_imageenhance.moc"
