// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ImageMaskingSheet.h"

#include "core/model/objects/ECImageObject.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Beep.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/SpinnerView.h"
#include "sheets/ImageMaskingSheetIcons.h"
#include "sheets/ImageMaskingSheetImageView.h"
#include "sheets/ImageMaskingSheetWidgets.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Builds and runs the sheet in which an image's mask is edited with wand, brush, rectangle,
// ellipse and lasso. The builder lambda creates the widgets and stores them in the sheet;
// sheetWillAppear restores the saved settings, and sheetDidAppear starts the generator, whose
// completion swaps the progress page for the editor. From then on the generator's callbacks
// refresh the image view and the buttons. Settings go through setters that update the control and
// write the user defaults. Saving hands the generator's mask to the image object inside one undo
// group, and teardown runs before the generator is deleted.
constexpr int IconSide = 16;
// Percentages, which must stay in rising order: the zoom buttons walk the popup from the top and
// stop at the first entry past the current zoom.
const QList<int> ZoomPresets { 25, 50, 75, 100, 150, 200, 300, 400, 800, 1600 };

// The id is what the group reports on a click and what button(id) looks up later, so it has to
// equal the value the setters use for that choice.
QToolButton* segment(const QString& text, QButtonGroup* group, int id, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setCheckable(true);
    button->setAutoRaise(false);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Segments keep their text whole; the bar is laid out to fit the sheet's smallest width.
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    group->addButton(button, id);
    return button;
}

// The label stays empty until loadIcons fills it. Its fixed size reserves the place, so the bar
// does not shift when the pixmap arrives.
QLabel* iconLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFixedSize(IconSide, IconSide);
    return label;
}

double clampedRadius(double radius)
{
    // A NaN would pass through std::clamp unchanged, since its comparisons are false, and would
    // then reach the slider and the user defaults. Infinities also end up at 20, the same radius
    // applyUserDefaults takes when nothing is stored.
    if (!std::isfinite(radius))
        return 20.0;
    return std::clamp(radius, ImageMaskingSheet::MinimumRadius, ImageMaskingSheet::MaximumRadius);
}

} // namespace

// Runs from the constructor, so the builder is known before a sheet's interface is loaded. The
// static flag makes later sheets skip the registration. Because the lambda sits inside a member
// function, it may fill the private members of its owner directly.
void ImageMaskingSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ImageMaskingSheet>(
        QStringLiteral("ImageMaskingSheet"), [](ImageMaskingSheet* owner) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("ImageMaskingSheetContentView"));
            root->resize(950, 560);
            // Progress and content share the space; one of them shows at a time.
            auto* stack = new QGridLayout(root);
            stack->setContentsMargins(0, 0, 0, 0);

            // Progress while the generator prepares.
            auto* progress = new QWidget(root);
            auto* progressLayout = new QVBoxLayout(progress);
            progressLayout->addStretch();
            auto* progressLabel = new QLabel(localized(QStringLiteral("_ImageMaskingSheet_Preparing")), progress);
            progressLabel->setAlignment(Qt::AlignCenter);
            auto* spinner = new SpinnerView(progress);
            auto* bar = new QProgressBar(progress);
            bar->setRange(0, 100);
            bar->setTextVisible(false);
            bar->setFixedWidth(320);
            progressLayout->addWidget(spinner, 0, Qt::AlignHCenter);
            progressLayout->addWidget(progressLabel, 0, Qt::AlignHCenter);
            progressLayout->addWidget(bar, 0, Qt::AlignHCenter);
            progressLayout->addStretch();

            // Everything else.
            auto* content = new QWidget(root);
            auto* contentLayout = new QVBoxLayout(content);
            contentLayout->setContentsMargins(12, 8, 12, 12);
            contentLayout->setSpacing(8);

            auto* toolBar = new QHBoxLayout;
            toolBar->setSpacing(6);
            // A button group is not a widget and gets no parent from a layout, so the sheet is
            // named as its parent and deletes it.
            owner->m_toolGroup = new QButtonGroup(owner);
            owner->m_toolGroup->setExclusive(true);
            auto* tools = new QWidget(content);
            auto* toolsLayout = new QHBoxLayout(tools);
            toolsLayout->setContentsMargins(0, 0, 0, 0);
            toolsLayout->setSpacing(0);
            // The position in this list becomes the button id, and setCurrentTool takes that id as
            // the tool number. The order must therefore match the tool constants from magic wand
            // to lasso.
            const QStringList toolKeys { QStringLiteral("_ImageMaskingSheet_ToolMagicWand"),
                                         QStringLiteral("_ImageMaskingSheet_ToolBrush"),
                                         QStringLiteral("_ImageMaskingSheet_ToolRectangle"),
                                         QStringLiteral("_ImageMaskingSheet_ToolEllipse"),
                                         QStringLiteral("_ImageMaskingSheet_ToolLasso") };
            for (int i = 0; i < toolKeys.size(); ++i)
                toolsLayout->addWidget(segment(localized(toolKeys[i]), owner->m_toolGroup, i, tools));
            toolBar->addWidget(tools);
            toolBar->addSpacing(12);

            // Takes the two members by reference so that one lambda can build the radius controls
            // of both the wand and the brush. It also adds the finished view to the tool bar, so
            // the order of the calls is the order on screen.
            auto radiusGroup = [&](QPointer<QWidget>& view, QPointer<QSlider>& slider) {
                view = new QWidget(content);
                view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
                auto* layout = new QHBoxLayout(view);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(new QLabel(localized(QStringLiteral("_ImageMaskingSheet_Radius")), view));
                QLabel* low = iconLabel(view);
                slider = new QSlider(Qt::Horizontal, view);
                // The slider works in whole numbers, while the radius itself may carry a fraction.
                // The setters round for display and keep the exact value in the member.
                slider->setRange(int(MinimumRadius), int(MaximumRadius));
                slider->setFixedWidth(120);
                QLabel* high = iconLabel(view);
                layout->addWidget(low);
                layout->addWidget(slider);
                layout->addWidget(high);
                owner->m_iconViews.append({ low, QStringLiteral("ImageMaskingSheetSmallRadiusIcon") });
                owner->m_iconViews.append({ high, QStringLiteral("ImageMaskingSheetLargeRadiusIcon") });
                toolBar->addWidget(view);
            };
            // Hide and show segments, in a view of their own placed by the caller.
            auto modeGroup = [&](QWidget* parent, QButtonGroup*& group) -> QWidget* {
                auto* view = new QWidget(parent);
                auto* layout = new QHBoxLayout(view);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->setSpacing(0);
                group = new QButtonGroup(owner);
                group->setExclusive(true);
                layout->addWidget(segment(localized(QStringLiteral("_ImageMaskingSheet_ModeHide")), group, 0, view));
                layout->addWidget(segment(localized(QStringLiteral("_ImageMaskingSheet_ModeShow")), group, 1, view));
                return view;
            };

            radiusGroup(owner->m_magicWandLeft, owner->m_magicWandRadiusSlider);
            owner->m_magicWandRight = new QWidget(content);
            owner->m_magicWandRight->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
            {
                auto* layout = new QHBoxLayout(owner->m_magicWandRight);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(
                    new QLabel(localized(QStringLiteral("_ImageMaskingSheet_Detail")), owner->m_magicWandRight));
                QLabel* high = iconLabel(owner->m_magicWandRight);
                auto* slider = new QSlider(Qt::Horizontal, owner->m_magicWandRight);
                // Three steps, 0 to 2. setMagicWandDetailLevel reads this maximum both to limit
                // the level and to mirror it, so a wider range carries over to it without a second
                // change.
                slider->setRange(0, 2);
                slider->setPageStep(1);
                slider->setTickPosition(QSlider::TicksBelow);
                slider->setFixedWidth(90);
                QLabel* low = iconLabel(owner->m_magicWandRight);
                layout->addWidget(high);
                layout->addWidget(slider);
                layout->addWidget(low);
                owner->m_magicWandDetailLevelSlider = slider;
                // Left: coarse regions (high tolerance); right: fine ones.
                owner->m_iconViews.append({ high, QStringLiteral("ImageMaskingSheetHighToleranceIcon") });
                owner->m_iconViews.append({ low, QStringLiteral("ImageMaskingSheetLowToleranceIcon") });
                toolBar->addWidget(owner->m_magicWandRight);
            }
            // The wand's mode buttons join the layout of its right-hand view, so hiding that view
            // hides them too. The brush has no detail slider, and its mode view is used as the
            // right-hand view directly.
            owner->m_magicWandRight->layout()->addWidget(
                modeGroup(owner->m_magicWandRight, owner->m_magicWandModeGroup));
            radiusGroup(owner->m_brushLeft, owner->m_brushRadiusSlider);
            owner->m_brushRight = modeGroup(content, owner->m_brushModeGroup);
            toolBar->addWidget(owner->m_brushRight);
            toolBar->addStretch();
            contentLayout->addLayout(toolBar);

            auto* scroll = new QScrollArea(content);
            scroll->setFrameShape(QFrame::NoFrame);
            // The scroll area must not stretch the image view to its viewport: the view has a size
            // of its own that follows the zoom, and scrolling depends on it being able to exceed
            // the viewport.
            scroll->setWidgetResizable(false);
            scroll->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            auto* imageView = new ImageMaskingSheetImageView(owner);
            // Makes the image view a child of the scroll area's viewport, which deletes it from
            // then on. The sheet's member is therefore no owner.
            scroll->setWidget(imageView);
            imageView->setScrollView(scroll);
            contentLayout->addWidget(scroll, 1);

            auto* bottom = new QHBoxLayout;
            owner->m_resetButton = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_Reset")), content);
            owner->m_undoButton = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_Undo")), content);
            owner->m_redoButton = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_Redo")), content);
            bottom->addWidget(owner->m_resetButton);
            bottom->addWidget(owner->m_undoButton);
            bottom->addWidget(owner->m_redoButton);
            bottom->addSpacing(12);
            owner->m_similarColorsButton
                = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_SimilarColors")), content);
            owner->m_expandContractButton
                = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_GrowShrink")), content);
            bottom->addWidget(owner->m_similarColorsButton);
            bottom->addWidget(owner->m_expandContractButton);
            bottom->addSpacing(12);
            auto* zoomOut = new QPushButton(QStringLiteral("−"), content);
            zoomOut->setToolTip(localized(QStringLiteral("_ImageMaskingSheet_ZoomOut")));
            zoomOut->setFixedWidth(32);
            auto* zoomIn = new QPushButton(QStringLiteral("+"), content);
            zoomIn->setToolTip(localized(QStringLiteral("_ImageMaskingSheet_ZoomIn")));
            zoomIn->setFixedWidth(32);
            auto* zoom = new QComboBox(content);
            // The item data drives the zoom code: 0 means zoom to fit, and a preset carries its
            // percentage. The visible text is not parsed anywhere here.
            zoom->addItem(localized(QStringLiteral("_ImageMaskingSheet_ZoomToFit")), 0);
            for (int preset : ZoomPresets)
                zoom->addItem(QStringLiteral("%1 %").arg(preset), preset);
            zoom->setMinimumContentsLength(8);
            bottom->addWidget(zoomOut);
            bottom->addWidget(zoom);
            bottom->addWidget(zoomIn);
            bottom->addStretch();
            owner->m_cancelButton = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_Cancel")), content);
            owner->m_saveButton = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_Save")), content);
            owner->m_saveButton->setDefault(true);
            bottom->addWidget(owner->m_cancelButton);
            bottom->addWidget(owner->m_saveButton);
            contentLayout->addLayout(bottom);

            // Both pages go into the same grid cell, so the root is large enough for either and
            // swapping them does not change its size.
            stack->addWidget(progress, 0, 0);
            stack->addWidget(content, 0, 0);
            content->hide();

            owner->m_progressContainerView = progress;
            owner->m_progressIndicator = bar;
            owner->m_spinner = spinner;
            owner->m_contentContainerView = content;
            owner->m_scrollView = scroll;
            owner->m_imageView = imageView;
            owner->m_zoomPopupButton = zoom;

            // The connections come after the ranges are set, so a slider whose value is moved by
            // setRange cannot call back and store that value as a user setting. The idClicked
            // signal follows clicks and not setChecked, so setCurrentTool can check a button
            // without being called again.
            QObject::connect(owner->m_toolGroup, &QButtonGroup::idClicked, owner,
                             [owner](int) { owner->toolSegmentedControlDidChange(); });
            // Unlike idClicked, valueChanged also fires when code moves the slider. That is why
            // the setters block the slider's signals around setValue.
            QObject::connect(owner->m_magicWandRadiusSlider, &QSlider::valueChanged, owner,
                             [owner](int) { owner->magicWandRadiusSliderDidChange(); });
            QObject::connect(owner->m_brushRadiusSlider, &QSlider::valueChanged, owner,
                             [owner](int) { owner->brushRadiusSliderDidChange(); });
            QObject::connect(owner->m_magicWandDetailLevelSlider, &QSlider::valueChanged, owner,
                             [owner](int) { owner->magicWandDetailLevelSliderDidChange(); });
            QObject::connect(owner->m_magicWandModeGroup, &QButtonGroup::idClicked, owner,
                             [owner](int id) { owner->setMagicWandShouldMakeTransparent(id == 0); });
            QObject::connect(owner->m_brushModeGroup, &QButtonGroup::idClicked, owner,
                             [owner](int id) { owner->setBrushShouldMakeTransparent(id == 0); });
            // The activated signal comes from the user's choice alone. With currentIndexChanged,
            // updateZoomPopupButton would feed its own selection back as a new zoom.
            QObject::connect(zoom, &QComboBox::activated, owner, [owner](int) { owner->zoomPopupButtonDidChange(); });
            QObject::connect(zoomIn, &QPushButton::clicked, owner, [owner] { owner->zoomIn(); });
            QObject::connect(zoomOut, &QPushButton::clicked, owner, [owner] { owner->zoomOut(); });
            QObject::connect(owner->m_resetButton, &QPushButton::clicked, owner, [owner] { owner->reset(); });
            QObject::connect(owner->m_undoButton, &QPushButton::clicked, owner, [owner] { owner->undo(); });
            QObject::connect(owner->m_redoButton, &QPushButton::clicked, owner, [owner] { owner->redo(); });
            QObject::connect(owner->m_similarColorsButton, &QPushButton::clicked, owner,
                             [owner] { owner->selectSimilarColors(owner->m_similarColorsButton); });
            QObject::connect(owner->m_expandContractButton, &QPushButton::clicked, owner,
                             [owner] { owner->expandContract(owner->m_expandContractButton); });
            QObject::connect(owner->m_saveButton, &QPushButton::clicked, owner, [owner] { owner->save(); });
            // Cancel closes without handing the mask to the image object, so the edits stay in the
            // generator and go with it.
            QObject::connect(owner->m_cancelButton, &QPushButton::clicked, owner, [owner] { owner->close(); });
            return root;
        });
}

ImageMaskingSheet::ImageMaskingSheet(ECImageObject* imageObject, ECImageSegmentationMaskGenerator* generator)
    : m_imageObject(imageObject)
    , m_generator(generator)
{
    registerInterface();
    ImageMaskingSheetSimilarColorsWidget::registerInterface();
    ImageMaskingSheetExpandContractWidget::registerInterface();
    ImageMaskingSheetShapeModeWidget::registerInterface();
    // A generator passed in is used as it is, and the image object's own images are then not read.
    // Otherwise one is built from the object; a null object gives a null image, and a missing mask
    // is passed as a null pointer, not as a descriptor of an empty image.
    if (!m_generator) {
        const QImage image = imageObject ? imageObject->imageRef() : QImage();
        const QImage mask = imageObject ? imageObject->maskImageRef() : QImage();
        m_generator = new ECImageSegmentationMaskGenerator(
            std::make_shared<const ECImageDescriptor>(image),
            mask.isNull() ? nullptr : std::make_shared<const ECImageDescriptor>(mask), 3);
    }
    // The sheet takes ownership of a passed-in generator as well. As a child object it is deleted
    // by the base destructor, after this class's destructor has already run teardown.
    m_generator->setParent(this);
    m_generator->setDelegate(this);
}

// The qualified name states that this class's version runs, as virtual dispatch in a destructor
// would not reach a subclass. If teardown has run before, its flag makes this call do nothing.
ImageMaskingSheet::~ImageMaskingSheet() { ImageMaskingSheet::teardown(); }

QString ImageMaskingSheet::title() const { return localized(QStringLiteral("_ImageMaskingSheet_Title")); }

void ImageMaskingSheet::teardown()
{
    if (m_tornDown)
        return;
    // Set before the steps below, because closing a popover or stopping the generator may trigger
    // callbacks, and those return early once the flag is set.
    m_tornDown = true;
    // A popover of this sheet still open takes its preview back before the generator goes.
    closePreviewWidgets();
    if (m_imageView)
        m_imageView->teardown();
    if (m_generator)
        m_generator->teardown();
}

void ImageMaskingSheet::closePreviewWidgets()
{
    // Picks out the preview popovers that belong to this sheet. Other floating widgets fail the
    // cast, and previews of another masking sheet fail the comparison, so both stay open.
    for (BaseFloatingWidget* widget : BaseFloatingWidget::currentlyOpenWidgets())
        if (auto* preview = qobject_cast<ImageMaskingSheetPreviewWidget*>(widget);
            preview && preview->imageMaskingSheet() == this)
            preview->close();
}

void ImageMaskingSheet::interfaceDidLoad() { BaseSheet::interfaceDidLoad(); }

void ImageMaskingSheet::appearanceChanged()
{
    // The icons and the segment styles have colours fixed at the moment they are made, so both are
    // produced again for the new look.
    BaseSheet::appearanceChanged();
    loadIcons();
    styleSegments();
}

void ImageMaskingSheet::styleSegments()
{
    // The segments show their chosen button in the selection colour, in either look.
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    // The multi-argument arg fills the placeholders in one pass, and %4 is replaced in both
    // places, giving a checked button a border of its own fill colour. HexArgb writes #AARRGGBB,
    // which keeps the alpha and is a form Qt style sheets accept.
    const QString style = QStringLiteral("QToolButton { padding: 3px 8px; border: 1px solid %1; border-radius: 3px; "
                                         "background-color: %2; color: %3; }"
                                         "QToolButton:checked { background-color: %4; color: %5; border-color: %4; }")
                              .arg(appearance->backgroundSeparatorColor(true).name(QColor::HexArgb),
                                   appearance->opaqueBackgroundColorForControls(true).name(QColor::HexArgb),
                                   appearance->opaqueLabelColor().name(QColor::HexArgb),
                                   appearance->selectionStartColor(true).name(QColor::HexArgb),
                                   appearance->labelColorOnSelection().name(QColor::HexArgb));
    // The groups are null until the interface is built, and an appearance change may come before
    // that.
    for (QButtonGroup* group : { m_toolGroup, m_magicWandModeGroup, m_brushModeGroup })
        if (group)
            for (QAbstractButton* button : group->buttons())
                button->setStyleSheet(style);
}

void ImageMaskingSheet::loadIcons()
{
    // Passes the label's own pixel ratio, so the icon can be drawn for the screen the label is on
    // and not scaled up from 16 pixels.
    for (const auto& [label, name] : m_iconViews)
        if (label)
            label->setPixmap(ImageMaskingSheetIcons::templateIcon(name, IconSide, label->devicePixelRatioF()));
}

void ImageMaskingSheet::applyUserDefaults()
{
    UserDefaults* defaults = UserDefaults::standard();
    // Presence is tested separately because a stored 0 or false is a valid choice and must not be
    // replaced by the fallback, as with tool 0 or a mode of Show.
    auto has = [defaults](const QString& key) { return defaults->contains(key); };
    // The setters write what they receive back to the defaults, so after the first opening the
    // keys exist. They also correct bad stored values: a detail level of 7 becomes 2, and an
    // unknown tool becomes the magic wand.
    setCurrentTool(has(ToolKey) ? defaults->intValue(ToolKey) : 0);
    setMagicWandRadius(has(MagicWandRadiusKey) ? double(float(defaults->doubleValue(MagicWandRadiusKey))) : 20.0);
    setMagicWandShouldMakeTransparent(
        has(MagicWandShouldMakeTransparentKey) ? defaults->boolValue(MagicWandShouldMakeTransparentKey) : true);
    setMagicWandDetailLevel(has(MagicWandDetailLevelKey) ? defaults->intValue(MagicWandDetailLevelKey) : 1);
    setBrushRadius(has(BrushRadiusKey) ? double(float(defaults->doubleValue(BrushRadiusKey))) : 20.0);
    setBrushShouldMakeTransparent(
        has(BrushShouldMakeTransparentKey) ? defaults->boolValue(BrushShouldMakeTransparentKey) : true);
}

void ImageMaskingSheet::sheetWillAppear()
{
    BaseSheet::sheetWillAppear();
    // This reaches the image view's updateToolLayer before createLayers is called below, so that
    // method has to cope with layers that are not there yet.
    applyUserDefaults();
    loadIcons();
    if (m_imageView)
        m_imageView->createLayers();
    // The editor stays hidden until the generator has finished preparing, so the user cannot draw
    // on a mask that is not ready.
    if (m_progressContainerView)
        m_progressContainerView->show();
    if (m_contentContainerView)
        m_contentContainerView->hide();
    updateButtonStates();
}

void ImageMaskingSheet::sheetDidAppear()
{
    BaseSheet::sheetDidAppear();
    if (m_spinner)
        m_spinner->startAnimation();
    // The completion block may outlive the sheet. The QPointer turns null on deletion, whereas a
    // captured this would dangle; the torn-down test covers a sheet that is closed but not yet
    // deleted.
    QPointer<ImageMaskingSheet> self(this);
    m_generator->startWithCompletionBlock([self] {
        // Never shows the content of a sheet that has gone.
        if (!self || self->m_tornDown)
            return;
        if (self->m_progressContainerView)
            self->m_progressContainerView->hide();
        if (self->m_contentContainerView) {
            self->m_contentContainerView->show();
            // The two pages share a grid cell, so the content is also brought to the front of the
            // stacking order.
            self->m_contentContainerView->raise();
        }
        if (self->m_spinner)
            self->m_spinner->stopAnimation();
        // Comes after the content is shown, so the view takes its frame and the keyboard focus
        // inside a visible page.
        if (self->m_imageView) {
            self->m_imageView->updateFrame();
            self->m_imageView->setFocus();
        }
        // What the generator can do may have changed through the preparation, so the states set in
        // sheetWillAppear are read again.
        self->updateButtonStates();
    });
}

// MARK: - Tool settings

void ImageMaskingSheet::setCurrentTool(int tool)
{
    // Covers stale stored values and the -1 that checkedId returns when no button is checked. The
    // corrected number is what gets stored below.
    if (tool < ImageMaskingSheetToolMagicWand || tool > ImageMaskingSheetToolLasso)
        tool = ImageMaskingSheetToolMagicWand;
    m_currentTool = tool;
    if (m_toolGroup && m_toolGroup->button(tool))
        m_toolGroup->button(tool)->setChecked(true);
    UserDefaults::standard()->setValue(ToolKey, tool);
    // Wand and brush have their own controls, and the matching pair is shown. For rectangle,
    // ellipse and lasso both pairs are hidden, as those tools have no settings in this bar.
    if (m_magicWandLeft)
        m_magicWandLeft->setVisible(tool == ImageMaskingSheetToolMagicWand);
    if (m_magicWandRight)
        m_magicWandRight->setVisible(tool == ImageMaskingSheetToolMagicWand);
    if (m_brushLeft)
        m_brushLeft->setVisible(tool == ImageMaskingSheetToolBrush);
    if (m_brushRight)
        m_brushRight->setVisible(tool == ImageMaskingSheetToolBrush);
    if (m_imageView)
        m_imageView->updateToolLayer();
}

void ImageMaskingSheet::setMagicWandRadius(double radius)
{
    // The passage through float gives the member exactly the precision that is written to the
    // defaults, so a radius read back at the next opening equals the one used now.
    m_magicWandRadius = double(float(clampedRadius(radius)));
    if (m_magicWandRadiusSlider) {
        // Without the blocker the rounded slider value would come back as a new radius. Setting
        // 20.4 would move the slider to 20, valueChanged would call this setter with 20, and the
        // fraction would be lost.
        const QSignalBlocker blocker(m_magicWandRadiusSlider);
        m_magicWandRadiusSlider->setValue(int(std::lround(m_magicWandRadius)));
    }
    UserDefaults::standard()->setValue(MagicWandRadiusKey, float(m_magicWandRadius));
    if (m_imageView)
        m_imageView->updateToolLayer();
}

void ImageMaskingSheet::setMagicWandShouldMakeTransparent(bool flag)
{
    m_magicWandShouldMakeTransparent = flag;
    // The group is exclusive, so checking one button unchecks the other. The button lookup also
    // guards against a group that has no such id.
    if (m_magicWandModeGroup && m_magicWandModeGroup->button(flag ? 0 : 1))
        m_magicWandModeGroup->button(flag ? 0 : 1)->setChecked(true);
    UserDefaults::standard()->setValue(MagicWandShouldMakeTransparentKey, flag);
}

void ImageMaskingSheet::setMagicWandDetailLevel(qint64 level)
{
    // The fallback of 2 is the maximum the builder gives the slider, so a level set before the
    // interface exists is held to the same range.
    const int maximum = m_magicWandDetailLevelSlider ? m_magicWandDetailLevelSlider->maximum() : 2;
    m_magicWandDetailLevel = std::clamp<qint64>(level, 0, maximum);
    if (m_magicWandDetailLevelSlider) {
        // The slider runs the other way: fine detail on the right.
        const QSignalBlocker blocker(m_magicWandDetailLevelSlider);
        // With a maximum of 2, level 0 puts the handle at 2 on the right, level 1 in the middle
        // and level 2 at 0 on the left. magicWandDetailLevelSliderDidChange does the same
        // subtraction to get back.
        m_magicWandDetailLevelSlider->setValue(int(maximum - m_magicWandDetailLevel));
    }
    UserDefaults::standard()->setValue(MagicWandDetailLevelKey, int(m_magicWandDetailLevel));
}

void ImageMaskingSheet::setBrushRadius(double radius)
{
    m_brushRadius = double(float(clampedRadius(radius)));
    if (m_brushRadiusSlider) {
        const QSignalBlocker blocker(m_brushRadiusSlider);
        // lround takes halves away from zero: a radius of 12.5 shows as 13 on the slider while the
        // member and the stored setting stay at 12.5.
        m_brushRadiusSlider->setValue(int(std::lround(m_brushRadius)));
    }
    // The brush has a key of its own, so changing its radius leaves the wand's untouched.
    UserDefaults::standard()->setValue(BrushRadiusKey, float(m_brushRadius));
    if (m_imageView)
        m_imageView->updateToolLayer();
}

void ImageMaskingSheet::setBrushShouldMakeTransparent(bool flag)
{
    m_brushShouldMakeTransparent = flag;
    if (m_brushModeGroup && m_brushModeGroup->button(flag ? 0 : 1))
        m_brushModeGroup->button(flag ? 0 : 1)->setChecked(true);
    UserDefaults::standard()->setValue(BrushShouldMakeTransparentKey, flag);
}

void ImageMaskingSheet::toolSegmentedControlDidChange()
{
    if (m_toolGroup)
        setCurrentTool(m_toolGroup->checkedId());
}

void ImageMaskingSheet::magicWandRadiusSliderDidChange()
{
    // The slider delivers whole numbers, so dragging it replaces a fractional radius by an integer
    // one.
    if (m_magicWandRadiusSlider)
        setMagicWandRadius(m_magicWandRadiusSlider->value());
    if (m_imageView)
        m_imageView->updateToolLayer();
}

void ImageMaskingSheet::brushRadiusSliderDidChange()
{
    if (m_brushRadiusSlider)
        setBrushRadius(m_brushRadiusSlider->value());
    if (m_imageView)
        m_imageView->updateToolLayer();
}

void ImageMaskingSheet::magicWandDetailLevelSliderDidChange()
{
    // Undoes the mirroring of the setter: the handle at the right end, 2, gives level 2 - 2 = 0.
    // Reading the maximum from the slider keeps both directions in step if its range changes.
    if (m_magicWandDetailLevelSlider)
        setMagicWandDetailLevel(m_magicWandDetailLevelSlider->maximum() - m_magicWandDetailLevelSlider->value());
}

// MARK: - Actions

void ImageMaskingSheet::save(QObject*)
{
    // A preview not applied is not saved.
    closePreviewWidgets();
    if (m_imageObject && !m_tornDown) {
        std::shared_ptr<const ECImageDescriptor> mask = m_generator->maskImageDescriptor();
        // Stays null when there is no mask or when the mask hides nothing. Storing a null image
        // then removes the object's mask instead of keeping one without effect.
        QImage image;
        if (mask && !m_generator->maskIsCompletelyOpaque())
            image = mask->createCGImageRef();
        // Saving what the object already has records nothing.
        if (image != m_imageObject->maskImageRef()) {
            // The group is opened before the mask is set, so what the setter records falls inside
            // it and appears to the user as one named undo step. The begin and end calls must stay
            // paired on the same stack.
            QUndoStack* stack = m_imageObject->undoManager();
            KTUndoManagerHelper::beginUndoGroup(stack,
                                                localized(QStringLiteral("_ImageMaskingSheet_EditMaskUndoName")));
            m_imageObject->setMaskImageRef(image);
            KTUndoManagerHelper::endUndoGroup(stack);
        }
    }
    // Reached on each path, also when the object is gone or the mask is unchanged, so Save closes
    // the sheet in those cases too.
    close();
}

// Reset, undo and redo are passed straight to the generator. Nothing here repaints or updates the
// buttons; that is the job of imageSegmentationGeneratorDidUpdateResult.
void ImageMaskingSheet::reset(QObject*) { m_generator->resetMask(); }
void ImageMaskingSheet::undo(QObject*) { m_generator->undo(); }
void ImageMaskingSheet::redo(QObject*) { m_generator->redo(); }

void ImageMaskingSheet::expandContract(QObject* sender)
{
    // Closes the open floating widgets in general, not just this sheet's previews as
    // closePreviewWidgets does, so the new popover does not open beside another one.
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    auto* widget = BaseFloatingWidget::create<ImageMaskingSheetExpandContractWidget>(this);
    auto* view = qobject_cast<QWidget*>(sender);
    // A sender that is null or not a widget fails the cast, and the popover is then attached to
    // the sheet's own button. This lets the action be called without a sender.
    widget->showAttachedToView(view ? view : m_expandContractButton.data(), QSize(0, 0), 1);
}

void ImageMaskingSheet::selectSimilarColors(QObject* sender)
{
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    auto* widget = BaseFloatingWidget::create<ImageMaskingSheetSimilarColorsWidget>(this);
    auto* view = qobject_cast<QWidget*>(sender);
    widget->showAttachedToView(view ? view : m_similarColorsButton.data(), QSize(0, 0), 1);
}

// MARK: - Zoom

void ImageMaskingSheet::zoomPopupButtonDidChange()
{
    if (!m_zoomPopupButton || !m_imageView)
        return;
    // A tag below 0 matches neither branch and leaves the zoom as it is.
    const int tag = m_zoomPopupButton->currentData().toInt();
    if (tag == 0) {
        m_imageView->setAlwaysZoomToFit(true);
    } else if (tag > 0) {
        // Fitting is switched off first, so the fixed factor is not set while the view still
        // chooses its own. A tag of 150 then gives a factor of 1.5.
        m_imageView->setAlwaysZoomToFit(false);
        m_imageView->setZoomFactor(tag * 0.01);
    }
}

void ImageMaskingSheet::zoomIn(QObject*) { updateZoomForZoomButton(true); }
void ImageMaskingSheet::zoomOut(QObject*) { updateZoomForZoomButton(false); }

bool ImageMaskingSheet::updateZoomForZoomButton(bool zoomIn)
{
    int chosen = 0;
    if (m_zoomPopupButton && m_imageView) {
        // Brought to percent so that it compares directly with the tags. The current zoom may lie
        // between two presets when the view is fitted.
        const double z = m_imageView->zoomFactor() * 100.0;
        if (zoomIn) {
            for (int i = 0; i < m_zoomPopupButton->count(); ++i) {
                const int tag = m_zoomPopupButton->itemData(i).toInt();
                // The first larger tag is the nearest one, as the list rises: from 110 the choice
                // is 150, and from exactly 100 it is also 150. The fit entry has tag 0 and is
                // passed over. At 1600 nothing larger is found and the button beeps.
                if (tag > 0 && tag > z) {
                    chosen = tag;
                    break;
                }
            }
        } else {
            // Walking upwards, this holds the last preset below the current zoom. At 110 it has
            // reached 100 when 150 ends the search, so 100 is chosen. At 25 the first preset
            // already ends it with 0 remembered, which leads to the beep.
            int remembered = 0;
            for (int i = 0; i < m_zoomPopupButton->count(); ++i) {
                const int tag = m_zoomPopupButton->itemData(i).toInt();
                if (tag <= 0)
                    continue;
                if (tag < z) {
                    remembered = tag;
                } else {
                    chosen = remembered;
                    break;
                }
            }
        }
    }
    // Also covers a missing popup or image view, since chosen then keeps its 0. A positive value
    // proves that both exist, which is why the view is used below without another test.
    if (chosen <= 0) {
        beep();
        return false;
    }
    m_imageView->setAlwaysZoomToFit(false);
    m_imageView->setZoomFactor(chosen * 0.01);
    return true;
}

void ImageMaskingSheet::updateZoomPopupButton()
{
    QComboBox* menu = m_zoomPopupButton;
    if (!menu || !m_imageView)
        return;
    // Rounded to a whole percent to match the integer tags, so a factor of 0.998 counts as the
    // preset 100.
    const int p = int(std::lround(float(m_imageView->zoomFactor() * 100.0)));
    auto removeManaged = [menu] {
        const int custom = menu->findData(CustomZoomTag);
        const int separator = menu->findData(SeparatorTag);
        if (custom < 0 || separator < 0)
            return;
        menu->removeItem(custom);
        // The separator is looked up again because removing the custom entry may have moved it,
        // depending on which of the two stood higher.
        menu->removeItem(menu->findData(SeparatorTag));
    };
    // Remembers the entry by its tag, as row numbers can shift when rows are removed. The
    // selection moves there before the removal, because taking away the current row would make the
    // combo box pick another one itself; afterwards the row is found again by tag.
    auto select = [menu, &removeManaged](int index) {
        const QVariant tag = menu->itemData(index);
        if (menu->currentIndex() != index)
            menu->setCurrentIndex(index);
        removeManaged();
        menu->setCurrentIndex(menu->findData(tag));
    };
    // A zoom that rounds to 0 must not be looked up, because 0 is the tag of the fit entry and
    // would select it.
    const int exact = p > 0 ? menu->findData(p) : -1;
    // A preset match comes before the fit test, so a fitted view at exactly 100 percent shows the
    // 100 entry, while one at 63 percent goes on to show the fit entry.
    if (exact >= 0) {
        select(exact);
        return;
    }
    if (m_imageView->alwaysZoomToFit()) {
        const int fit = menu->findData(0);
        if (fit >= 0)
            select(fit);
        return;
    }
    if (menu->findData(SeparatorTag) < 0) {
        menu->insertSeparator(menu->count());
        // A separator carries no data of its own, so it is tagged here. The tag lets findData see
        // it, which prevents a second separator and lets removeManaged take it out again.
        menu->setItemData(menu->count() - 1, SeparatorTag);
    }
    if (menu->findData(CustomZoomTag) < 0)
        menu->addItem(QString(), CustomZoomTag);
    const int custom = menu->findData(CustomZoomTag);
    // The custom entry is reused from one zoom to the next and just gets a new text: going from 63
    // to 64 percent changes the label and adds no row.
    menu->setItemText(custom, localized(QStringLiteral("_ImageMaskingSheet_CustomZoom")).arg(p));
    menu->setCurrentIndex(custom);
}

// MARK: - Generator

void ImageMaskingSheet::updateButtonStates()
{
    // The states are asked from the generator afresh, not tracked here, so this must run after
    // whatever may change its history or mask. The buttons are null until the interface is built.
    if (m_undoButton)
        m_undoButton->setEnabled(m_generator->canUndo());
    if (m_redoButton)
        m_redoButton->setEnabled(m_generator->canRedo());
    if (m_resetButton)
        m_resetButton->setEnabled(m_generator->canResetMask());
    if (m_similarColorsButton)
        m_similarColorsButton->setEnabled(m_generator->canSelectSimilarColors());
    if (m_expandContractButton)
        m_expandContractButton->setEnabled(m_generator->canExpandContract());
}

void ImageMaskingSheet::imageSegmentationGeneratorDidUpdateResult(ECImageSegmentationMaskGenerator*)
{
    // The generator can still report while the sheet is being torn down, for instance when a
    // closing popover takes its preview back. The image view may already be past its own teardown
    // by then.
    if (m_tornDown)
        return;
    if (m_imageView) {
        m_imageView->updateForUpdatedMask();
        m_imageView->layoutLayers();
    }
    updateButtonStates();
}

void ImageMaskingSheet::imageSegmentationGeneratorRenderProgressChangedTo(ECImageSegmentationMaskGenerator*,
                                                                          double progress)
{
    // Progress arrives as a fraction and the bar runs from 0 to 100, so 0.427 is shown as 43.
    if (m_progressIndicator)
        m_progressIndicator->setValue(int(std::lround(progress * 100.0)));
}
