// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/BeginEndSlider.h"
#include "controls/FadingImageView.h"
#include "controls/GroupView.h"
#include "controls/GroupViewDelegate.h"
#include "controls/GroupViewHeaderView.h"
#include "controls/ImagePopUpButton.h"
#include "controls/ImagePopUpButtonProtocol.h"
#include "controls/ObjectPreviewView.h"
#include "controls/PlaceholderView.h"
#include "controls/SeparatorView.h"
#include "controls/VibrancyButton.h"
#include "controls/VibrancyPopUpButton.h"
#include "controls/VibrancyScrollView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTTextDrawingHelper.h"
#include "platform/toolkit/OpacityHelper.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QWheelEvent>
#include <QtTest>

// Checks a set of small panel views by driving them with resizes, mouse and wheel events and then
// reading their geometry, their counters or the pixels of a grabbed image. The helper classes at
// the top stand on the other side of the views: they count callbacks, log the slider's actions or
// supply a menu. The tests share two process-wide settings, the general tint and the animation
// switch. The tint is set to light before each test and reset after it, while animations are off
// except in the fade test, which has to switch them off again.
class LayoutDelegate : public GroupViewDelegate {
public:
    int layouts = 0;
    int colourChanges = 0;
    int margins = 0;
    // The content frame as it was during the callback. It shows that the group view sets its
    // frames before it asks the delegate to lay out the content.
    QRect contentAtLayout;
    void layoutContentForGroupView(GroupView* groupView) override
    {
        ++layouts;
        contentAtLayout = groupView->viewForSubviews()->geometry();
    }
    void groupViewBackgroundColorDidChange(GroupView*) override { ++colourChanges; }
    // Applied on both sides: a value of 6 moves the content to x = 6 and takes 12 from its width.
    int leftRightMargins() const override { return margins; }
};

class SliderWatcher : public QObject {
    Q_OBJECT
public:
    QStringList events;
public slots:
    // Reached by name through the action string "began:", where the colon stands for the one
    // argument. Renaming the slot would break the slider test.
    void began(QObject*) { events << "begin"; }
    void ended(QObject*) { events << "end"; }
};

class MenuDelegate : public ImagePopUpButtonProtocol {
public:
    // Not owned. Null means the delegate has no menu to offer, which makes the button fall back to
    // its own.
    QMenu* menu = nullptr;
    QMenu* menuForImagePopUpButton(ImagePopUpButton*) override { return menu; }
};

class TestViews : public QObject {
    Q_OBJECT
private slots:
    // With animations off, opacity changes need no waiting. The switch applies to the whole
    // process, not to one widget.
    void initTestCase() { OpacityHelper::setAnimationsEnabled(false); }
    // Runs before each test and each data row, so a switch to the dark look is always a real
    // change from light.
    void init() { ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintLight); }
    void cleanup() { ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(0); }

    void groupViewFrames_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("margins");
        QTest::addColumn<QRect>("expectedContent");
        // Header and spacing take 26 of the height: 126 - 26 leaves 100 for the content, which
        // starts at y = 25, below the 24-point header.
        QTest::newRow("tall") << 126 << 0 << QRect(0, 25, 200, 100);
        QTest::newRow("no room for content") << 26 << 0 << QRect(0, 25, 200, 0);
        // 10 - 26 would be negative, so the content height stops at 0, while the header keeps its
        // full height.
        QTest::newRow("shorter than the header") << 10 << 0 << QRect(0, 25, 200, 0);
        QTest::newRow("delegate margins") << 126 << 6 << QRect(6, 25, 188, 100);
    }

    void groupViewFrames()
    {
        QFETCH(int, height);
        QFETCH(int, margins);
        QFETCH(QRect, expectedContent);
        LayoutDelegate delegate;
        delegate.margins = margins;
        GroupView box(QRect(0, 0, 200, 50), &delegate);
        box.show();
        // Read after construction and show(), so that only layouts caused by the resize count. The
        // box starts 50 high, a height no row uses, so the resize always changes something.
        const int before = delegate.layouts;
        box.resize(200, height);
        QCOMPARE(delegate.layouts, before + 1);
        QCOMPARE(box.headerView()->geometry(), QRect(0, 0, 200, 24));
        QCOMPARE(box.viewForSubviews()->geometry(), expectedContent);
        QCOMPARE(delegate.contentAtLayout, expectedContent);
        // The reverse of the frame calculation: 100 + 26 = 126. The expected values are written as
        // qint64 because QCOMPARE wants both sides to have the same type.
        QCOMPARE(box.groupViewHeightForContentHeight(100), qint64(126));
        QCOMPARE(box.groupViewHeightForContentHeight(0), qint64(26));
        // The row with margins of 6 expects 200 as well, so this method does not subtract the
        // delegate's margins.
        QCOMPARE(box.availableContentWidthForGroupViewWidth(200), qint64(200));
    }

    void groupViewTitleAndLook()
    {
        LayoutDelegate delegate;
        GroupView box(QRect(0, 0, 200, 80), &delegate);
        box.setTitle("Fill");
        // Setting the same title again must not redraw the header; a different title must do so
        // exactly once.
        const int updates = box.headerUpdateCount();
        box.setTitle("Fill");
        QCOMPARE(box.headerUpdateCount(), updates);
        box.setTitle("Stroke");
        QCOMPARE(box.headerUpdateCount(), updates + 1);

        // The box is not told directly. It has to notice the change through the shared helper and
        // pass it on to its delegate once.
        ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
        QCOMPARE(delegate.colourChanges, 1);

        // The header draws the gradient with the title in the look's label colour.
        const QImage header = box.headerView()->grab().toImage();
        const QColor label = ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor();
        bool titleInk = false;
        for (int x = 0; x < header.width() / 2; ++x) {
            for (int y = 0; y < header.height(); ++y) {
                // Antialiased text rarely has the exact label colour, so a lightness within 40 of
                // it counts. A single such pixel is enough.
                if (qAbs(header.pixelColor(x, y).lightness() - label.lightness()) < 40)
                    titleInk = true;
            }
        }
        QVERIFY(titleInk);
        const QImage body = box.grab().toImage();
        // The grabbed image is in device pixels, so the offset of 2 points from the bottom is
        // scaled. At a ratio of 2 an image 160 pixels high is read at row 156.
        QCOMPARE(body.pixelColor(body.width() / 2, body.height() - 2 * int(body.devicePixelRatio())).rgb(),
                 ECAppearanceHelper::sharedAppearanceHelper()->opaqueBackgroundColorForControls(false).rgb());
        // The view must drop its delegate pointer here, since it does not own the delegate.
        box.teardown();
        QVERIFY(!box.delegate());
    }

    // Scrolling a panel past a pop-up changed its value and marked the document edited.
    void wheelOverPopUpScrollsItsHolder()
    {
        QScrollArea area;
        // Far taller than the 300-point area, so there is something to scroll.
        auto* content = new QWidget;
        content->resize(200, 2000);
        auto* popUp = new VibrancyPopUpButton(content);
        popUp->addItems({ QStringLiteral("Normal"), QStringLiteral("Multiply"), QStringLiteral("Lighten") });
        popUp->setGeometry(10, 10, 150, 24);
        area.setWidget(content);
        area.resize(220, 300);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        int changes = 0;
        connect(popUp, &QComboBox::currentIndexChanged, this, [&changes] { ++changes; });
        const QPoint at(20, 20);
        // One wheel notch downwards. A plain QComboBox would step from item 0 to item 1 on it.
        QWheelEvent wheel(at, popUp->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(popUp, &wheel);
        QCOMPARE(popUp->currentIndex(), 0);
        QCOMPARE(changes, 0);
        // Left unaccepted, it goes on to the scroll area.
        QVERIFY(!wheel.isAccepted());
    }

    void buttonTextIsSmooth()
    {
        VibrancyButton button;
        QVERIFY(button.font().styleStrategy() & QFont::PreferAntialias);
        // Checked apart from the button above because it comes from the other constructor, which
        // has to set the font up as well.
        VibrancyButton titled(QStringLiteral("Apply"));
        QVERIFY(titled.font().styleStrategy() & QFont::PreferAntialias);
    }

    void vibrancyButtonGrab()
    {
        VibrancyButton button("Smooth");
        button.resize(100, 30);
        const QImage image = button.grab().toImage();
        QSet<QRgb> colours;
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, image.height() / 2));
        QVERIFY(colours.size() > 3); // frame, face and antialiased text
    }

    void scrollViewFollowsTheTint()
    {
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        VibrancyScrollView scroll;
        // The knob contrasts with the look: dark on light here, and light on dark after the tint
        // changes. Nothing is called on the view in between, so it must follow the helper by
        // itself.
        QCOMPARE(scroll.knobStyle(), int(VibrancyScrollView::KnobStyleDark));
        const QColor darkKnob = scroll.verticalScrollBar()->palette().color(QPalette::Button);
        appearance->setGeneralTint(ECAppearanceHelper::GeneralTintDark);
        QCOMPARE(scroll.knobStyle(), int(VibrancyScrollView::KnobStyleLight));
        QVERIFY(scroll.verticalScrollBar()->palette().color(QPalette::Button) != darkKnob);
        QVERIFY(scroll.horizontalScrollBar()->palette().color(QPalette::Button) != darkKnob);
    }

    // The knob is drawn as a shade of its track: visible, never a solid black or white bar.
    void scrollKnobIsAShadeOfItsTrack_data()
    {
        QTest::addColumn<int>("tint");
        QTest::newRow("light look, dark knob") << int(ECAppearanceHelper::GeneralTintLight);
        QTest::newRow("dark look, light knob") << int(ECAppearanceHelper::GeneralTintDark);
    }

    void scrollKnobIsAShadeOfItsTrack()
    {
        QFETCH(int, tint);
        ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
        appearance->setGeneralTint(tint);
        QWidget window;
        // The look's palette gives the window the background colour that is later used as the
        // track's lightness.
        window.setPalette(appearance->appearanceForGeneralTint());
        auto* scroll = new VibrancyScrollView(&window);
        auto* tall = new QWidget;
        tall->resize(100, 600);
        scroll->setWidget(tall);
        scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        scroll->setGeometry(0, 0, 160, 120);
        window.resize(160, 120);
        window.show();

        QScrollBar* bar = scroll->verticalScrollBar();
        // Filled in by hand because the scroll bar's own initStyleOption() is protected. The style
        // works out the knob's place from the range, the page step and the position, so these must
        // match the bar.
        QStyleOptionSlider option;
        option.initFrom(bar);
        option.orientation = Qt::Vertical;
        option.minimum = bar->minimum();
        option.maximum = bar->maximum();
        option.sliderPosition = bar->sliderPosition();
        option.sliderValue = bar->value();
        option.pageStep = bar->pageStep();
        option.singleStep = bar->singleStep();
        option.subControls = QStyle::SC_All;
        const QRect knob = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
        QVERIFY(!knob.isEmpty());
        const QImage image = bar->grab().toImage();
        const int knobLightness = image.pixelColor(knob.center()).lightness();
        const int trackLightness = window.palette().color(QPalette::Window).lightness();
        // The limits keep the knob on the right side of its track and away from the extremes:
        // above 60 in the light look, below 200 in the dark one.
        if (tint == ECAppearanceHelper::GeneralTintLight)
            QVERIFY2(knobLightness < trackLightness && knobLightness > 60, qPrintable(QString::number(knobLightness)));
        else
            QVERIFY2(knobLightness > trackLightness && knobLightness < 200, qPrintable(QString::number(knobLightness)));
    }

    void placeholderGeometry()
    {
        QWidget host;
        host.resize(300, 200);
        const QString message = "Nothing selected. Select an object on the canvas to edit its styles here.";
        auto* placeholder = new PlaceholderView(QRect(0, 0, 100, 100), message, &host);
        // The placeholder keeps 16 points free on either side of its superview, so 300 - 32 leaves
        // 268.
        const int width = 300 - 32;
        // Measured with the view's own font and a height limit too large to matter, so only the
        // width decides where the text wraps.
        const int expectedHeight
            = int(KTTextDrawingHelper::sizeOfString(message, PlaceholderView::font(), QSizeF(width, 10000)).height());
        QCOMPARE(placeholder->requiredHeightForWidth(width), expectedHeight);
        QVERIFY(expectedHeight > QFontMetrics(PlaceholderView::font()).height()); // wraps
        placeholder->centerInCurrentSuperview();
        QCOMPARE(placeholder->width(), width);
        QCOMPARE(placeholder->x(), 16);
        // One point of tolerance covers rounding. With a text height of 48, for example, y is (200
        // - 48) / 2 = 76.
        QVERIFY(qAbs(placeholder->y() - (200 - expectedHeight) / 2) <= 1);

        // No superview: a zero rectangle.
        PlaceholderView loose(QRect(0, 0, 100, 100), message);
        loose.centerInCurrentSuperview();
        QCOMPARE(loose.geometry().topLeft(), QPoint(0, 0));
        QVERIFY(loose.width() <= 0 || loose.height() <= 0);
    }

    void placeholderFadesIn()
    {
        // This test needs a real animation, so the switch set in initTestCase() is turned on for a
        // while.
        OpacityHelper::setAnimationsEnabled(true);
        QWidget host;
        host.resize(300, 200);
        PlaceholderView* placeholder = PlaceholderView::displayPlaceholderInViewSuperview(&host, "Empty");
        QCOMPARE(placeholder->parentWidget(), &host);
        QCOMPARE(placeholder->geometry(), QRect(0, 0, 100, 100));
        // Not compared with zero, because the fade may already have moved on a little.
        QVERIFY(OpacityHelper::alphaValue(placeholder) < 0.5);
        OpacityHelper* helper = OpacityHelper::existingForWidget(placeholder);
        QVERIFY(helper && helper->isAnimating());
        // Restores the setting for the tests that follow. The fade already running is still there
        // and is looked up below.
        OpacityHelper::setAnimationsEnabled(false);
        // Ends at full opacity (jump to the end instead of waiting 2.5 s).
        helper->findChild<QVariantAnimation*>()->setCurrentTime(PlaceholderView::FadeInDurationMs);
        QCOMPARE(OpacityHelper::alphaValue(placeholder), 1.0);
    }

    void placeholderDrawsItsMessageWrapped()
    {
        QWidget host;
        host.resize(200, 200);
        host.setPalette(QPalette(Qt::white));
        host.setAutoFillBackground(true);
        auto* placeholder
            = new PlaceholderView(QRect(0, 0, 100, 100), "Several words that must wrap onto more lines", &host);
        placeholder->centerInCurrentSuperview();
        const QImage image = placeholder->grab().toImage();
        // Ink on more than one text line.
        int inkRows = 0;
        // Counts a pixel row once however much ink it has, as the inner loop stops at the first
        // dark pixel. The white host background makes any lightness under 200 count as text.
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixelColor(x, y).lightness() < 200) {
                    ++inkRows;
                    break;
                }
            }
        }
        // One line of text cannot cover more rows than the font is high, so a larger count proves
        // a second line. The height is scaled because the image is in device pixels.
        QVERIFY(inkRows > QFontMetrics(PlaceholderView::font()).height() * image.devicePixelRatio());
    }

    void objectPreviewRendersOnlyOnBoundsChange()
    {
        QList<QSize> requests;
        // The renderer is shared by all preview views and here refers to a local list, so it has
        // to be taken out again before the test ends.
        ObjectPreviewView::setRenderer([&requests](QObject*, const QSize& maximum, qreal) {
            requests << maximum;
            QImage image(maximum, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::red);
            return image;
        });
        QObject object;
        ObjectPreviewView view;
        view.resize(100, 80);
        view.grab();
        QCOMPARE(requests.count(), 0); // no object: background only
        view.setObjectToPreview(&object);
        const QImage first = view.grab().toImage();
        view.grab();
        // The 20-point inset on each side turns 100 x 80 into 60 x 40. Two grabs with a single
        // request show that the rendered image is kept.
        QCOMPARE(requests, (QList<QSize> { QSize(60, 40) }));
        QCOMPARE(first.pixelColor(first.width() / 2, first.height() / 2).rgb(), QColor(Qt::red).rgb());
        view.resize(140, 80);
        view.grab();
        QCOMPARE(requests.count(), 2);
        // 140 - 2 * 20 = 100 wide; the height of 40 is unchanged.
        QCOMPARE(requests.last(), QSize(100, 40));
        view.setObjectToPreview(&object); // the same object: nothing
        view.grab();
        QCOMPARE(requests.count(), 2);
        // Forces one more rendering although neither the object nor the size has changed.
        view.updatePreview();
        view.grab();
        QCOMPARE(requests.count(), 3);
        // An empty function brings back the view's own drawing, which the next test relies on.
        ObjectPreviewView::setRenderer({});
    }

    // Without a renderer of its own the view draws the object through the compositor, fitted
    // into its bounds less the 20-point inset.
    void objectPreviewDrawsTheObject()
    {
        ECObjectsContainer container;
        container.setSize(QSizeF(400, 400));
        ECBaseObject* rect = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        rect->setFrame(QRectF(50, 50, 200, 100));
        container.addObject(rect);
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(QColor(230, 20, 30));
        rect->addFilter(fill);
        ObjectPreviewView view;
        view.resize(100, 80);
        view.setObjectToPreview(rect);
        const QImage shot = view.grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // Takes points of the view and scales them to the pixels of the grabbed image.
        auto at = [&](int x, int y) { return shot.pixelColor(int(x * ratio), int(y * ratio)); };
        // 60 x 40 available, so the 2:1 rectangle fills 60 x 30 around the centre.
        QCOMPARE(at(50, 40), QColor(230, 20, 30));
        // The drawn rectangle runs from x = 20 to 80 and from y = 25 to 55. This point lies just
        // inside its left side, while the next two lie above it and to the left of it.
        QCOMPARE(at(25, 40), QColor(230, 20, 30));
        QVERIFY(at(50, 20) != QColor(230, 20, 30));
        QVERIFY(at(15, 40) != QColor(230, 20, 30));
        QCOMPARE(view.renderCount(), 1);
    }

    void fadingImagePlaceholder()
    {
        FadingImageView loose;
        loose.resize(60, 40);
        loose.setDisplayPlaceholderIfNoImageIsPresent(true);
        QVERIFY(loose.placeholderImage().isNull()); // not in a window yet

        QWidget window;
        window.resize(100, 100);
        auto* view = new FadingImageView(&window);
        view->resize(60, 40);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->placeholderImage().isNull()); // flag off
        view->setDisplayPlaceholderIfNoImageIsPresent(true);
        // Present as soon as the flag is set, because the view is already in a shown window and
        // has no image.
        QVERIFY(!view->placeholderImage().isNull());

        QImage image(30, 10, QImage::Format_RGB32);
        image.fill(Qt::blue);
        view->setImage(image);
        // An image replaces the placeholder, and a null image further down brings it back while
        // the flag stays on.
        QVERIFY(view->placeholderImage().isNull());
        const QImage shown = view->grab().toImage();
        QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2).rgb(), QColor(Qt::blue).rgb());
        view->setImage(QImage());
        QVERIFY(!view->placeholderImage().isNull());
        // Dashed: along the top line some pixels are drawn, some not.
        const QImage dashes = view->placeholderImage();
        // Reads one row 4 points below the top edge and leaves out 12 points at both ends. At a
        // ratio of 1 and a width of 60, x runs from 12 to 47.
        const int y = int(4 * dashes.devicePixelRatio());
        int drawn = 0, clear = 0;
        for (int x = int(12 * dashes.devicePixelRatio()); x < dashes.width() - int(12 * dashes.devicePixelRatio()); ++x)
            (qAlpha(dashes.pixel(x, y)) > 0 ? drawn : clear)++;
        QVERIFY(drawn > 0 && clear > 0);
    }

    void beginEndSliderOrder()
    {
        SliderWatcher watcher;
        BeginEndSlider slider;
        slider.resize(200, 24);
        slider.setRange(0, 100);
        slider.setBeginTarget(&watcher);
        slider.setBeginAction("began:");
        slider.setEndTarget(&watcher);
        slider.setEndAction("ended:");
        // Several value changes in a row are logged as one "value", so the test checks the order
        // and not how often the slider moved during the press.
        connect(&slider, &QSlider::valueChanged, &watcher, [&watcher] {
            if (watcher.events.isEmpty() || watcher.events.last() != "value")
                watcher.events << "value";
        });
        slider.show();
        // The press lands away from the knob, which starts at 0, so the press alone must change
        // the value, and "begin" must be sent before that.
        QTest::mousePress(&slider, Qt::LeftButton, {}, QPoint(150, 12));
        QTest::mouseRelease(&slider, Qt::LeftButton, {}, QPoint(150, 12));
        QCOMPARE(watcher.events, (QStringList { "begin", "value", "end" }));
        // Without targets nothing is sent.
        slider.setBeginTarget(nullptr);
        slider.setEndTarget(nullptr);
        watcher.events.clear();
        // Clicks near the other end so that the value may change again; "value" entries are
        // therefore allowed, and only the two actions are ruled out.
        QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(10, 12));
        QVERIFY(!watcher.events.contains("begin") && !watcher.events.contains("end"));
    }

    void imagePopUpMenuChoice()
    {
        QWidget window;
        QPixmap icon(16, 16);
        icon.fill(Qt::black);
        auto* button = new ImagePopUpButton(QRect(0, 0, 20, 20), icon, &window);
        window.show();
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(5, 5)); // no menu at all: nothing
        QVERIFY(!button->lastShownMenu());

        QMenu own;
        own.addAction("Own");
        button->setMenu(&own);
        QCOMPARE(button->menuToShow(), &own);
        MenuDelegate delegate;
        QMenu fromDelegate;
        fromDelegate.addAction("Delegate");
        delegate.menu = &fromDelegate;
        button->setDelegate(&delegate);
        QCOMPARE(button->menuToShow(), &fromDelegate);
        // The delegate is asked anew on every call, so changing its menu takes effect without
        // setting it again.
        delegate.menu = nullptr;
        QCOMPARE(button->menuToShow(), &own); // a delegate without a menu falls back
        QCOMPARE(button->menuPosition(), QPoint(10, 6));
        delegate.menu = &fromDelegate;
        // Only a press is sent: the menu opens without waiting for the release, and the call
        // returns while the menu is open.
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(button->lastShownMenu(), &fromDelegate);
        // The menu may appear only once events are processed, so the check is repeated for a while
        // instead of made once.
        QTRY_VERIFY(fromDelegate.isVisible());
        // Closed before the local menus go out of scope.
        fromDelegate.close();
    }

    void separatorDrawsTheLookColour()
    {
        SeparatorView separator;
        separator.resize(20, 2);
        const QImage image = separator.grab().toImage();
        QColor expected = ECAppearanceHelper::sharedAppearanceHelper()->secondLevelBackgroundSeparatorColor(false);
        QVERIFY(image.pixelColor(5, 0).isValid());
        // A translucent colour would be mixed with what lies behind it, so the exact comparison
        // holds only for an opaque one.
        if (expected.alpha() == 255)
            QCOMPARE(image.pixelColor(5, 0).rgb(), expected.rgb());
        separator.teardown();
        // The second call is deliberate: tearing down twice must do no harm.
        separator.teardown();
    }
};

QTEST_MAIN(TestViews)
#include "tst_views.moc"
