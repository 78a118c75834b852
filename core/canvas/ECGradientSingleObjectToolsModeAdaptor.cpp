// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECGradientSingleObjectToolsModeAdaptor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECFillToolsModeGeometry.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

// Lets the user edit a gradient fill directly on the canvas, turning mouse and key events into
// changes of the gradient and drawing the handles on top. A press picks what is dragged and stores
// it in m_drag, moves write to the gradient, and release, Escape or the end of the mode go through
// finishDrag(). Hit testing, dragging and painting share the same conversions between view points
// and unit coordinates, so handles are hit where they are drawn. The gradient's change signal
// brings back a repaint and a check that the selected step still belongs to it.
constexpr double knobRadius = 7.0;
// The grips of the line's ends are rings around the knobs of the end steps, so both
// stay reachable where a step sits on an end.
constexpr double endRadius = 12.0;
constexpr double lineHitDistance = 6.0;

QColor editColor() { return QColor(0, 122, 255); }

} // namespace

ECGradientSingleObjectToolsModeAdaptor* ECGradientSingleObjectToolsModeAdaptor::adaptorForSubject(
    ECDocumentCanvasView* canvas, QObject* subject)
{
    // qobject_cast gives null for a null subject as well as for another type, so both end in the
    // nullptr return below.
    auto* filter = qobject_cast<ECFillWithGradientFilter*>(subject);
    if (!filter || !filter->object() || !filter->gradient())
        return nullptr;
    // No QObject parent is set, so the caller has to see to the deletion.
    return new ECGradientSingleObjectToolsModeAdaptor(canvas, filter);
}

ECGradientSingleObjectToolsModeAdaptor::ECGradientSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas,
                                                                               ECFillWithGradientFilter* filter)
    : m_canvas(canvas)
    , m_filter(filter)
    , m_gradient(filter ? filter->gradient() : nullptr)
{
    // The identifiers are a contract: mousePress() compares against "addStep", and
    // toolIdentifierToSelectFirst() names "select".
    m_tools << new ECDocumentCanvasViewSingleObjectTool(QStringLiteral("select"),
                                                        localized(QStringLiteral("_GradientEditTool_Select")),
                                                        QIcon(QStringLiteral(":/images/ToolModeSelectTool.svg")), this)
            << new ECDocumentCanvasViewSingleObjectTool(
                   QStringLiteral("addStep"), localized(QStringLiteral("_GradientEditTool_AddStep")),
                   QIcon(QStringLiteral(":/images/GradientToolAddStep.svg")), this);
    if (m_gradient)
        connect(m_gradient, &ECGradient::valueChanged, this, [this] { gradientDidChange(); });
    // The object moving or changing its outline moves the line.
    if (ECBaseObject* object = editedObject())
        connect(object, &ECBaseObject::valueChanged, this, [this] {
            if (m_canvas)
                m_canvas->update();
        });
}

ECGradientSingleObjectToolsModeAdaptor::~ECGradientSingleObjectToolsModeAdaptor() { finishDrag(); }

ECGradient* ECGradientSingleObjectToolsModeAdaptor::gradient() const { return m_gradient.data(); }

ECBaseObject* ECGradientSingleObjectToolsModeAdaptor::editedObject() const
{
    return m_filter ? m_filter->object() : nullptr;
}

void ECGradientSingleObjectToolsModeAdaptor::setSelectedGradientStep(ECGradientStep* step)
{
    // Null passes this check, which is how callers clear the selection. A step has to be in the
    // gradient's list already, so a new one can be selected only after it was added.
    if (step && (!m_gradient || !m_gradient->gradientSteps().contains(step)))
        return;
    // Selecting the same step again emits nothing, which keeps listeners that write the selection
    // back from looping.
    if (step == m_selectedStep)
        return;
    m_selectedStep = step;
    emit valueChanged(QStringLiteral("selectedGradientStep"));
    if (m_canvas)
        m_canvas->update();
}

void ECGradientSingleObjectToolsModeAdaptor::gradientDidChange()
{
    // Clearing emits this adaptor's valueChanged, not the gradient's, so it doesn't lead back into
    // this method.
    if (m_selectedStep && (!m_gradient || !m_gradient->gradientSteps().contains(m_selectedStep.data())))
        setSelectedGradientStep(nullptr);
    else if (!m_selectedStep && !m_selectedStep.isNull())
        setSelectedGradientStep(nullptr);
    if (m_canvas)
        m_canvas->update();
}

bool ECGradientSingleObjectToolsModeAdaptor::removeSelectedGradientStep()
{
    ECGradientStep* step = m_selectedStep.data();
    // With three steps one may go and two are left; with two the call is refused and the selection
    // stays.
    if (!step || !m_gradient || m_gradient->gradientSteps().size() < 3)
        return false;
    // The selection is cleared before the removal, so that listeners never see a selected step
    // that has left the gradient. The local pointer keeps the step at hand for the next line.
    setSelectedGradientStep(nullptr);
    m_gradient->removeGradientStep(step);
    return true;
}

// MARK: geometry

QRectF ECGradientSingleObjectToolsModeAdaptor::fillBounds() const
{
    return ECFillToolsModeGeometry::fillBounds(editedObject());
}

QTransform ECGradientSingleObjectToolsModeAdaptor::objectToView() const
{
    return ECFillToolsModeGeometry::objectToView(editedObject(), m_canvas);
}

QPointF ECGradientSingleObjectToolsModeAdaptor::unitToView(const QPointF& unit) const
{
    return ECFillToolsModeGeometry::unitToView(editedObject(), m_canvas, unit);
}

QPointF ECGradientSingleObjectToolsModeAdaptor::viewToUnit(const QPointF& view) const
{
    return ECFillToolsModeGeometry::viewToUnit(editedObject(), m_canvas, view);
}

QPointF ECGradientSingleObjectToolsModeAdaptor::startPointInView() const
{
    return m_gradient ? unitToView(m_gradient->startPoint()) : QPointF();
}

QPointF ECGradientSingleObjectToolsModeAdaptor::endPointInView() const
{
    return m_gradient ? unitToView(m_gradient->endPoint()) : QPointF();
}

QPointF ECGradientSingleObjectToolsModeAdaptor::stepPointInView(ECGradientStep* step) const
{
    if (!step)
        return {};
    const QPointF s = startPointInView();
    // Linear interpolation in view space: with ends at (100, 50) and (300, 50), a step at 0.25
    // lies at (150, 50).
    return s + (endPointInView() - s) * step->position();
}

// Projects the point onto the line by a dot product divided by the squared length. With ends at
// (100, 50) and (300, 50), the point (150, 54) gives 50 * 200 / 40000 = 0.25 and a distance of 4.
double ECGradientSingleObjectToolsModeAdaptor::positionOnLine(const QPointF& view, double* distance) const
{
    const QPointF s = startPointInView();
    const QPointF d = endPointInView() - s;
    const double length2 = d.x() * d.x() + d.y() * d.y();
    // When both ends coincide the division would be by zero; t stays 0 and the distance is
    // measured to the start point.
    double t = length2 > 1e-12 ? ((view.x() - s.x()) * d.x() + (view.y() - s.y()) * d.y()) / length2 : 0.0;
    // The finite check has to come first, as std::clamp hands a NaN through. Clamping also makes
    // the distance count from the nearest end: 10 points past the end gives t = 1 and distance 10,
    // too far for a new step.
    t = std::clamp(std::isfinite(t) ? t : 0.0, 0.0, 1.0);
    if (distance)
        *distance = QLineF(s + d * t, view).length();
    return t;
}

ECGradientStep* ECGradientSingleObjectToolsModeAdaptor::stepAtViewPoint(const QPointF& view) const
{
    if (!m_gradient)
        return nullptr;
    // The knob drawn last lies on top.
    const QList<ECGradientStep*> steps = m_gradient->gradientSteps();
    // Runs against the order in which paintOverlay() draws the knobs. The extra point in the
    // radius takes in the outline of an unselected knob.
    for (auto it = steps.crbegin(); it != steps.crend(); ++it) {
        if (QLineF(stepPointInView(*it), view).length() <= knobRadius + 1)
            return *it;
    }
    return nullptr;
}

// MARK: events

void ECGradientSingleObjectToolsModeAdaptor::finishDrag()
{
    // Can be called at any time, also twice or without a drag: m_groupOpen makes sure that only a
    // group opened by mouseMove() is ended, and only once.
    m_drag = Drag::None;
    if (!m_groupOpen)
        return;
    m_groupOpen = false;
    if (QUndoStack* stack = m_gradient ? m_gradient->undoManager() : nullptr)
        KTUndoManagerHelper::endUndoGroup(stack);
}

bool ECGradientSingleObjectToolsModeAdaptor::mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return false;
    // The press still counts as handled when there is nothing to edit.
    if (!m_gradient || !editedObject())
        return true;
    const QPointF point = event->position();
    const QString tool = canvas->currentTool() ? canvas->currentTool()->identifier() : QStringLiteral("select");
    if (tool == QLatin1String("addStep")) {
        double distance = 0;
        const double t = positionOnLine(point, &distance);
        // The colour is read before the step is added, so the new step takes the gradient's colour
        // at t as it was. A click farther off leaves the selection alone.
        if (distance <= lineHitDistance)
            setSelectedGradientStep(m_gradient->addGradientStep(t, m_gradient->colorAtPosition(t)));
        return true;
    }
    // Knobs are tested before the line's ends because they may overlap. With a step at position 0,
    // a press within 8 points of the start takes the step, and one between 8 and 13 points takes
    // the end.
    if (ECGradientStep* step = stepAtViewPoint(point)) {
        setSelectedGradientStep(step);
        m_drag = Drag::Step;
        return true;
    }
    if (QLineF(startPointInView(), point).length() <= endRadius + 1)
        m_drag = Drag::Start;
    else if (QLineF(endPointInView(), point).length() <= endRadius + 1)
        m_drag = Drag::End;
    else
        setSelectedGradientStep(nullptr);
    return true;
}

bool ECGradientSingleObjectToolsModeAdaptor::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (m_drag == Drag::None || !m_gradient)
        return false;
    // The undo group opens with the first move rather than the press, so a plain click leaves no
    // empty undo entry.
    if (!m_groupOpen) {
        if (QUndoStack* stack = m_gradient->undoManager()) {
            KTUndoManagerHelper::beginUndoGroup(stack, localized(QStringLiteral("_GradientEditTool_UndoDrag")));
            m_groupOpen = true;
        }
        canvas->setUserIsCurrentlyModifyingObjects(true);
    }
    switch (m_drag) {
    case Drag::Step:
        // The selected step can vanish during a drag; the QPointer is then null and the move does
        // nothing. Positions are clamped, so dragging past an end holds the step at 0 or 1.
        if (m_selectedStep)
            m_selectedStep->setPosition(positionOnLine(event->position()));
        break;
    case Drag::Start:
        // Steps store fractions of the line, so their knobs travel along when an end moves.
        m_gradient->setStartPoint(viewToUnit(event->position()));
        break;
    case Drag::End:
        m_gradient->setEndPoint(viewToUnit(event->position()));
        break;
    case Drag::None:
        break;
    }
    return true;
}

bool ECGradientSingleObjectToolsModeAdaptor::mouseRelease(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    (void)event;
    if (m_drag == Drag::None)
        return true;
    // Read before finishDrag(), which resets m_groupOpen.
    const bool wasModifying = m_groupOpen;
    finishDrag();
    if (wasModifying)
        canvas->setUserIsCurrentlyModifyingObjects(false);
    return true;
}

bool ECGradientSingleObjectToolsModeAdaptor::keyPress(ECDocumentCanvasView* canvas, QKeyEvent* event)
{
    (void)canvas;
    // With a step selected the key is consumed even if the removal is refused, so it doesn't pass
    // on to other handlers.
    if ((event->key() == Qt::Key_Delete || event->key() == Qt::Key_Backspace) && m_selectedStep) {
        removeSelectedGradientStep();
        return true;
    }
    return false;
}

bool ECGradientSingleObjectToolsModeAdaptor::handleEscape(ECDocumentCanvasView* canvas)
{
    // Escape works in stages: it first ends a drag, then clears the selection, and only then
    // reports the key as unhandled. Ending a drag keeps the changes made so far; they are not
    // rolled back here.
    if (m_drag != Drag::None) {
        const bool wasModifying = m_groupOpen;
        finishDrag();
        if (wasModifying)
            canvas->setUserIsCurrentlyModifyingObjects(false);
        return true;
    }
    if (m_selectedStep) {
        setSelectedGradientStep(nullptr);
        return true;
    }
    return false;
}

void ECGradientSingleObjectToolsModeAdaptor::modeWillEnd(ECDocumentCanvasView* canvas)
{
    (void)canvas;
    finishDrag();
}

void ECGradientSingleObjectToolsModeAdaptor::paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter)
{
    (void)canvas;
    if (!m_gradient || !editedObject())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QPointF s = startPointInView();
    const QPointF e = endPointInView();
    // A wide, pale stroke under the thin blue one keeps the line visible on any fill colour; the
    // grips are drawn the same way.
    painter->setPen(QPen(QColor(255, 255, 255, 220), 3));
    painter->drawLine(s, e);
    painter->setPen(QPen(editColor(), 1));
    painter->drawLine(s, e);
    painter->setBrush(Qt::NoBrush);
    for (const QPointF& end : { s, e }) {
        const QRectF grip(end.x() - endRadius, end.y() - endRadius, endRadius * 2, endRadius * 2);
        painter->setPen(QPen(QColor(255, 255, 255, 220), 3));
        painter->drawRect(grip);
        painter->setPen(QPen(editColor(), 1));
        painter->drawRect(grip);
    }
    // Knobs come after the line and grips so that they lie on top, in list order, which
    // stepAtViewPoint() relies on.
    for (ECGradientStep* step : m_gradient->gradientSteps()) {
        const QPointF at = stepPointInView(step);
        const bool selected = step == m_selectedStep;
        painter->setBrush(step->color());
        painter->setPen(QPen(Qt::white, selected ? 3 : 2));
        painter->drawEllipse(at, knobRadius, knobRadius);
        painter->setBrush(Qt::NoBrush);
        // A second outline just outside the white one sets the knob off from the fill: radius 8 in
        // translucent black, or radius 9 in blue when selected.
        painter->setPen(QPen(selected ? editColor() : QColor(0, 0, 0, 160), selected ? 2 : 1));
        painter->drawEllipse(at, knobRadius + (selected ? 2 : 1), knobRadius + (selected ? 2 : 1));
    }
    painter->restore();
}
