// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECGradient.h"

#include "core/archive/ECDocumentLimits.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECGradientDelegate.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECAttachStep.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECPropertyUndo.h"

#include <QCborArray>
#include <QConicalGradient>
#include <QLinearGradient>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>

namespace {

// Holds a linear, radial or angular gradient as points in unit coordinates plus a list of colour
// steps, and turns it into Qt brushes, fills and archives. Property and step edits record undo and
// end in didChange, which emits valueChanged and then calls the delegates. The steps stay in list
// order, not position order; stops() makes the sorted form that painting and colour sampling read.
// Copying and restoring replace the steps directly, without undo records. An unset focal point is
// a pair of NaNs, so finite checks guard the points.
bool finitePoint(const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); }

} // namespace

ECGradient::ECGradient(QObject* owner)
    : QObject(owner)
{
    auto* first = new ECGradientStep(nullptr);
    first->setColor(Qt::white);
    auto* last = new ECGradientStep(nullptr);
    last->setPosition(1.0);
    last->setColor(Qt::black);
    first->setParent(this);
    last->setParent(this);
    m_steps = { first, last };
}

ECGradient::~ECGradient() = default;

QUndoStack* ECGradient::undoManager() const
{
    // The nearest filter or base object above decides, and the search ends there whatever stack it
    // returns.
    for (QObject* p = parent(); p; p = p->parent()) {
        if (auto* filter = qobject_cast<ECBaseFilter*>(p))
            return filter->undoManager();
        if (auto* object = qobject_cast<ECBaseObject*>(p))
            return object->undoManager();
    }
    return nullptr;
}

template <class T> void ECGradient::setWithUndo(const char* key, T& member, const T& value)
{
    if (member == value)
        return;
    const QVariant old = QVariant::fromValue(member);
    member = value;
    ECPropertyUndo::record(undoManager(), this, QString::fromLatin1(key), old, QVariant::fromValue(value));
    didChange(QString::fromLatin1(key));
}

void ECGradient::setGradientType(int type) { setWithUndo("gradientType", m_type, std::clamp(type, 0, 2)); }

void ECGradient::setStartPoint(const QPointF& point)
{
    if (finitePoint(point))
        setWithUndo("startPoint", m_start, point);
}

void ECGradient::setEndPoint(const QPointF& point)
{
    if (finitePoint(point))
        setWithUndo("endPoint", m_end, point);
}

void ECGradient::setSpreadMethod(int method) { setWithUndo("spreadMethod", m_spread, std::clamp(method, 0, 2)); }

// Without a focal point of its own the gradient reports the start point, which brushForRect uses
// as well.
QPointF ECGradient::focalPoint() const { return hasFocalPoint() ? m_focal : m_start; }

void ECGradient::setFocalPoint(const QPointF& point)
{
    if (finitePoint(point))
        setRawFocalPoint(point);
}

void ECGradient::resetFocalPoint() { setRawFocalPoint(QPointF(qQNaN(), qQNaN())); }

void ECGradient::setRawFocalPoint(const QPointF& point)
{
    // One bad coordinate turns both into NaN, so a half-set focal point is never stored.
    const QPointF value = finitePoint(point) ? point : QPointF(qQNaN(), qQNaN());
    // NaN never equals NaN, so a plain comparison would see a change each time an unset point is
    // reset. Two unset values count as equal through hasFocalPoint instead.
    const bool same = finitePoint(value) ? (hasFocalPoint() && m_focal == value) : !hasFocalPoint();
    if (same)
        return;
    const QPointF old = m_focal;
    m_focal = value;
    // Recorded under the raw key because the old or new value may be NaN, which setFocalPoint
    // refuses. Listeners are told of focalPoint.
    ECPropertyUndo::record(undoManager(), this, QStringLiteral("rawFocalPoint"), old, value);
    didChange(QStringLiteral("focalPoint"));
}

void ECGradient::archiveAdditionalData(QCborMap& map) const
{
    // Defaults are left out; unarchiveAdditionalData reads a missing key as pad spread or no focal
    // point.
    if (m_spread != SpreadPad)
        map.insert(QStringLiteral("spreadMethod"), m_spread);
    if (hasFocalPoint())
        map.insert(QStringLiteral("focalPoint"), QCborArray { m_focal.x(), m_focal.y() });
}

bool ECGradient::unarchiveAdditionalData(const QCborMap& map)
{
    const QCborValue spread = map.value(QStringLiteral("spreadMethod"));
    const QCborValue focal = map.value(QStringLiteral("focalPoint"));
    if (!spread.isUndefined() && (!spread.isInteger() || spread.toInteger() < 0 || spread.toInteger() > 2))
        return false;
    QPointF point(qQNaN(), qQNaN());
    if (!focal.isUndefined()) {
        const QCborArray a = focal.toArray();
        if (!focal.isArray() || a.size() != 2 || !(a.at(0).isDouble() || a.at(0).isInteger())
            || !(a.at(1).isDouble() || a.at(1).isInteger()))
            return false;
        point = QPointF(a.at(0).toDouble(), a.at(1).toDouble());
        if (!finitePoint(point))
            return false;
    }
    // Both values have been checked by now, so a false answer leaves the gradient untouched. A
    // missing key resets its field rather than keeping the current one.
    m_spread = spread.isUndefined() ? int(SpreadPad) : int(spread.toInteger());
    m_focal = point;
    didChange(QStringLiteral("spreadMethod"));
    return true;
}

void ECGradient::didChange(const QString& key)
{
    emit valueChanged(key);
    // Iterates over a copy, so a delegate may add or remove delegates during its callback without
    // upsetting the loop.
    const QList<ECGradientDelegate*> delegates = m_delegates;
    for (ECGradientDelegate* delegate : delegates)
        delegate->gradientDidChange(this);
}

void ECGradient::stepDidChange(ECGradientStep* step, const QString& key)
{
    (void)step;
    (void)key;
    didChange(QStringLiteral("gradientSteps"));
}

void ECGradient::attachStep(ECGradientStep* step, int index)
{
    step->setParent(this);
    // Out-of-range indexes are clamped, so a step put back into a shorter list goes to the end.
    m_steps.insert(std::clamp<qsizetype>(index, 0, m_steps.size()), step);
    // A step added to a gradient on an artboard keeps its colour among the artboard's
    // colours, as its siblings do: pickers offer them and undo covers its colour's edits.
    for (const ECGradientStep* sibling : std::as_const(m_steps)) {
        ECColorsContainer* colors = sibling != step ? sibling->colorHandle()->colorsContainer() : nullptr;
        if (!colors)
            continue;
        // Setting the container is skipped when the step already has it, as it may when undo or
        // redo attaches it again.
        if (step->colorHandle()->colorsContainer() != colors)
            step->colorHandle()->setColorsContainer(colors);
        // The first sibling with a container decides; later ones are not asked.
        break;
    }
    didChange(QStringLiteral("gradientSteps"));
}

void ECGradient::detachStep(ECGradientStep* step)
{
    if (!m_steps.removeOne(step))
        return;
    // Releases the step from the gradient's ownership, so it can be attached again later.
    step->setParent(nullptr);
    didChange(QStringLiteral("gradientSteps"));
}

ECGradientStep* ECGradient::addGradientStep()
{
    QList<double> positions;
    for (const ECGradientStep* step : m_steps)
        positions.append(step->position());
    // Gaps can only be measured between neighbours, and the step list itself may be in any order.
    std::sort(positions.begin(), positions.end());
    double position = 0.5;
    if (positions.size() == 1) {
        // A lone step gets a partner at the far end: one at 0.2 gives 1.0, one at 0.7 gives 0.0.
        position = positions.first() < 0.5 ? 1.0 : 0.0;
    } else if (positions.size() > 1) {
        // The middle of the widest gap, the ends counting as gaps too.
        double bestGap = positions.first();
        // The stretch before the first step is the first candidate, and the strict comparisons
        // below keep the earlier one on a tie. Steps at 0, 0.4 and 1 have end gaps of 0 and inner
        // gaps of 0.4 and 0.6, so the new step goes to 0.7.
        position = 0.0;
        if (1.0 - positions.last() > bestGap) {
            bestGap = 1.0 - positions.last();
            position = 1.0;
        }
        for (int i = 1; i < positions.size(); ++i) {
            const double gap = positions.at(i) - positions.at(i - 1);
            if (gap > bestGap) {
                bestGap = gap;
                position = (positions.at(i) + positions.at(i - 1)) / 2.0;
            }
        }
    }
    // The colour is sampled before the step exists, so the new step takes on the blend already
    // shown there.
    return addGradientStep(position, colorAtPosition(position));
}

ECGradientStep* ECGradient::addGradientStep(double position, const QColor& color)
{
    auto* step = new ECGradientStep(nullptr);
    {
        // Mutes the step while its values are filled in; attachStep then announces the finished
        // step once.
        const QSignalBlocker blocker(step);
        step->setPosition(position);
        step->setColor(color);
    }
    // New steps go to the end of the list whatever their position, since stops() sorts.
    const int index = int(m_steps.size());
    attachStep(step, index);
    ECAttachStep::recordAdded(this, step, index, tr("Add Gradient Step"), &ECGradient::attachStep,
                              &ECGradient::detachStep);
    return step;
}

void ECGradient::removeGradientStep(ECGradientStep* step)
{
    // Taken before detaching, so undo can return the step to the same place. A step that is not in
    // the list is ignored.
    const int index = int(m_steps.indexOf(step));
    if (index < 0)
        return;
    detachStep(step);
    ECAttachStep::recordRemoved(this, step, index, tr("Remove Gradient Step"), &ECGradient::attachStep,
                                &ECGradient::detachStep);
}

void ECGradient::removeAllGradientSteps()
{
    // Each step goes through removeGradientStep and makes its own undo record. Working from the
    // end leaves the indexes of the remaining steps unchanged.
    while (!m_steps.isEmpty())
        removeGradientStep(m_steps.last());
}

QGradientStops ECGradient::stops() const
{
    QGradientStops result;
    for (const ECGradientStep* step : m_steps)
        result.append({ step->position(), step->color() });
    // The sort must be stable: steps at the same position keep their list order, which decides the
    // colour on each side of a hard edge.
    std::stable_sort(result.begin(), result.end(),
                     [](const QGradientStop& a, const QGradientStop& b) { return a.first < b.first; });
    // The result is never empty, and colorAtPosition relies on that when it takes the first and
    // last stop.
    if (result.isEmpty())
        result.append({ 0.0, QColor(Qt::transparent) });
    // QGradient ignores a second stop at an equal position; nudge so both colours show.
    for (int i = 1; i < result.size(); ++i) {
        // Three stops at 0.5 become 0.5, 0.500001 and 0.500002. The test is not for equality
        // alone, because a nudged stop may have passed the next one.
        if (result.at(i).first <= result.at(i - 1).first)
            result[i].first = std::min(1.0, result.at(i - 1).first + 1e-6);
    }
    return result;
}

QColor ECGradient::colorAtPosition(double position) const
{
    const QGradientStops s = stops();
    // Beyond the outer stops the end colours hold, whatever the spread method.
    if (position <= s.first().first)
        return s.first().second;
    if (position >= s.last().first)
        return s.last().second;
    for (int i = 1; i < s.size(); ++i) {
        if (position <= s.at(i).first) {
            const double span = s.at(i).first - s.at(i - 1).first;
            // With stops at 0.2 and 0.6, position 0.3 gives t = 0.25, a quarter of the way to the
            // second colour. Each channel, alpha included, is blended separately.
            const double t = span > 0 ? (position - s.at(i - 1).first) / span : 1.0;
            const QColor a = s.at(i - 1).second, b = s.at(i).second;
            return QColor::fromRgbF(
                float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
                float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
        }
    }
    return s.last().second;
}

QBrush ECGradient::brushForRect(const QRectF& rect) const
{
    // Scales and shifts unit coordinates into the rect: for a 200 by 100 rect at (10, 20), (0.5,
    // 0.5) maps to (110, 70).
    const QTransform unitToRect(rect.width(), 0, 0, rect.height(), rect.left(), rect.top());
    const QPointF start = unitToRect.map(m_start);
    const QPointF end = unitToRect.map(m_end);
    QGradient gradient;
    switch (m_type) {
    case Radial: {
        // Measured after mapping, so the gradient stays circular in a rect that is not square. The
        // tiny minimum below keeps the radius above zero when both points coincide.
        const double radius = std::hypot(end.x() - start.x(), end.y() - start.y());
        gradient = QRadialGradient(start, std::max(radius, 1e-6), hasFocalPoint() ? unitToRect.map(m_focal) : start);
        break;
    }
    case Angular: {
        // Qt's conical angle runs counter-clockwise on screen from the positive x axis.
        const double angle = std::atan2(-(end.y() - start.y()), end.x() - start.x()) * 180.0 / M_PI;
        // Screen y grows downwards, hence the negated difference above: an end straight below the
        // start gives -90 degrees.
        gradient = QConicalGradient(start, angle);
        break;
    }
    default:
        // Coinciding points would leave the line without a direction, so the end moves slightly to
        // the right.
        gradient = QLinearGradient(start, end == start ? start + QPointF(1e-6, 0) : end);
        break;
    }
    gradient.setStops(stops());
    gradient.setSpread(m_spread == SpreadReflect      ? QGradient::ReflectSpread
                           : m_spread == SpreadRepeat ? QGradient::RepeatSpread
                                                      : QGradient::PadSpread);
    return QBrush(gradient);
}

void ECGradient::drawInRect(const QRectF& rect, double withAngle, QPainter* context, bool isVector,
                            QPainter::CompositionMode withBlendMode) const
{
    (void)isVector; // a QGradient brush stays vector in vector devices
    if (!context || !context->isActive() || rect.isEmpty())
        return;
    const double radians = withAngle * M_PI / 180.0;
    const QPointF c = rect.center();
    // Half the rect's extent along the gradient direction, so the outer stops just reach the
    // corners. A 200 by 100 rect gives 100 at 0 degrees, 50 at 90 and about 106 at 45.
    const double half
        = (std::abs(std::cos(radians)) * rect.width() + std::abs(std::sin(radians)) * rect.height()) / 2.0;
    const QPointF d(std::cos(radians) * half, std::sin(radians) * half);
    // Only the steps are used here: the fill is linear along the given angle, whatever the
    // gradient's type, points and spread method.
    QLinearGradient gradient(c - d, c + d);
    gradient.setStops(stops());
    // Keeps the blend mode from leaking into the caller's later painting.
    context->save();
    context->setCompositionMode(withBlendMode);
    context->fillRect(rect, gradient);
    context->restore();
}

void ECGradient::addDelegate(ECGradientDelegate* delegate)
{
    // Duplicates are ignored so that a delegate hears of each change once.
    if (delegate && !m_delegates.contains(delegate))
        m_delegates.append(delegate);
}

void ECGradient::removeDelegate(ECGradientDelegate* delegate) { m_delegates.removeAll(delegate); }

void ECGradient::copyFrom(const ECGradient& other)
{
    m_type = other.m_type;
    m_start = other.m_start;
    m_end = other.m_end;
    m_spread = other.m_spread;
    m_focal = other.m_focal;
    // Destroys the present steps, so pointers to them held elsewhere become invalid.
    qDeleteAll(m_steps);
    m_steps.clear();
    for (const ECGradientStep* source : other.m_steps) {
        auto* step = new ECGradientStep(nullptr);
        {
            // Only the single didChange at the end should reach listeners, not one signal per
            // copied value.
            const QSignalBlocker blocker(step);
            step->setPosition(source->position());
            step->setColor(source->color());
        }
        step->setParent(this);
        m_steps.append(step);
    }
    didChange(QStringLiteral("gradientSteps"));
}

ECGradient* ECGradient::copy(QObject* owner) const
{
    // The constructor's two default steps are replaced by copyFrom. Delegates are not carried
    // over.
    auto* gradient = new ECGradient(owner);
    gradient->copyFrom(*this);
    return gradient;
}

QCborMap ECGradient::stepsArchive() const
{
    QCborArray steps;
    for (const ECGradientStep* step : m_steps) {
        const QColor c = step->color();
        // Five numbers per step, position first and then the channels, in list order, so a
        // restored gradient keeps the order of steps at equal positions.
        steps.append(QCborArray { step->position(), c.redF(), c.greenF(), c.blueF(), c.alphaF() });
    }
    return QCborMap { { QStringLiteral("steps"), steps } };
}

bool ECGradient::restoreStepsFromArchive(const QCborMap& map)
{
    const QCborValue steps = map.value(QStringLiteral("steps"));
    if (!steps.isArray())
        return false;
    // Counted before a step is made: each pixel the gradient fills walks them all.
    const qsizetype count = steps.toArray().size();
    if (count > ECDocumentLimits::maximumGradientSteps) {
        ECLoadScope::noteRefusal(ECDocumentLimits::gradientTooLargeReason(count));
        return false;
    }
    // Everything is read into this list first, so a damaged entry halfway through leaves the
    // existing steps in place.
    QList<std::pair<double, QColor>> read;
    read.reserve(count);
    for (const QCborValue& entry : steps.toArray()) {
        if (!entry.isArray() || entry.toArray().size() != 5)
            return false;
        const QCborArray a = entry.toArray();
        double v[5];
        for (int i = 0; i < 5; ++i) {
            // Integers are accepted beside doubles, so a stored 1 reads as 1.0.
            if (!a.at(i).isDouble() && !a.at(i).isInteger())
                return false;
            v[i] = a.at(i).toDouble();
            if (!std::isfinite(v[i]))
                return false;
        }
        // Colour channels are clamped, so 1.2 becomes 1, while the position goes on to setPosition
        // as read.
        read.append({ v[0],
                      QColor::fromRgbF(float(std::clamp(v[1], 0.0, 1.0)), float(std::clamp(v[2], 0.0, 1.0)),
                                       float(std::clamp(v[3], 0.0, 1.0)), float(std::clamp(v[4], 0.0, 1.0))) });
    }
    qDeleteAll(m_steps);
    m_steps.clear();
    for (const auto& [position, color] : read) {
        auto* step = new ECGradientStep(nullptr);
        {
            const QSignalBlocker blocker(step);
            step->setPosition(position);
            step->setColor(color);
        }
        step->setParent(this);
        m_steps.append(step);
    }
    // One notification covers the whole replacement, since the steps were filled in with their
    // signals blocked.
    didChange(QStringLiteral("gradientSteps"));
    return true;
}
