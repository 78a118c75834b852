// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPainter>
#include <QtTest>

// Checks the appearance helper in a dark and a light look: its named colours, palettes, tinted
// icons, gradients, materials and the notice it sends when the look changes. The tests work on one
// shared helper, so the tint set with setGeneralTint is state that outlives a test; cleanup puts
// it back to 0, which lets the look follow the platform palette. The helper's own list of colour
// names supplies both the data rows of the colour test and the lookups of the worker threads.
// Tests of the automatic look expect a light platform palette at the start.
class TestAppearance : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void everyNamedColourExists();
    void colours_data();
    void colours();
    void namedMethodsAnswerTheTable();
    void tintNotification();
    void followsPlatformPalette();
    void palettes();
    void tintedImages();
    void drawing();
    void materials();
    void coloursFromWorkerThreads();
};

namespace {
ECAppearanceHelper* helper() { return ECAppearanceHelper::sharedAppearanceHelper(); }

// The constructor derives the remaining roles from the button colour. The roles set by hand have
// values that followsPlatformPalette can recognise afterwards: a window of 40, 40, 40 and an
// orange highlight.
QPalette darkPalette()
{
    QPalette p(QColor(40, 40, 40));
    p.setColor(QPalette::Window, QColor(40, 40, 40));
    p.setColor(QPalette::WindowText, QColor(230, 230, 230));
    p.setColor(QPalette::Base, QColor(30, 30, 30));
    p.setColor(QPalette::Text, QColor(230, 230, 230));
    p.setColor(QPalette::Highlight, QColor(200, 80, 20));
    return p;
}
}

// Qt Test runs this after each test function and each data row, also when a failed check returned
// early, so a forced look does not leak into the next one.
void TestAppearance::cleanup() { helper()->setGeneralTint(0); }

// The names the interface asks for; a missing one would leave a view without its colour.
void TestAppearance::everyNamedColourExists()
{
    // Colours that differ between an active and an inactive window; the helper must report a
    // variant for them.
    const QStringList withState = {
        "opaqueBackgroundColorForControls",       "opaqueBackgroundColorForControlsAlternate",
        "opaqueBackgroundColorForTextFields",     "backgroundSeparatorColor",
        "secondLevelBackgroundSeparatorColor",    "emphasizedBackgroundColor",
        "emphasizedHoveredBackgroundColor",       "emphasizedOpaqueBackgroundColor",
        "emphasizedOpaqueHoveredBackgroundColor", "selectionStartColor",
    };
    // Colours that are the same whatever the active flag says.
    const QStringList plain = {
        "opaqueBackgroundColor",
        "invertedOpaqueBackgroundColor",
        "emphasizedOpaqueBackgroundColorForLabels",
        "emphasizedBackgroundColorForLabels",
        "labelColorOnSelection",
        "secondaryLabelColorOnSelection",
        "vibrantLabelColor",
        "vibrantSecondaryLabelColor",
        "opaqueLabelColor",
        "opaqueSecondaryLabelColor",
        "textFieldAdditionalInformationLabelColor",
        "lineArtworkColor",
        "lineArtworkBackgroundColor",
        "contentBorderSeparatorColor",
        "selectedContentBorderSeparatorColor",
        "listViewsSeparatorColor",
    };
    const QStringList names = ECAppearanceHelper::colorNames();
    for (const QString& name : withState) {
        QVERIFY2(names.contains(name), qPrintable(name));
        QVERIFY2(ECAppearanceHelper::colorHasActiveVariant(name), qPrintable(name));
    }
    for (const QString& name : plain) {
        QVERIFY2(names.contains(name), qPrintable(name));
        QVERIFY2(!ECAppearanceHelper::colorHasActiveVariant(name), qPrintable(name));
    }
    // The expected warning has to be announced before the lookup that causes it. Qt Test also
    // fails the function if the message never comes, so this checks the warning as well as the
    // invalid colour.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("No appearance colour named"));
    QVERIFY(!helper()->colorNamed(QStringLiteral("noSuchColor")).isValid());
}

void TestAppearance::colours_data()
{
    QTest::addColumn<QString>("name");
    // Rows come from the helper's list, so a colour added there is tested without a change here.
    for (const QString& name : ECAppearanceHelper::colorNames())
        QTest::newRow(qPrintable(name)) << name;
}

void TestAppearance::colours()
{
    QFETCH(QString, name);
    const bool hasVariant = ECAppearanceHelper::colorHasActiveVariant(name);
    for (bool active : { true, false }) {
        const QColor dark = helper()->colorNamed(name, active, ECAppearanceHelper::GeneralTintDark);
        const QColor light = helper()->colorNamed(name, active, ECAppearanceHelper::GeneralTintLight);
        QVERIFY(dark.isValid());
        QVERIFY(light.isValid());
        // rgba() includes alpha, so two looks that share a hue but differ in opacity count as
        // different.
        QVERIFY2(dark.rgba() != light.rgba(), qPrintable(dark.name(QColor::HexArgb)));
    }
    for (int tint : { 1, 2 }) {
        const QColor active = helper()->colorNamed(name, true, tint);
        const QColor inactive = helper()->colorNamed(name, false, tint);
        // The variant flag is held to the colours in both directions: a flagged name must change
        // with the active state, and an unflagged one must not.
        if (hasVariant)
            QVERIFY2(active.rgba() != inactive.rgba(), qPrintable(QString::number(tint)));
        else
            QCOMPARE(active, inactive);
    }
}

void TestAppearance::namedMethodsAnswerTheTable()
{
    // The named getters take no tint and answer for the one set last, while colorNamed is given
    // the tint outright; both must agree.
    for (int tint : { 1, 2 }) {
        helper()->setGeneralTint(tint);
        QCOMPARE(helper()->generalTint(), tint);
        QCOMPARE(helper()->opaqueBackgroundColorForControls(false),
                 helper()->colorNamed("opaqueBackgroundColorForControls", false, tint));
        QCOMPARE(helper()->emphasizedOpaqueBackgroundColor(true),
                 helper()->colorNamed("emphasizedOpaqueBackgroundColor", true, tint));
        QCOMPARE(helper()->selectionStartColor(true), helper()->colorNamed("selectionStartColor", true, tint));
        // For names without an active variant the flag passed here makes no difference, as
        // colours() checks.
        QCOMPARE(helper()->vibrantLabelColor(), helper()->colorNamed("vibrantLabelColor", true, tint));
        QCOMPARE(helper()->listViewsSeparatorColor(), helper()->colorNamed("listViewsSeparatorColor", true, tint));
        // The panel background is compared with the window colour of the palette in use, not with
        // the table.
        QCOMPARE(helper()->opaqueBackgroundColor(), helper()->appearanceForGeneralTint().color(QPalette::Window));
    }
    // Label text stays readable on its background in both looks.
    for (int tint : { 1, 2 }) {
        helper()->setGeneralTint(tint);
        // Lightness runs from 0 to 255, so a gap above 100 holds whether the text is the lighter
        // or the darker of the two.
        QVERIFY(qAbs(helper()->opaqueLabelColor().lightness() - helper()->opaqueBackgroundColor().lightness()) > 100);
        QVERIFY(qAbs(helper()->labelColorOnSelection().lightness() - helper()->selectionStartColor(true).lightness())
                > 40);
        // An emphasized surface stands apart from the panel but is no selection.
        const QColor panel = helper()->opaqueBackgroundColor();
        const QColor emphasized = helper()->emphasizedOpaqueBackgroundColor(true);
        QVERIFY(emphasized != panel);
        QVERIFY(qAbs(emphasized.lightness() - panel.lightness()) < 30);
        QVERIFY(qAbs(helper()->opaqueLabelColor().lightness() - emphasized.lightness()) > 90);
    }
}

void TestAppearance::tintNotification()
{
    // Set before the observer and the spy exist, so a change made here is not counted. The getter
    // answers with the resolved look, not with the 0 that was set.
    helper()->setGeneralTint(0);
    QCOMPARE(helper()->generalTint(), int(ECAppearanceHelper::GeneralTintLight)); // offscreen is light
    QList<QObject*> senders;
    // Observes the literal string where followsPlatformPalette uses the constant, so a changed
    // notification name shows up here.
    NotificationCenter::Token token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("ECAppearanceHelper_GeneralTintDidChangeNotificationName"), nullptr,
        [&](const Notification& n) { senders << n.object; });
    QSignalSpy valueChanges(helper(), &ECAppearanceHelper::valueChanged);

    helper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    QCOMPARE(senders.size(), 1);
    QCOMPARE(senders.front(), helper());
    QCOMPARE(valueChanges.count(), 1);
    // The signal's first argument names the property that changed.
    QCOMPARE(valueChanges.front().front().toString(), QStringLiteral("generalTint"));
    helper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark); // no change, no notification
    QCOMPARE(senders.size(), 1);
    QVERIFY(!helper()->followsPlatformAppearance());
    // Returning to 0 resolves from dark to the platform's light look, which is a real change and
    // brings the second notification.
    helper()->setGeneralTint(0);
    QCOMPARE(senders.size(), 2);
    QCOMPARE(helper()->generalTint(), int(ECAppearanceHelper::GeneralTintLight));
}

void TestAppearance::followsPlatformPalette()
{
    helper()->setGeneralTint(0);
    int notifications = 0;
    NotificationCenter::Token token
        = NotificationCenter::defaultCenter().addObserver(ECAppearanceHelper::GeneralTintDidChangeNotificationName,
                                                          nullptr, [&](const Notification&) { ++notifications; });
    // Kept so that the application's palette can be put back below, both for the second half of
    // this test and for the tests after it.
    const QPalette original = QGuiApplication::palette();

    QGuiApplication::setPalette(darkPalette());
    // Waits with the event loop running, as the palette change may reach the helper through an
    // event.
    QTRY_COMPARE(helper()->generalTint(), int(ECAppearanceHelper::GeneralTintDark));
    QCOMPARE(notifications, 1);
    // The dark look is the platform's own dark palette now.
    QCOMPARE(helper()->opaqueBackgroundColor(), QColor(40, 40, 40));
    // Only the hue is compared, which leaves the gradient's start free to be lighter or darker
    // than the highlight.
    QCOMPARE(helper()->selectionStartColor(true).hue(), QColor(200, 80, 20).hue());
    // A forced look is kept while the platform changes.
    helper()->setGeneralTint(ECAppearanceHelper::GeneralTintLight);
    // Forcing light while the platform is dark changes the look, hence the second notification.
    QCOMPARE(notifications, 2);
    QGuiApplication::setPalette(original);
    // Nothing is expected to happen here, so a waiting comparison would pass at once; pending
    // events are delivered first to give a wrong reaction its chance.
    QCoreApplication::processEvents();
    QCOMPARE(helper()->generalTint(), int(ECAppearanceHelper::GeneralTintLight));
    QCOMPARE(notifications, 2);
    helper()->setGeneralTint(0);
    QCOMPARE(notifications, 2); // the platform is light too: nothing changed
}

void TestAppearance::palettes()
{
    // The tint is passed in, so both palettes can be had whatever look is set.
    const QPalette dark = helper()->paletteForGeneralTint(ECAppearanceHelper::GeneralTintDark);
    const QPalette light = helper()->paletteForGeneralTint(ECAppearanceHelper::GeneralTintLight);
    QVERIFY(dark.color(QPalette::Window).lightness() < dark.color(QPalette::WindowText).lightness());
    QVERIFY(light.color(QPalette::Window).lightness() > light.color(QPalette::WindowText).lightness());
    helper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    QCOMPARE(helper()->appearanceForGeneralTint().color(QPalette::Window), dark.color(QPalette::Window));
}

void TestAppearance::tintedImages()
{
    // A template icon: an opaque black disc on transparency.
    QImage icon(16, 16, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image is copied and read.
        QPainter p(&icon);
        p.setBrush(Qt::black);
        p.setPen(Qt::NoPen);
        // Without a pen this covers pixels 4 to 11 each way, so (0, 0) stays transparent and (8,
        // 8) lies inside.
        p.drawRect(4, 4, 8, 8);
    }
    for (int tint : { 1, 2 }) {
        helper()->setGeneralTint(tint);
        const QImage tinted = helper()->tintPlatformImageAccordingToGeneralTint(icon);
        QCOMPARE(tinted.size(), icon.size());
        QCOMPARE(qAlpha(tinted.pixel(0, 0)), 0); // transparency kept
        const QColor inside = tinted.pixelColor(8, 8);
        QCOMPARE(inside.alpha(), 255);
        if (tint == ECAppearanceHelper::GeneralTintDark)
            QVERIFY2(inside.lightness() > 180, "icons are drawn light on the dark look");
        else
            QVERIFY2(inside.lightness() < 80, "icons are drawn dark on the light look");
        // The pixmap overload must give the same colour as the image overload; rgb() leaves alpha
        // out of the comparison.
        const QPixmap pixmap = helper()->tintPlatformImageAccordingToGeneralTint(QPixmap::fromImage(icon));
        QCOMPARE(pixmap.toImage().pixelColor(8, 8).rgb(), inside.rgb());
    }
    // A null image comes back null.
    QVERIFY(helper()->tintPlatformImageAccordingToGeneralTint(QImage()).isNull());
}

void TestAppearance::drawing()
{
    QImage canvas(20, 20, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    // The two gradients share the canvas: selection in rows 0 to 9, header in rows 10 to 19.
    // Pixels (5, 5) and (5, 15) sample one each.
    helper()->drawSelectionGradientInRect(&painter, QRectF(0, 0, 20, 10), 0.0, true);
    QCOMPARE(qAlpha(canvas.pixel(5, 5)), 0); // opacity 0 draws nothing
    helper()->drawSelectionGradientInRect(&painter, QRectF(0, 0, 20, 10), 1.0, true);
    helper()->drawOpaqueHeaderGradientInRect(&painter, QRectF(0, 10, 20, 10), false);
    painter.end();
    QCOMPARE(qAlpha(canvas.pixel(5, 5)), 255);
    QVERIFY(canvas.pixelColor(10, 0) != canvas.pixelColor(10, 9)); // a real gradient
    QCOMPARE(qAlpha(canvas.pixel(5, 15)), 255);

    // A fully transparent colour leaves the pattern visible, while the opaque red below must cover
    // it at both ends of the tile's first row.
    const QBrush pattern = helper()->canvasBackgroundColorWithPatternBlendedWithColor(QColor(0, 0, 0, 0));
    const QImage tile = pattern.textureImage();
    QVERIFY(!tile.isNull());
    QVERIFY(tile.pixel(0, 0) != tile.pixel(tile.width() - 1, 0)); // checkered
    const QImage red = helper()->canvasBackgroundColorWithPatternBlendedWithColor(Qt::red).textureImage();
    QCOMPARE(red.pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(red.pixelColor(red.width() - 1, 0), QColor(Qt::red));
}

void TestAppearance::materials()
{
    for (int material : ECAppearanceHelper::materialNumbers())
        QVERIFY(helper()->materialColor(material).isValid());
    // Material numbers have gaps: 3 is not a known one and must give an invalid colour.
    QCOMPARE(ECAppearanceHelper::materialNumbers().size(), 5);
    QVERIFY(!helper()->materialColor(3).isValid());
}

// Thumbnails ask for fallback colours on pool threads while the interface reads them.
void TestAppearance::coloursFromWorkerThreads()
{
    helper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
    const QStringList names = ECAppearanceHelper::colorNames();
    QList<QRgb> expected;
    // Reference values are read on the main thread before any worker starts.
    for (const QString& name : names)
        expected << helper()->colorNamed(name, false).rgba();
    QThreadPool pool;
    // Sized in advance so that the list does not grow while tasks run; each task writes only its
    // own element.
    QList<QList<QRgb>> results(8);
    for (int i = 0; i < results.size(); ++i) {
        // The index is captured by copy because the loop moves on before a task runs; the rest is
        // captured by reference.
        pool.start([&, i] {
            // Repeating makes the threads likely to overlap: 8 tasks of 20 rounds read the whole
            // list 160 times. Only a task's last round is kept for comparison.
            for (int round = 0; round < 20; ++round) {
                QList<QRgb> colors;
                for (const QString& name : names)
                    colors << helper()->colorNamed(name, false, ECAppearanceHelper::GeneralTintDark).rgba();
                results[i] = colors;
            }
        });
    }
    // The tasks refer to local variables, and their results are complete only after this wait.
    pool.waitForDone();
    for (const QList<QRgb>& colors : results)
        QCOMPARE(colors, expected);
}

// Pixmaps and the application palette need a GUI application object, which this main creates
// before the tests run.
QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
