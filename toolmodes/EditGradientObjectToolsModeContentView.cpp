// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/EditGradientObjectToolsModeContentView.h"

#include "controls/VibrancyButton.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECGradientSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECDocument.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowState.h"
#include "toolmodes/ToolsModeBarBackground.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// The tile is loaded on the first call and kept for later ones, so the first call has to come
// after the application object exists. A brush made from a pixmap repeats it over the filled area.
QBrush checkerboardBrush()
{
    static const QPixmap tile(QStringLiteral(":/images/GradientCheckerboardBackground.svg"));
    return QBrush(tile);
}

QPushButton* makeSmallButton(const QString& key, QWidget* parent)
{
    auto* button = new VibrancyButton(localized(key), parent);
    QFont font = button->font();
    // Two points smaller, but not below 7: 13 becomes 11, 8 becomes 7. A font sized in pixels
    // reports -1 here and also ends up at 7.
    font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
    button->setFont(font);
    // A click must not take the keyboard focus away from the colour picker, which the panel
    // focuses when the selection changes.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// MARK: steps strip

EditGradientObjectToolsModeContentViewStepsView::EditGradientObjectToolsModeContentViewStepsView(
    EditGradientObjectToolsModeContentView* contentView, QWidget* parent)
    : QWidget(parent)
    , m_contentView(contentView)
{
    setObjectName(QStringLiteral("GradientStepsView"));
    // Adaptor and gradient are looked up once, here, and may both be null; the methods below check
    // them before use.
    m_adaptor = contentView ? contentView->gradientSingleObjectToolsModeAdaptor() : nullptr;
    m_gradient = m_adaptor ? m_adaptor->gradient() : nullptr;
    if (m_adaptor)
        connect(m_adaptor, &ECGradientSingleObjectToolsModeAdaptor::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("selectedGradientStep"))
                mouseDownStepChanged();
        });
    if (m_gradient)
        m_gradient->addDelegate(this);
    // The mode ending in the middle of a drag ends the drag and its undo group at once.
    if (ECDocumentCanvasView* canvas = contentView ? contentView->documentCanvasView() : nullptr)
        connect(canvas, &ECDocumentCanvasView::valueChanged, this, [this, canvas](const QString& key) {
            if (key == QLatin1String("objectForSingleObjectToolMode")
                && canvas->objectForSingleObjectToolMode() != m_adaptor.data()) {
                // The signal can also arrive while this adaptor is still the mode object; the
                // comparison above lets the drag go on in that case.
                closeUndoGroup();
                m_mouseIsDown = false;
            }
        });
    m_addStepButton
        = makeSmallButton(QStringLiteral("_EditGradientObjectToolsModeContentViewStepsView_AddButton"), this);
    m_removeStepButton
        = makeSmallButton(QStringLiteral("_EditGradientObjectToolsModeContentViewStepsView_RemoveButton"), this);
    m_duplicateStepButton
        = makeSmallButton(QStringLiteral("_EditGradientObjectToolsModeContentViewStepsView_DuplicateButton"), this);
    connect(m_addStepButton, &QPushButton::clicked, this, &EditGradientObjectToolsModeContentViewStepsView::addStep);
    connect(m_removeStepButton, &QPushButton::clicked, this,
            &EditGradientObjectToolsModeContentViewStepsView::removeStep);
    connect(m_duplicateStepButton, &QPushButton::clicked, this,
            &EditGradientObjectToolsModeContentViewStepsView::duplicateStep);
    // Sets the first enabled states. It uses the three buttons without a null check, so it has to
    // come after they are made.
    mouseDownStepChanged();
}

EditGradientObjectToolsModeContentViewStepsView::~EditGradientObjectToolsModeContentViewStepsView() { teardown(); }

// Runs twice in the usual course: once from the panel's teardown and again from the destructor.
// The flag, set before the work starts, makes the second call return at once.
void EditGradientObjectToolsModeContentViewStepsView::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    closeUndoGroup();
    m_mouseIsDown = false;
    // The gradient may live longer than this widget and would go on calling a delegate that is
    // gone.
    if (m_gradient)
        m_gradient->removeDelegate(this);
    m_gradient = nullptr;
    if (m_adaptor)
        disconnect(m_adaptor, nullptr, this, nullptr);
    m_adaptor = nullptr;
    m_contentView = nullptr;
}

// Prefers the document's stack, so that edits here join the document's history, and falls back on
// the gradient's own. The result is null when neither exists.
QUndoStack* EditGradientObjectToolsModeContentViewStepsView::undoManager() const
{
    ECDocument* document = m_contentView ? m_contentView->document() : nullptr;
    if (document && document->undoManager())
        return document->undoManager();
    return m_gradient ? m_gradient->undoManager() : nullptr;
}

// Ends the group on the stack where it was begun, not on what undoManager() returns now, which may
// differ by this time. The flag is cleared first, so a nested call made while the group ends does
// nothing. Calling it with no open group is harmless, which lets each way out of a drag use it.
void EditGradientObjectToolsModeContentViewStepsView::closeUndoGroup()
{
    if (!m_didOpenUndoGroup)
        return;
    m_didOpenUndoGroup = false;
    if (m_groupStack)
        KTUndoManagerHelper::endUndoGroupInUndoManager(m_groupStack, undoGroupLabel);
    m_groupStack = nullptr;
}

void EditGradientObjectToolsModeContentViewStepsView::gradientDidChange(ECGradient*) { mouseDownStepChanged(); }

// Refreshes both the drawing and the buttons. The adaptor's selection signal and the gradient's
// delegate call both lead here, so the methods that change steps need not refresh by themselves.
void EditGradientObjectToolsModeContentViewStepsView::mouseDownStepChanged()
{
    update();
    ECGradientStep* selected = m_adaptor ? m_adaptor->selectedGradientStep() : nullptr;
    const qsizetype count = m_gradient ? m_gradient->gradientSteps().size() : 0;
    // Removal must leave at least two steps: with three the button is enabled, with two it is not,
    // even if a step is selected.
    m_removeStepButton->setEnabled(selected && count >= 3);
    m_duplicateStepButton->setEnabled(selected != nullptr);
    m_addStepButton->setEnabled(m_gradient != nullptr);
}

// The inner block ends the undo group before the new step is selected, so the selection change
// falls outside it. The guard closes the group on the early return as well.
void EditGradientObjectToolsModeContentViewStepsView::addStep()
{
    if (!m_gradient || !m_adaptor)
        return;
    ECGradientStep* step = nullptr;
    {
        // The middle of the widest gap, in the colour the gradient already has there.
        KTUndoGroupGuard group(undoManager(),
                               localized(QStringLiteral("_EditGradientObjectToolsModeContentViewStepsView_AddUndo")));
        step = m_gradient->addGradientStep();
        if (!step)
            return;
    }
    m_adaptor->setSelectedGradientStep(step);
}

void EditGradientObjectToolsModeContentViewStepsView::removeStep()
{
    if (!m_gradient || !m_adaptor)
        return;
    ECGradientStep* step = m_adaptor->selectedGradientStep();
    if (!step)
        return;
    // Deselecting first makes the panel drop the colour picker bound to this step's colour handle
    // while the step is still there. The local pointer is needed because the adaptor no longer
    // knows the step afterwards.
    m_adaptor->setSelectedGradientStep(nullptr);
    m_gradient->removeGradientStep(step);
}

// Copies the colour only. The position is the one addGradientStep() picks, as for a plain new
// step. Adding and colouring share one group, so a single undo takes back both.
void EditGradientObjectToolsModeContentViewStepsView::duplicateStep()
{
    if (!m_gradient || !m_adaptor)
        return;
    ECGradientStep* selected = m_adaptor->selectedGradientStep();
    if (!selected)
        return;
    // Read before the gradient is changed, so the colour does not depend on what adding a step
    // does to the others.
    const QColor color = selected->color();
    ECGradientStep* step = nullptr;
    {
        KTUndoGroupGuard group(
            undoManager(),
            localized(QStringLiteral("_EditGradientObjectToolsModeContentViewStepsView_DuplicateButton")));
        step = m_gradient->addGradientStep();
        if (!step)
            return;
        step->setColor(color);
    }
    m_adaptor->setSelectedGradientStep(step);
}

// The bar that positions 0 to 1 are mapped onto; painting, hit testing and dragging all use it and
// so agree. A strip 300 wide gives a bar from x 16 to 284, 268 wide. The side margins leave room
// for the knobs, which reach 8 beyond each end.
QRectF EditGradientObjectToolsModeContentViewStepsView::rectForGradient() const
{
    const QRectF b = rect();
    return QRectF(b.x() + 16, b.y() + 36, b.width() - 32, 32);
}

// A 16 by 16 knob centred on its position, ending 10 above the bar. In a strip 300 wide, position
// 0.5 gives x = 16 - 8 + 134 = 142, so the centre is at 150. A null step counts as position 0.
QRectF EditGradientObjectToolsModeContentViewStepsView::rectForStep(ECGradientStep* step) const
{
    const QRectF g = rectForGradient();
    const double p = step ? step->position() : 0.0;
    return QRectF(g.x() - 8 + p * g.width(), g.y() - 26, 16, 16);
}

ECGradientStep* EditGradientObjectToolsModeContentViewStepsView::stepAtPoint(const QPointF& point) const
{
    if (!m_gradient)
        return nullptr;
    const QList<ECGradientStep*> steps = m_gradient->gradientSteps();
    // Searched backwards because painting runs forwards: where knobs overlap, the one drawn last
    // lies on top and must be hit first.
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (rectForStep(*it).contains(point))
            return *it;
    }
    return nullptr;
}

// Limits a position to 0 to 1 and, unless noSnap is set, pulls it to a nearby mark.
double EditGradientObjectToolsModeContentViewStepsView::snappedPosition(double position, bool noSnap)
{
    float p = float(position);
    // Written as a negated comparison so that NaN, which fails every comparison, also becomes 0.
    if (!(p >= 0.0f))
        p = 0.0f;
    if (p > 1.0f)
        p = 1.0f;
    if (!noSnap) {
        // The marks lie far enough apart that their ranges of 0.025 either side do not overlap, so
        // at most one applies. 0.26 becomes 0.25, while 0.29 stays, being above 0.275 and below
        // 0.3083.
        static const float snaps[] = { 0.0f, 0.25f, 0.3333f, 0.5f, 0.6666f, 0.75f, 1.0f };
        for (float s : snaps) {
            if (s - 0.025f <= p && p <= s + 0.025f)
                p = s;
        }
    }
    return double(p);
}

void EditGradientObjectToolsModeContentViewStepsView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A press whose predecessor never saw its release.
    closeUndoGroup();
    m_mouseIsDown = true;
    // A press beside the knobs passes null and so clears the selection. No undo group is opened
    // yet, so a click without a move leaves none behind.
    if (m_adaptor)
        m_adaptor->setSelectedGradientStep(stepAtPoint(event->position()));
    event->accept();
}

void EditGradientObjectToolsModeContentViewStepsView::mouseMoveEvent(QMouseEvent* event)
{
    // Read from the adaptor on each move, so a drag stops having effect as soon as the step is
    // deselected.
    ECGradientStep* step = m_adaptor ? m_adaptor->selectedGradientStep() : nullptr;
    if (!m_mouseIsDown || !step)
        return;
    // The group opens on the first move and stays open until the drag ends, so its many position
    // changes are undone together. The stack is remembered for closeUndoGroup(). Without a stack
    // the step still moves, but no group is opened.
    if (!m_didOpenUndoGroup) {
        m_groupStack = undoManager();
        if (m_groupStack) {
            KTUndoManagerHelper::beginUndoGroupInUndoManager(m_groupStack, undoGroupLabel);
            m_didOpenUndoGroup = true;
        }
    }
    const QRectF g = rectForGradient();
    // The inverse of rectForStep(): with a bar from 16 and 268 wide, x = 83 gives 67 / 268 = 0.25.
    // A strip too narrow for a bar gives 0, which avoids a division by zero. Values beyond the
    // ends are limited by snappedPosition().
    const double p = g.width() > 0 ? (event->position().x() - g.x()) / g.width() : 0.0;
    // Holding Control switches the snapping off for fine placement.
    step->setPosition(snappedPosition(p, event->modifiers() & Qt::ControlModifier));
    update();
}

void EditGradientObjectToolsModeContentViewStepsView::mouseReleaseEvent(QMouseEvent* event)
{
    (void)event;
    closeUndoGroup();
    m_mouseIsDown = false;
}

void EditGradientObjectToolsModeContentViewStepsView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden widget may not get the release, so the drag has to end here or its undo group would
    // stay open.
    closeUndoGroup();
    m_mouseIsDown = false;
}

bool EditGradientObjectToolsModeContentViewStepsView::event(QEvent* event)
{
    // The press is lost to another window (a popup, a deactivation): so is the drag.
    if (event->type() == QEvent::WindowDeactivate || event->type() == QEvent::UngrabMouse) {
        closeUndoGroup();
        m_mouseIsDown = false;
    }
    // Still passed on: QWidget::event() is what hands events to the mouse, paint and resize
    // handlers.
    return QWidget::event(event);
}

void EditGradientObjectToolsModeContentViewStepsView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutButtons();
}

// Sizes come first because the places depend on them: the add button ends where the remove button
// begins. In a strip 300 wide, a remove button 60 wide goes to x 230 and an add button 50 wide to
// x 180.
void EditGradientObjectToolsModeContentViewStepsView::layoutButtons()
{
    const int w = width();
    const int h = height();
    for (QPushButton* button : { m_addStepButton, m_removeStepButton, m_duplicateStepButton })
        button->resize(button->sizeHint());
    m_removeStepButton->move(w - 10 - m_removeStepButton->width(), h - 4 - m_removeStepButton->height());
    m_addStepButton->move(m_removeStepButton->x() - m_addStepButton->width(), h - 4 - m_addStepButton->height());
    m_duplicateStepButton->move(10, h - 4 - m_duplicateStepButton->height());
}

void EditGradientObjectToolsModeContentViewStepsView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintToolsModeBarBackground(painter, this, Qt::BottomEdge);
    if (!m_gradient)
        return;
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    const QRectF g = rectForGradient();
    // Filled one unit larger on each side and then covered by the bar, which leaves a thin border
    // showing.
    painter.fillRect(g.adjusted(-1, -1, 1, 1), appearance->contentBorderSeparatorColor());
    // Lies under the gradient so that translucent colours can be recognised as such.
    painter.fillRect(g, checkerboardBrush());
    painter.save();
    painter.setClipRect(g);
    // Angle 0 runs left to right, as the knobs do.
    m_gradient->drawInRect(g, 0, &painter, false);
    // Lifts the clip again, as the knobs and their stems lie above the bar and would be cut off.
    painter.restore();

    painter.setRenderHint(QPainter::Antialiasing);
    ECGradientStep* selected = m_adaptor ? m_adaptor->selectedGradientStep() : nullptr;
    for (ECGradientStep* step : m_gradient->gradientSteps()) {
        const QRectF k = rectForStep(step);
        const bool isSelected = step == selected;
        if (isSelected) {
            // A soft shadow under the selected knob.
            for (int i = 3; i >= 1; --i) {
                painter.setPen(Qt::NoPen);
                // Three circles of falling size are laid over each other. Their faint black adds
                // up towards the knob, which makes the edge look soft.
                painter.setBrush(QColor(0, 0, 0, 40));
                painter.drawEllipse(k.translated(1, 1).adjusted(-i, -i, i, i));
            }
        }
        painter.setPen(Qt::NoPen);
        // The checkerboard goes under the step's colour here too, so a knob shows its
        // transparency.
        painter.setBrush(checkerboardBrush());
        painter.drawEllipse(k);
        painter.setBrush(step->color());
        painter.drawEllipse(k);
        // Rounded to a whole coordinate so that the stem, two wide, covers whole pixel columns at
        // normal scale instead of blurring: a centre of 82.7 becomes 83, covering columns 82 and
        // 83.
        const double stemX = std::round(float(k.x() + k.width() * 0.5));
        painter.setPen(QPen(appearance->contentBorderSeparatorColor(), 2));
        painter.drawLine(QPointF(stemX, k.y() + k.height()), QPointF(stemX, g.y()));
        // The brush still holds the step's colour; without this the outline would fill the knob
        // again and make a translucent colour look denser.
        painter.setBrush(Qt::NoBrush);
        if (isSelected)
            painter.setPen(QPen(appearance->selectedContentBorderSeparatorColor(), 3));
        else
            painter.setPen(QPen(appearance->contentBorderSeparatorColor(), 1));
        painter.drawEllipse(k);
    }
}

// MARK: panel

void EditGradientObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<EditGradientObjectToolsModeContentView>(
        QStringLiteral("EditGradientObjectToolsModeContentView"));
}

bool EditGradientObjectToolsModeContentView::shouldBeAddedToContainerView(ContainerView* containerView)
{
    return BaseContainerContentView::shouldBeAddedToContainerView(containerView);
}

EditGradientObjectToolsModeContentView::EditGradientObjectToolsModeContentView(ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("EditGradientObjectToolsModeContentView"));
    // The cast gives null when the mode object is of another kind; the panel then has no step to
    // edit and makes no colour picker.
    m_adaptor = qobject_cast<ECGradientSingleObjectToolsModeAdaptor*>(modeObject());
    if (m_adaptor)
        m_adaptorConnection = connect(m_adaptor, &ECGradientSingleObjectToolsModeAdaptor::valueChanged, this,
                                      [this](const QString& key) {
                                          if (key == QLatin1String("selectedGradientStep"))
                                              selectedGradientStepDidChange();
                                      });
}

EditGradientObjectToolsModeContentView::~EditGradientObjectToolsModeContentView() { teardown(); }

// The flag guards only this class's part; the base class's teardown runs on each call, after it,
// including the call from the destructor.
void EditGradientObjectToolsModeContentView::teardown()
{
    if (!m_gradientPanelTornDown) {
        m_gradientPanelTornDown = true;
        disconnect(m_adaptorConnection);
        m_adaptor = nullptr;
        // The member is cleared before the strip is taken down, so code called back meanwhile
        // finds no strip. Its own teardown() runs now because deleteLater() waits for the event
        // loop, and until then it would stay registered with the gradient.
        if (EditGradientObjectToolsModeContentViewStepsView* strip = m_stepsView) {
            m_stepsView = nullptr;
            strip->teardown();
            strip->hide();
            strip->deleteLater();
        }
        if (ColorPickerView* picker = m_colorPickerView) {
            m_colorPickerView = nullptr;
            // Stopped at once for the same reason: the widget itself lives on until the event loop
            // deletes it.
            picker->stop();
            picker->hide();
            picker->deleteLater();
        }
    }
    BaseEditObjectToolsModeContainerContentView::teardown();
}

QString EditGradientObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_EditGradientObjectToolsModeContentView_Title"));
}

QSize EditGradientObjectToolsModeContentView::minimumSize() const { return QSize(200, 500); }

void EditGradientObjectToolsModeContentView::createSubviews()
{
    BaseEditObjectToolsModeContainerContentView::createSubviews();
    m_stepsView = new EditGradientObjectToolsModeContentViewStepsView(this, viewForSubviews());
    // Qt does not show a child by itself when it is added to a parent that is already visible.
    m_stepsView->show();
    // A step may already be selected when the panel is built, and no signal would announce it.
    updateColorPickerView();
}

// Brings the picker in line with the selected step: kept if it already edits that step's colour
// handle, replaced for another step, removed when none is selected.
void EditGradientObjectToolsModeContentView::updateColorPickerView()
{
    if (m_gradientPanelTornDown)
        return;
    ECGradientStep* step = m_adaptor ? m_adaptor->selectedGradientStep() : nullptr;
    if (step) {
        // Keeping the picker preserves its state and focus when the same step is reported again.
        if (m_colorPickerView && m_colorPickerView->colorHandle() == step->colorHandle())
            return;
        // Cleared before stop(), so whatever that call sets off does not reach the old picker
        // through the member.
        if (ColorPickerView* old = m_colorPickerView) {
            m_colorPickerView = nullptr;
            old->stop();
            old->hide();
            old->deleteLater();
        }
        // The 300 by 300 size is provisional; frameDidChange() works out the real place and
        // height.
        auto* picker = new ColorPickerView(QRect(0, 0, 300, 300), step->colorHandle(), nullptr, viewForSubviews());
        // A step just added has no artboard colours yet; the picker, which takes the focus,
        // answers Edit ▸ Undo with the document's stack all the same.
        if (ECDocument* document = this->document())
            picker->setUndoManagerIfHandleHasNone(document->undoManager());
        picker->setShouldCloseUndoGroupImmediatelyAfterColorDidEndToChange(true);
        picker->show();
        picker->start();
        m_colorPickerView = picker;
    } else if (ColorPickerView* old = m_colorPickerView) {
        m_colorPickerView = nullptr;
        old->stop();
        old->hide();
        old->deleteLater();
    }
}

// The order matters: the picker for the new step must exist before it can take the focus, and
// frameDidChange() comes last because a fresh picker still has its provisional frame.
void EditGradientObjectToolsModeContentView::selectedGradientStepDidChange()
{
    updateColorPickerView();
    if (m_colorPickerView)
        m_colorPickerView->setFocus(Qt::OtherFocusReason);
    frameDidChange();
}

void EditGradientObjectToolsModeContentView::didAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::didAddAsFrontView();
    // Selecting a step sets the focus too, but the panel can also come to the front with a picker
    // already there.
    if (m_colorPickerView)
        m_colorPickerView->setFocus(Qt::OtherFocusReason);
}

void EditGradientObjectToolsModeContentView::principalBackgroundColorDidChange()
{
    BaseEditObjectToolsModeContainerContentView::principalBackgroundColorDidChange();
    // The strip paints its own background, so it has to be redrawn when that colour changes.
    if (m_stepsView)
        m_stepsView->update();
}

// Puts the strip across the top at its fixed height and the picker below it. Also called after a
// selection change, not only when the frame changes.
void EditGradientObjectToolsModeContentView::frameDidChange()
{
    BaseEditObjectToolsModeContainerContentView::frameDidChange();
    if (m_gradientPanelTornDown)
        return;
    const QRect r = rectForContentViews();
    if (m_stepsView)
        m_stepsView->setGeometry(r.x(), r.y(), r.width(), EditGradientObjectToolsModeContentViewStepsView::stripHeight);
    ECGradientStep* step = m_adaptor ? m_adaptor->selectedGradientStep() : nullptr;
    if (m_colorPickerView && step) {
        // Leaves 12 on each side: an area 300 wide gives a picker 276 wide. A very narrow area
        // gives 0 rather than a negative width.
        const int width = std::max(0, r.width() - 24);
        const int required = ColorPickerView::requiredFrameHeightForWidth(width, step->colorHandle(), true);
        // The picker gets the height it asks for if that fits, otherwise what is left. An area 600
        // high leaves 465: a need of 400 gives 400, a need of 500 gives 465. The 135 is the offset
        // of 125 used below plus 10 free at the bottom.
        const int height = r.height() - 135 >= required ? required : std::max(0, r.height() - 135);
        m_colorPickerView->setGeometry(r.x() + 12, r.y() + 125, width, height);
    }
}
