// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BackgroundView.h"
#include "controls/BackgroundViewColorView.h"
#include "controls/BackgroundViewPatternColorView.h"
#include "controls/VisualEffectView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowActivityTracker.h"
#include "platform/toolkit/WindowState.h"

#include <QLabel>
#include <QMainWindow>
#include <QtTest>

namespace {
// Names the kind of background child the view currently has. The first one found wins, so the
// material is reported even if another child were left over.
QString kindOf(BackgroundView* view)
{
    if (view->visualEffectView())
        return QStringLiteral("material");
    if (view->patternColorView())
        return QStringLiteral("pattern");
    if (view->colorView())
        return QStringLiteral("colour");
    return QStringLiteral("none");
}
}

// Records where its subviews went while the background children are made.
class RecordingBackgroundView : public BackgroundView {
public:
    int colourChanges = 0;
    // Counts the notifications and passes them on. Without the call to the base class the colour
    // view would not be updated and the colour checks would fail.
    void principalBackgroundColorDidChange() override
    {
        ++colourChanges;
        BackgroundView::principalBackgroundColorDidChange();
    }
};

// Tests how a background view turns a mode number into a colour, pattern or material child, and
// how the content added to it survives a change of mode. The tint and the active window are shared
// by the whole process, so init() and cleanup() set them around each test.
class TestBackgroundView : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row, so the expected colours start from the light tint
    // whatever the system uses.
    void init() { ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintLight); }
    void cleanup()
    {
        // The provider set by a test may hold a reference to a window local to that test, so it
        // must not stay installed after the test ends.
        setActiveWindowProvider({});
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(0);
    }

    // The expected column holds a keyword or the name of an appearance colour, which the test
    // passes to colorNamed(). Material modes have no principal colour, and numbers outside 0 to 11
    // behave like mode 0: a colour child without a colour.
    void principalColours_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected"); // "none", "pattern" or a method of the appearance helper
        QTest::addColumn<QString>("kind");
        QTest::newRow("0 none") << 0 << "none"
                                << "colour";
        QTest::newRow("1 white") << 1 << "white"
                                 << "colour";
        QTest::newRow("2 checkerboard") << 2 << "pattern"
                                        << "pattern";
        QTest::newRow("3 opaque") << 3 << "opaqueBackgroundColor"
                                  << "colour";
        QTest::newRow("4 controls") << 4 << "opaqueBackgroundColorForControls"
                                    << "colour";
        QTest::newRow("5 alternate controls") << 5 << "opaqueBackgroundColorForControlsAlternate"
                                              << "colour";
        QTest::newRow("6 translucent") << 6 << "translucent"
                                       << "colour";
        QTest::newRow("7 sidebar") << 7 << "none"
                                   << "material";
        QTest::newRow("8 light") << 8 << "none"
                                 << "material";
        QTest::newRow("9 medium light") << 9 << "none"
                                        << "material";
        QTest::newRow("10 dark") << 10 << "none"
                                 << "material";
        QTest::newRow("11 ultra dark") << 11 << "none"
                                       << "material";
        QTest::newRow("12 out of range") << 12 << "none"
                                         << "colour";
        QTest::newRow("-1 out of range") << -1 << "none"
                                         << "colour";
    }

    void principalColours()
    {
        QFETCH(int, mode);
        QFETCH(QString, expected);
        QFETCH(QString, kind);
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        BackgroundView view;
        view.setBackgroundMode(mode);
        QCOMPARE(kindOf(&view), kind);
        const QBrush brush = view.principalBackgroundColor();
        if (expected == "none") {
            QCOMPARE(brush.style(), Qt::NoBrush);
        } else if (expected == "pattern") {
            // The texture must be in the principal brush and must also have reached the child that
            // paints it.
            QCOMPARE(brush.style(), Qt::TexturePattern);
            QCOMPARE(view.patternColorView()->patternColor().style(), Qt::TexturePattern);
        } else if (expected == "white") {
            QCOMPARE(brush.color(), QColor(Qt::white));
        } else if (expected == "translucent") {
            // The translucent mode is the opaque background colour at three quarters opacity, so
            // the expected colour is built from the helper instead of being written out.
            QColor c = appearance->opaqueBackgroundColor();
            c.setAlphaF(0.75);
            QCOMPARE(brush.color(), c);
        } else {
            // The view is in no active window: the inactive variant.
            QCOMPARE(brush.color(), appearance->colorNamed(expected, false));
        }
        // A colour child exists even in modes without a colour. It then holds an invalid colour,
        // so validity has to match whether there is a brush.
        if (view.colorView()) {
            const QColor shown = view.colorView()->backgroundColor();
            QCOMPARE(shown.isValid(), brush.style() != Qt::NoBrush);
        }
        // The expected material comes from the view's own mapping, so this checks that the child
        // received it, not which material belongs to the mode.
        if (view.visualEffectView())
            QCOMPARE(view.visualEffectView()->material(), BackgroundView::materialForMode(mode));
    }

    void childrenAreKeptOrMoved()
    {
        RecordingBackgroundView view;
        view.resize(200, 100);
        // Qt holds back resize events for hidden widgets. The view is shown so that the geometry
        // checks see its children laid out.
        view.show();
        auto* label = new QLabel("content");
        // The label does not become a direct child of the view. It goes into the inner container
        // for subviews, which is the parent checked after each change.
        view.addSubview(label);
        QCOMPARE(label->parentWidget(), view.viewForSubViews());

        view.setBackgroundMode(3);
        // A guarded pointer, so the test can tell a kept child from a deleted one: it stays equal
        // to colorView() while the kind is the same and turns null when the kind changes.
        QPointer<BackgroundViewColorView> colour = view.colorView();
        QVERIFY(colour);
        // Remembered after the first switch, so the repeated call with the same mode must add no
        // further notification.
        const int changes = view.colourChanges;
        view.setBackgroundMode(3); // the same mode: nothing at all
        QCOMPARE(view.colorView(), colour.data());
        QCOMPARE(view.colourChanges, changes);

        view.setBackgroundMode(4); // same kind: kept and recoloured
        QCOMPARE(view.colorView(), colour.data());
        QCOMPARE(colour->backgroundColor(), view.principalBackgroundColor().color());

        view.setBackgroundMode(8); // another kind: replaced, the content moves along
        // The old child must be gone as soon as the setter returns, since no event loop runs in
        // between.
        QVERIFY(!colour);
        QVERIFY(view.visualEffectView());
        // The nesting is view, then material, then container, then content. The new background
        // child itself must not be sent into the container as added content is.
        QCOMPARE(view.visualEffectView()->parentWidget(), &view); // not redirected
        QCOMPARE(view.viewForSubViews()->parentWidget(), view.visualEffectView());
        QCOMPARE(label->parentWidget(), view.viewForSubViews());
        // Changing a widget's parent hides it in Qt, so the move has to show the label again.
        QVERIFY(label->isVisibleTo(&view));
        QCOMPARE(view.visualEffectView()->geometry(), QRect(0, 0, 200, 100));
        QCOMPARE(view.viewForSubViews()->geometry(), QRect(0, 0, 200, 100));

        view.setBackgroundMode(2);
        QVERIFY(!view.visualEffectView());
        QCOMPARE(view.patternColorView()->parentWidget(), &view);
        QCOMPARE(label->parentWidget(), view.viewForSubViews());

        // After the change, adding is redirected again.
        auto* later = new QLabel("later");
        view.addSubview(later);
        QCOMPARE(later->parentWidget(), view.viewForSubViews());
        // The container must follow later resizes as well, not only take the right size when it is
        // created.
        view.resize(300, 120);
        QCOMPARE(view.viewForSubViews()->size(), QSize(300, 120));
    }

    void windowStateRecoloursControlModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("method");
        QTest::newRow("controls") << 4 << "opaqueBackgroundColorForControls";
        QTest::newRow("alternate controls") << 5 << "opaqueBackgroundColorForControlsAlternate";
    }

    // Only the two control modes are tested here, with a different colour expected for the active
    // and the inactive window.
    void windowStateRecoloursControlModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, method);
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        QMainWindow window;
        auto* view = new BackgroundView;
        window.setCentralWidget(view);
        view->setBackgroundMode(mode);
        window.show();

        // The provider stands in for real window activation, which depends on the window system.
        // Setting it is followed by update(), so that the tracker looks again and the view is
        // recoloured.
        setActiveWindowProvider([&window] { return &window; });
        WindowActivityTracker::shared().update();
        QCOMPARE(view->colorView()->backgroundColor(), appearance->colorNamed(method, true));

        setActiveWindowProvider([] { return static_cast<QWidget*>(nullptr); });
        WindowActivityTracker::shared().update();
        QCOMPARE(view->colorView()->backgroundColor(), appearance->colorNamed(method, false));
        // If both variants had the same colour, the two comparisons above would pass even without
        // any recolouring.
        QVERIFY(appearance->colorNamed(method, true) != appearance->colorNamed(method, false));
    }

    void tintChangeRecolours()
    {
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        BackgroundView view;
        view.setBackgroundMode(3);
        // Kept from before the tint change, to prove that the colour really moved and does not
        // merely equal the helper's current answer.
        const QColor light = view.colorView()->backgroundColor();
        appearance->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
        QCOMPARE(view.colorView()->backgroundColor(), appearance->opaqueBackgroundColor());
        QVERIFY(view.colorView()->backgroundColor() != light);
    }

    void grabPaintsTheModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tint");
        QTest::newRow("white") << 1 << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("opaque light") << 3 << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("opaque dark") << 3 << int(ECAppearanceHelper::GeneralTintDark);
        QTest::newRow("checkerboard") << 2 << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("dark material") << 10 << int(ECAppearanceHelper::GeneralTintLight);
    }

    void grabPaintsTheModes()
    {
        QFETCH(int, mode);
        QFETCH(int, tint);
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        // Set before the view is made, so the row's tint applies from the start and no later
        // change of tint is involved.
        appearance->setGeneralTint(tint);
        BackgroundView view;
        view.resize(64, 48);
        view.setBackgroundMode(mode);
        const QImage image = view.grab().toImage();
        // The position is taken from the image, not from the view, because a grab on a
        // high-density screen has more pixels than the widget's 64 by 48.
        const QColor centre = image.pixelColor(image.width() / 2, image.height() / 2);
        if (mode == 2) {
            // The checkerboard shows faintly through the opaque colour laid over it.
            QColor expected = appearance->opaqueBackgroundColor();
            // The pixel may fall on either square of the pattern, so the lightness may differ from
            // the opaque colour by up to 29 on a scale of 0 to 255.
            QVERIFY(qAbs(centre.lightness() - expected.lightness()) < 30);
        } else if (mode == 10) {
            // Comparing rgb() values leaves out the alpha channel and the way the colour is
            // stored, which can differ between a pixel and a named colour.
            QCOMPARE(centre.rgb(), appearance->materialColor(2).rgb());
        } else {
            QCOMPARE(centre.rgb(), view.principalBackgroundColor().color().rgb());
        }
    }

    // Text on a fixed material must stay readable in either window look.
    void contentOnMaterialsReadable_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("tint");
        QTest::addColumn<int>("textLook"); // 0 follows the window, else the tint whose text it takes
        const int light = ECAppearanceHelper::GeneralTintLight;
        const int dark = ECAppearanceHelper::GeneralTintDark;
        // The first four rows pair a material with the opposite window tint, where inherited text
        // would be dark on dark or light on light. The sidebar row expects the window's own text
        // colour.
        QTest::newRow("dark material, light window") << 10 << light << dark;
        QTest::newRow("ultra dark material, light window") << 11 << light << dark;
        QTest::newRow("light material, dark window") << 8 << dark << light;
        QTest::newRow("medium light material, dark window") << 9 << dark << light;
        QTest::newRow("sidebar follows the window") << 7 << dark << 0;
    }

    void contentOnMaterialsReadable()
    {
        QFETCH(int, mode);
        QFETCH(int, tint);
        QFETCH(int, textLook);
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        appearance->setGeneralTint(tint);
        QWidget window;
        // The window carries the palette of the tint, so the label inherits it unless the
        // background view sets another one for its content.
        window.setPalette(appearance->appearanceForGeneralTint());
        auto* view = new BackgroundView(&window);
        // The label is added on a plain colour first and the mode changed afterwards, so the
        // palette must reach content that is already there and is moved to the new child.
        view->setBackgroundMode(3);
        auto* label = new QLabel("text");
        view->addSubview(label);
        view->setBackgroundMode(mode);
        const QColor expected = textLook ? appearance->paletteForGeneralTint(textLook).color(QPalette::WindowText)
                                         : window.palette().color(QPalette::WindowText);
        QCOMPARE(label->palette().color(QPalette::WindowText), expected);

        // Back on a plain colour the content follows the window again.
        view->setBackgroundMode(3);
        QCOMPARE(label->palette().color(QPalette::WindowText), window.palette().color(QPalette::WindowText));
    }
};

// Supplies the main function with an application object for the widgets. The generated file
// included after it is needed because the test class is declared in this source file.
QTEST_MAIN(TestBackgroundView)
#include "tst_backgroundview.moc"
