// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/imaging/ECVectorizationController.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/SpinnerView.h"
#include "platform/toolkit/WindowState.h"
#include "sheets/VectorizationSheet.h"

#include "controls/KTBaseSheetWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Records what the sheet asks and answers the state the test sets; never traces.
class FakeVectorizationController : public ECVectorizationController {
public:
    explicit FakeVectorizationController(const QImage& image)
        : ECVectorizationController(nullptr, ECImageDescriptor(image), QStringLiteral("Image"))
    {
    }
    // Kept in call order, so a test can compare positions as well as presence.
    QStringList calls;
    int fakeState = 0;
    int fakePaths = 0;

    // The base class is not called, so opening a sheet starts no work and the state stays put
    // until report() changes it.
    void start() override { calls << "start"; }
    void stop() override { calls << "stop"; }
    void cancelCurrentUpdate() override { calls << "cancelCurrentUpdate"; }
    int state() const override { return fakeState; }
    int pathsUsedCount() const override { return fakePaths; }
    // Logged and also passed on, so the base class getter returns the new value. The flag is
    // written as a number: true gives "setWaifu(1)".
    void setSegmentationUseWaifuImageEnhancement(bool flag) override
    {
        calls << QStringLiteral("setWaifu(%1)").arg(flag);
        ECVectorizationController::setSegmentationUseWaifuImageEnhancement(flag);
    }
    void report(int state, int paths = 0)
    {
        // Both values are stored before the notification, because whoever is notified may read
        // state() and pathsUsedCount() straight away.
        fakeState = state;
        fakePaths = paths;
        setStateAndNotify(state);
    }
};

struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};

QImage picture()
{
    QImage image(60, 40, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 200));
    return image;
}

struct Fixture {
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ECDocument, DocumentDeleter> document;
    std::unique_ptr<QWidget> window;
    ECDocumentCanvasView* canvas = nullptr;

    Fixture()
    {
        // Settings go to a file in the temporary folder, so the tests neither read nor change
        // those of the person running them. They become the standard ones before any sheet can
        // look at them.
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        window = std::make_unique<QWidget>();
        window->resize(1400, 900);
        // The window is the canvas's parent and deletes it, hence the plain pointer.
        canvas = new ECDocumentCanvasView(window.get());
        canvas->setDocument(document.get());
        window->show();
        QWidget* active = window.get();
        // Names the test window as the active one, whichever window the desktop has really
        // activated. The lambda keeps a bare pointer, so it must be removed before the window
        // goes.
        setActiveWindowProvider([active] { return active; });
    }
    ~Fixture()
    {
        // The order matters: the provider lets go of the window, the canvas is torn down while it
        // still exists, and then the window is deleted along with it.
        setActiveWindowProvider({});
        canvas->teardown();
        window.reset();
        // Objects waiting for deleteLater() are deleted now, while the document and the settings
        // they may refer to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document.reset();
        // The standard pointer is cleared before the settings object it refers to is destroyed
        // with the other members.
        UserDefaults::setStandard(nullptr);
    }
    VectorizationSheet* open(FakeVectorizationController* fake, bool withCanvas)
    {
        // A null canvas is how the tests express opening from a file instead of from an object on
        // an artboard.
        auto* sheet = KTBaseSheet::create<VectorizationSheet>(
            withCanvas ? canvas : nullptr, ECImageDescriptor(picture()), QStringLiteral("Image"), fake);
        sheet->openAsSheetModalForWindow(window.get());
        return sheet;
    }
};

} // namespace

class TestVectorizationSheet : public QObject {
    Q_OBJECT
private slots:
    void detailsRoundTrip_data()
    {
        QTest::addColumn<double>("details");
        QTest::addColumn<double>("simplification");
        // The three rows lie on one falling line, simplification = 1.55 × (1.2 − details): 0 gives
        // 1.86, 0.6 gives 0.93 and 1.2 gives 0.
        QTest::newRow("no details") << 0.0 << 1.86;
        QTest::newRow("most details") << 1.2 << 0.0;
        QTest::newRow("default") << 0.6 << 0.93;
    }
    void detailsRoundTrip()
    {
        QFETCH(double, details);
        QFETCH(double, simplification);
        // qFuzzyCompare is relative and does not work when a value is 0, which occurs in two of
        // the rows; adding 1 to both sides avoids that.
        QVERIFY(
            qFuzzyCompare(1 + VectorizationSheet::simplificationFactorForDetailsFactor(details), 1 + simplification));
        QVERIFY(
            qFuzzyCompare(1 + VectorizationSheet::detailsFactorForSimplificationFactor(simplification), 1 + details));
    }

    void buttonsByEntry_data()
    {
        QTest::addColumn<bool>("withCanvas");
        QTest::newRow("from an image object") << true;
        QTest::newRow("from a file") << false;
    }
    void buttonsByEntry()
    {
        QFETCH(bool, withCanvas);
        Fixture f;
        auto* fake = new FakeVectorizationController(picture());
        VectorizationSheet* sheet = f.open(fake, withCanvas);
        QVERIFY(sheet->isOpen());
        fake->report(3, 5);
        QWidget* content = sheet->contentView();
        // isVisibleTo() asks whether the button would show if the content view did, so the answer
        // does not depend on the window being on screen.
        QCOMPARE(sheet->addToCurrentArtboardButton()->isVisibleTo(content), withCanvas);
        QCOMPARE(sheet->addToNewArtboardButton()->isVisibleTo(content), withCanvas);
        QCOMPARE(sheet->createDocumentButton()->isVisibleTo(content), !withCanvas);
        QVERIFY(sheet->cancelButton()->isVisibleTo(content));
        if (!withCanvas) {
            // Hiding and showing buttons changes the layout, which settles only once events are
            // processed; the positions read before that could be old.
            QCoreApplication::processEvents();
            const QRect cancel = sheet->cancelButton()->geometry();
            const QRect create = sheet->createDocumentButton()->geometry();
            // The buttons stand side by side with a gap of 2: a cancel button at x 10 with width
            // 80 puts the other at x 92.
            QCOMPARE(cancel.x() + cancel.width() + 2, create.x());
            QCOMPARE(cancel.y(), create.y());
        }
        sheet->cancelButton()->click();
        // The log is read after the click, so the controller must not be deleted directly within
        // it.
        QVERIFY(fake->calls.contains("cancelCurrentUpdate"));
    }

    void opensWithoutAParentWindow()
    {
        Fixture f;
        auto* fake = new FakeVectorizationController(picture());
        // Built here rather than with open(), which passes the fixture's window as the parent. The
        // fixture is still needed for its settings.
        auto* sheet = KTBaseSheet::create<VectorizationSheet>(nullptr, ECImageDescriptor(picture()),
                                                              QStringLiteral("Image"), fake);
        sheet->openAsSheetModalForWindow(nullptr);
        QVERIFY(sheet->isOpen());
        QVERIFY(fake->calls.contains("start"));
        // The bounds apply in turn, and the last one wins. On a 1000 × 800 screen the start is 750
        // × 600; a minimum of 900 × 500 would make it 900 × 600, and one wider than the screen
        // would be cut back to 1000.
        const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
        // Never larger than the screen, whatever the sheet's minimum.
        const QSize expected
            = (screen * 0.75).expandedTo(sheet->minSheetSize()).boundedTo(sheet->maxSheetSize()).boundedTo(screen);
        // Two pixels of leeway cover rounding of the three-quarter size.
        QVERIFY2(std::abs(sheet->sheet()->window()->width() - expected.width()) <= 2,
                 qPrintable(QStringLiteral("%1 vs %2").arg(sheet->sheet()->window()->width()).arg(expected.width())));
        sheet->close();
    }

    void storedSettingsApplyBeforeStart()
    {
        Fixture f;
        // Stored before the sheet is opened, since the test is about what it finds at that moment.
        f.defaults->setValue(VectorizationSheet::UseWaifuKey, true);
        f.defaults->setValue(VectorizationSheet::SimplificationKey, 7.5); // out of range
        f.defaults->setValue(VectorizationSheet::ContoursBaseWidthKey, 0.0);
        auto* fake = new FakeVectorizationController(picture());
        VectorizationSheet* sheet = f.open(fake, false);
        const qsizetype waifu = fake->calls.indexOf("setWaifu(1)");
        // indexOf() gives -1 for a missing entry, which would pass as "before start" in the next
        // check, so presence is tested first.
        QVERIFY(waifu >= 0);
        QVERIFY(waifu < fake->calls.indexOf("start"));
        QVERIFY(fake->segmentationUseWaifuImageEnhancement());
        QVERIFY(sheet->propertiesUseWaifuCheckbox()->isChecked());
        // What is written back is what the controller accepted.
        QCOMPARE(f.defaults->doubleValue(VectorizationSheet::SimplificationKey), 1.86);
        QCOMPARE(f.defaults->doubleValue(VectorizationSheet::ContoursBaseWidthKey), 0.25);
        // The greatest simplification means no details, so the slider stands at 0.
        QCOMPARE(sheet->propertiesDetailsSlider()->value(), 0);
        // Missing keys are written from the controller's own values.
        QCOMPARE(f.defaults->boolValue(VectorizationSheet::GroupMatchingKey), true);
        QCOMPARE(f.defaults->doubleValue(VectorizationSheet::CurveSmoothingKey), 1.0);
        sheet->close();
    }

    void controlsFollowState_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<bool>("controlsEnabled");
        QTest::addColumn<bool>("zoomEnabled");
        QTest::addColumn<bool>("spinner");
        QTest::newRow("idle") << 0 << false << false << false << false;
        QTest::newRow("preparing") << 1 << false << false << false << false;
        // While an update runs, the earlier result stays on view and can be zoomed, but the
        // settings and add buttons are locked.
        QTest::newRow("updating") << 2 << true << false << true << true;
        QTest::newRow("ready") << 3 << true << true << true << false;
    }
    void controlsFollowState()
    {
        QFETCH(int, state);
        QFETCH(bool, mainShown);
        QFETCH(bool, controlsEnabled);
        QFETCH(bool, zoomEnabled);
        QFETCH(bool, spinner);
        Fixture f;
        auto* fake = new FakeVectorizationController(picture());
        VectorizationSheet* sheet = f.open(fake, true);
        // A path count is reported only for the two states that show the main view, which is what
        // the label checks further down rely on.
        fake->report(state, state >= 2 ? 7 : 0);
        QWidget* content = sheet->contentView();
        QCOMPARE(sheet->mainContentView()->isVisibleTo(content), mainShown);
        QCOMPARE(sheet->progressContentView()->isVisibleTo(content), !mainShown);
        // isEnabled() is also false when a parent is disabled, so the test holds whether controls
        // are locked singly or as a group.
        for (QWidget* control : std::initializer_list<QWidget*> {
                 sheet->addToCurrentArtboardButton(), sheet->addToNewArtboardButton(), sheet->propertiesDetailsSlider(),
                 sheet->propertiesCurveSmoothingFactorSlider(), sheet->propertiesUseGradientsCheckbox(),
                 sheet->propertiesShouldAddContoursCheckbox(), sheet->propertiesGroupMatchingPathObjectsCheckbox(),
                 sheet->propertiesUseWaifuCheckbox() })
            QCOMPARE(control->isEnabled(), controlsEnabled);
        QCOMPARE(sheet->documentCanvasViewPreviewZoomSlider()->isEnabled(), zoomEnabled);
        QCOMPARE(sheet->mainContentViewProgressIndicator()->isVisibleTo(content), spinner);
        // The width slider only with contours on.
        QVERIFY(!sheet->propertiesContoursBaseWidthSlider()->isEnabled());
        if (controlsEnabled) {
            // Tried only in the ready state, the one in which the checkbox itself can be used.
            sheet->propertiesShouldAddContoursCheckbox()->setChecked(true);
            QVERIFY(sheet->propertiesContoursBaseWidthSlider()->isEnabled());
        }
        // Path labels only with a count.
        QCOMPARE(sheet->pathsUsedLabel()->isVisibleTo(content), state >= 2);
        if (state >= 2)
            QCOMPARE(sheet->pathsUsedCountLabel()->text(), QStringLiteral("7"));
        sheet->close();
    }

    void pathLabelsHiddenWithoutPaths()
    {
        Fixture f;
        auto* fake = new FakeVectorizationController(picture());
        VectorizationSheet* sheet = f.open(fake, true);
        fake->report(3, 0);
        QVERIFY(!sheet->pathsUsedLabel()->isVisibleTo(sheet->contentView()));
        QVERIFY(!sheet->pathsUsedCountLabel()->isVisibleTo(sheet->contentView()));
        // The state stays at 3 and only the count changes, so the sheet has to refresh its labels
        // even when the state is the same as before.
        fake->report(3, 1);
        QVERIFY(sheet->pathsUsedCountLabel()->isVisibleTo(sheet->contentView()));
        sheet->close();
    }

    void realTraceIsShownAndAdded()
    {
        Fixture f;
        ECObjectsContainer* container = f.document->primaryObjectsContainer();
        auto* image = new ECImageObject(container);
        QImage two(120, 80, QImage::Format_RGB32);
        two.fill(Qt::white);
        // A red block of 60 × 40 in the middle of a white 120 × 80 picture: two flat colours,
        // which is where the path count of 2 below comes from.
        for (int y = 20; y < 60; ++y)
            for (int x = 30; x < 90; ++x)
                two.setPixel(x, y, qRgb(200, 30, 30));
        image->setImageRefFromPlatformImage(two);
        // Given a name of its own, so the check at the end can tell that the result took it from
        // the source image.
        image->setUserName(QStringLiteral("Badge"));
        container->addObject(image);
        // This form takes the image object itself and no controller, so the sheet makes a real
        // one.
        auto* sheet = KTBaseSheet::create<VectorizationSheet>(f.canvas, image);
        sheet->openAsSheetModalForWindow(f.window.get());
        ECVectorizationController* controller = sheet->vectorizationController();
        // The trace finishes later, and waiting this way keeps the event loop running so that its
        // state changes arrive.
        QVERIFY(QTest::qWaitFor([&] { return controller->state() == ECVectorizationController::StateReady; }, 60000));
        QCOMPARE(sheet->previewDocumentCanvasView()->document(), controller->previewDocument());
        QCOMPARE(controller->pathsUsedCount(), 2);
        QVERIFY(sheet->pathsUsedCountLabel()->isVisibleTo(sheet->contentView()));
        // The count already includes the source image. One more afterwards means the result
        // arrives as a single object, although it has two paths.
        const int before = container->objectsCount();
        sheet->addToCurrentArtboardButton()->click();
        QCOMPARE(container->objectsCount(), before + 1);
        // New objects go to the end of the list, so the last one is the traced result.
        QCOMPARE(container->objects().last()->userName(), QStringLiteral("Badge"));
    }
};

QTEST_MAIN(TestVectorizationSheet)
#include "tst_vectorizationsheet.moc"
