// SPDX-License-Identifier: GPL-3.0-or-later
// Shows every control in the light and dark looks and in active and inactive windows, side by
// side. With -o FILE it writes the sheet to FILE instead of opening a window.
#include "controls/BackgroundView.h"
#include "controls/BaseFloatingWidget.h"
#include "controls/BeginEndSlider.h"
#include "controls/ButtonBar.h"
#include "controls/ButtonBarItem.h"
#include "controls/FadingImageView.h"
#include "controls/GroupView.h"
#include "controls/GroupViewDelegate.h"
#include "controls/ImagePopUpButton.h"
#include "controls/KTBaseSheet.h"
#include "controls/KTBaseSheetHeaderView.h"
#include "controls/KTProgressSheet.h"
#include "controls/ObjectPreviewView.h"
#include "controls/PlaceholderView.h"
#include "controls/SeparatorView.h"
#include "controls/VibrancyButton.h"
#include "controls/VibrancyPopUpButton.h"
#include "controls/VibrancyScrollView.h"
#include "controls/VibrancySearchField.h"
#include "controls/VibrancySlider.h"
#include "controls/VibrancyTabView.h"
#include "controls/VibrancyTextField.h"
#include "controls/VibrancyTextView.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/OpacityHelper.h"
#include "platform/toolkit/Popover.h"
#include "platform/toolkit/PopoverWindow.h"
#include "platform/toolkit/WindowState.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// Paints a filled 12-pixel disc in the middle of a 16 by 16 transparent pixmap, which leaves a
// 2-pixel margin on every side. The buttons, the image pop-up and, scaled up, the progress sheet
// use it as their icon.
QPixmap glyph(const QColor& color)
{
    QPixmap pixmap(16, 16);
    // A new QPixmap holds undefined pixels, so it has to be cleared before the disc is blended
    // onto it.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(color);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 12, 12));
    return pixmap;
}

// makePanel builds this sheet only to hand it to a header view. The header is placed in the panel,
// the sheet's own content is not.
class TitledSheet : public KTBaseSheet {
public:
    TitledSheet()
    {
        auto* content = new QWidget;
        content->resize(360, 60);
        setContentView(content);
    }
    QString title() const override { return QStringLiteral("Sheet Title"); }
};

// A popover's content with the base's margin and a row of bottom buttons.
class SampleWidget : public BaseFloatingWidget {
public:
    SampleWidget()
    {
        auto* content = new QLabel(QStringLiteral("Floating widget content"));
        content->resize(200, 30);
        setContentView(content);
        addBottomButton(new QPushButton(QStringLiteral("Cancel")));
        addBottomButton(new QPushButton(QStringLiteral("OK")));
    }
};

// One column of every control; rebuilt for each look so colours are read afresh.
QWidget* makePanel(QList<QObject*>& keepAlive)
{
    // The caller owns the returned panel, and deleting it deletes every widget placed in it. The
    // sheets and the floating widget are not part of that tree, so they go into keepAlive and
    // outlive the panel.
    auto* panel = new BackgroundView;
    panel->setBackgroundMode(3);
    // The height must cover all placed rows, because the grab shows nothing beyond the panel's
    // edge. The rows below leave y at 1123, so one more row of up to 57 pixels still fits.
    panel->resize(400, 1180);
    QWidget* content = panel->viewForSubViews();
    int y = 8;
    // Stacks a widget under the previous one: 8 pixels of margin, 384 of width and 8 more make the
    // panel's 400. The first bar sits at y = 8 with height 30, so the next one starts at 46.
    // Changing a widget's parent hides it, hence the explicit show().
    auto place = [&](QWidget* w, int height) {
        w->setParent(content);
        w->setGeometry(8, y, 384, height);
        w->show();
        y += height + 8;
    };

    auto* full = new ButtonBar;
    full->setBackgroundMode(3);
    full->setDrawsBottomSeparator(true);
    auto add = ButtonBarItem::create("add");
    add->setIcon(glyph(Qt::darkGray));
    add->setTitle("Add");
    auto sel = ButtonBarItem::create("selected");
    sel->setTitle("Selected");
    sel->setBorder(1);
    sel->setAlignment(1);
    auto off = ButtonBarItem::create("off");
    off->setTitle("Disabled");
    off->setEnabled(false);
    off->setAlignment(2);
    // The bar is rebuilt here and now, since the panel is grabbed shortly after this function
    // returns.
    full->setItemsAndRebuildWithoutDelay({ add, sel, off });
    place(full, 30);

    auto* condensed = new ButtonBar;
    condensed->setBackgroundMode(2);
    auto a = ButtonBarItem::create("a");
    a->setIcon(glyph(Qt::darkGray));
    a->setTitle("A long title that condenses");
    auto b = ButtonBarItem::create("b");
    b->setIcon(glyph(Qt::darkGray));
    b->setTitle("Another one");
    b->setAlignment(2);
    condensed->setItemsAndRebuildWithoutDelay({ a, b });
    place(condensed, 30);
    // place() has just stretched the bar to 384 pixels, so the narrowing must come after it. The
    // views are then aligned again to fit 160 pixels, which is too little for both titles.
    condensed->resize(160, 30);
    condensed->alignViews();

    // Static because the group view is given its address and the panel lives on after this
    // function returns. All panels share this one delegate.
    static GroupViewDelegate neutral;
    auto* group = new GroupView(QRect(0, 0, 384, 90), &neutral);
    group->setTitle("Group View");
    place(group, 90);

    for (int mode : { 1, 2, 4, 5, 6, 7, 10 }) {
        auto* background = new BackgroundView;
        background->setBackgroundMode(mode);
        auto* label = new QLabel(QStringLiteral("Background mode %1").arg(mode));
        label->move(8, 4);
        if (mode == 1) { // white in either look: dark text
            QPalette dark = label->palette();
            dark.setColor(QPalette::WindowText, Qt::black);
            label->setPalette(dark);
        }
        background->addSubview(label);
        place(background, 26);
    }

    auto* placeholderHost = new QWidget;
    place(placeholderHost, 60);
    auto* placeholder = new PlaceholderView(
        QRect(0, 0, 100, 100), "Nothing to show here. The placeholder wraps its message onto several lines.",
        placeholderHost);
    // The bounds are in the host's own coordinates, so they start at 0, 0 wherever the host lies
    // in the panel. The initial 100 by 100 frame is only a starting point.
    placeholder->centerInBounds(QRect(0, 0, 384, 60));

    auto* images = new QWidget;
    place(images, 60);
    // Two views share the 60-pixel row with a 10-pixel gap: the left one has a picture, the right
    // one has none and is told to show its placeholder instead.
    auto* withImage = new FadingImageView(images);
    withImage->setGeometry(0, 0, 120, 60);
    QImage picture(80, 40, QImage::Format_RGB32);
    picture.fill(QColor(80, 140, 220));
    withImage->setImage(picture);
    auto* dashed = new FadingImageView(images);
    dashed->setGeometry(130, 0, 120, 60);
    dashed->setDisplayPlaceholderIfNoImageIsPresent(true);

    place(new SeparatorView, 1);

    auto* sheet = KTBaseSheet::create<TitledSheet>();
    // The header was built for this sheet, so the sheet must not go first. The header dies with
    // the panel, the sheet only at the end of main.
    keepAlive << sheet;
    auto* header = new KTBaseSheetHeaderView(sheet);
    place(header, 40);

    auto* controls = new QWidget;
    auto* row = new QHBoxLayout(controls);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new VibrancyButton("Button"));
    auto* popUp = new VibrancyPopUpButton;
    popUp->addItems({ "Pop-up", "Other" });
    row->addWidget(popUp);
    row->addWidget(new VibrancyTextField);
    row->addWidget(new VibrancySlider);
    place(controls, 30);

    auto* moreControls = new QWidget;
    auto* moreRow = new QHBoxLayout(moreControls);
    moreRow->setContentsMargins(0, 0, 0, 0);
    auto* search = new VibrancySearchField;
    search->setPlaceholderText(QStringLiteral("Search"));
    moreRow->addWidget(search);
    moreRow->addWidget(new BeginEndSlider);
    QPixmap menuImage = glyph(Qt::darkGray);
    auto* imagePopUp = new ImagePopUpButton(QRect(0, 0, 24, 24), menuImage);
    moreRow->addWidget(imagePopUp);
    auto* preview = new ObjectPreviewView;
    // Inside a horizontal layout the preview would otherwise be sized by the layout; the fixed
    // size keeps it at 60 by 30.
    preview->setFixedSize(60, 30);
    moreRow->addWidget(preview);
    place(moreControls, 30);

    auto* tabs = new VibrancyTabView;
    auto* textView = new VibrancyTextView;
    textView->setPlainText(QStringLiteral("A text view inside a tab."));
    tabs->addTab(textView, QStringLiteral("Tab"));
    tabs->addTab(new QWidget, QStringLiteral("Other tab"));
    place(tabs, 80);

    auto* scroll = new VibrancyScrollView;
    // The blank lines make the label taller than the 50-pixel row, so there is something to
    // scroll.
    auto* tall = new QLabel(QStringLiteral("Scroll view content\n\n\n\n\n\n\n\nend"));
    scroll->setWidget(tall);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    place(scroll, 50);

    // The progress sheet's window, drawn in place.
    auto* progress = new KTProgressSheet;
    keepAlive << progress;
    progress->setMessage(QStringLiteral("Exporting…"));
    progress->setInformative(QStringLiteral("Page 2 of 5"));
    progress->setIcon(glyph(QColor(80, 140, 220)).scaled(48, 48));
    progress->setProgress(0.4);
    auto* progressShot = new QLabel;
    // The sheet's window is not a child of the panel, so the palette renderState sets on the panel
    // never reaches it. It needs its own, and before the grab.
    progress->window()->setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    // The label shows a still picture, so message, icon and progress must all be set by now. The
    // aspect ratio is kept: a window of 400 by 200 would come out as 128 by 64.
    progressShot->setPixmap(progress->window()->grab().scaled(384, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    place(progressShot, 64);

    // A floating widget's container (content, margin, bottom buttons) in a popover frame.
    auto* widgetHost = new QWidget;
    place(widgetHost, 110);
    auto* floating = BaseFloatingWidget::create<SampleWidget>();
    keepAlive << floating;
    // The views have to exist before the container is asked for and measured below.
    floating->loadInterfaceAndCreateViewsNow();
    QWidget* container = floating->containerView();
    // Qt::Widget together with a parent makes the popover an ordinary child instead of a window of
    // its own, so it appears in the panel's grab.
    auto* widgetBubble = new PopoverWindow(nullptr, Qt::Widget);
    widgetBubble->setParent(widgetHost);
    const QSize containerSize = container->size();
    // The frame is taller than the container by the arrow's length, and the arrow points at the
    // middle of the top edge. A container 220 pixels wide would put the tip at x = 80 + 110 = 190.
    widgetBubble->setPlacement(QRect(QPoint(80, 0), containerSize + QSize(0, Popover::ArrowLength)), Popover::MinYEdge,
                               QPoint(80 + containerSize.width() / 2, 0));
    // From here on the container belongs to the panel's widget tree and is destroyed with it. Its
    // size was read earlier and is applied again inside the frame's content rectangle.
    container->setParent(widgetBubble);
    container->setGeometry(QRect(widgetBubble->contentRect().topLeft(), containerSize));
    container->show();
    widgetBubble->show();

    auto* bubbleHost = new QWidget;
    place(bubbleHost, 90);
    auto* bubble = new PopoverWindow(nullptr, Qt::Widget);
    bubble->setParent(bubbleHost);
    // The tip at x = 190 is the middle of a frame that starts at 100 and is 180 wide.
    bubble->setPlacement(QRect(100, 0, 180, 80), Popover::MinYEdge, QPoint(190, 0));
    auto* inside = new QLabel("Popover content", bubble);
    inside->setGeometry(bubble->contentRect().adjusted(8, 8, -8, -8));
    bubble->show();
    return panel;
}

// Renders one panel in the given look and returns its picture. The tint is set before makePanel
// because the controls read their colours while they are built.
QImage renderState(int tint, bool active, QList<QObject*>& keepAlive)
{
    ECAppearanceHelper::sharedAppearanceHelper()->setGeneralTint(tint);
    QWidget* panel = makePanel(keepAlive);
    panel->setPalette(ECAppearanceHelper::sharedAppearanceHelper()->appearanceForGeneralTint());
    // The provider decides which window counts as active: the panel itself, or none for the
    // inactive look. It holds a plain pointer to the panel, so it must be cleared before the panel
    // is deleted.
    setActiveWindowProvider([panel, active] { return active ? panel : nullptr; });
    panel->show();
    // Lets posted layout and paint work run, so that the grab shows the settled panel.
    QCoreApplication::processEvents();
    const QImage image = panel->grab().toImage();
    setActiveWindowProvider({});
    delete panel;
    return image;
}

}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // Turned off before any panel exists, so that no picture catches a control halfway through a
    // fade.
    OpacityHelper::setAnimationsEnabled(false);
    QCommandLineParser parser;
    parser.addHelpOption();
    QCommandLineOption output({ "o", "output" }, "Write the gallery to FILE (PNG).", "FILE");
    parser.addOption(output);
    parser.process(app);

    QList<QObject*> keepAlive;
    struct State {
        int tint;
        bool active;
        const char* name;
    };
    // The order here is the order of the columns: the drawing loop uses the same index for the
    // name and for the picture.
    const State states[] = {
        { ECAppearanceHelper::GeneralTintLight, true, "light, active" },
        { ECAppearanceHelper::GeneralTintLight, false, "light, inactive" },
        { ECAppearanceHelper::GeneralTintDark, true, "dark, active" },
        { ECAppearanceHelper::GeneralTintDark, false, "dark, inactive" },
    };
    QList<QImage> shots;
    for (const State& state : states)
        shots << renderState(state.tint, state.active, keepAlive);
    setActiveWindowProvider({});

    // A grab on a high-density screen has more pixels than the panel has units. At a ratio of 2 an
    // image of 800 by 2360 still gives a cell of 400 by 1180.
    const QSize cell = shots.first().size() / shots.first().devicePixelRatio();
    // Four cells and five gaps of 10 pixels: 4 * 400 + 50 = 1650 wide. The extra 30 pixels of
    // height hold the caption above (26) and a margin below (4).
    QImage sheet(QSize(cell.width() * 4 + 50, cell.height() + 30), QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    {
        // The block ends the painter before the sheet is saved or converted.
        QPainter p(&sheet);
        for (int i = 0; i < 4; ++i) {
            // Each column is a cell plus a gap further right: for i = 2, x = 10 + 2 * 410 = 830.
            const int x = 10 + i * (cell.width() + 10);
            p.setPen(Qt::white);
            p.drawText(QRect(x, 4, cell.width(), 20), Qt::AlignCenter, QString::fromLatin1(states[i].name));
            p.drawImage(QRect(QPoint(x, 26), cell), shots.at(i));
        }
    }
    // The last panel is gone by now, and the application object still exists, which any widgets
    // owned by these objects need while they are destroyed.
    qDeleteAll(keepAlive);

    if (parser.isSet(output)) {
        // The suffix of the file name selects the image format. An unknown suffix or an unwritable
        // path makes save() fail, and the exit code is then 1.
        const bool saved = sheet.save(parser.value(output));
        return saved ? 0 : 1;
    }
    QScrollArea area;
    auto* label = new QLabel;
    label->setPixmap(QPixmap::fromImage(sheet));
    area.setWidget(label);
    // Leaves 20 pixels around the sheet but caps the window: a sheet of 1650 by 1210 opens at 1600
    // by 1000 and scrolls.
    area.resize(qMin(sheet.width() + 20, 1600), qMin(sheet.height() + 20, 1000));
    area.setWindowTitle("Emblara controls gallery");
    area.show();
    return app.exec();
}
