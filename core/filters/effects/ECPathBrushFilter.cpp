// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/effects/ECPathBrushFilter.h"

#include "core/filters/ECFilterSuggestions.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECPropertyUndo.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// Registers a filter that strokes the outline with a brush object it owns, and keeps that brush
// replaceable, undoable and archivable. Drawing is delegated to the brush, while changes inside
// the brush come back through a notification and are reported as a change of the filter's "brush"
// value. Whenever the brush pointer is replaced, the observation has to be renewed, as it is bound
// to one brush instance. Replaced brushes move into an undo step, with QObject parentage marking
// who owns them.
ECFilterClassDescription classDescription()
{
    ECFilterClassDescription d;
    d.displayNameKey = QStringLiteral("_ECPathBrushFilter_DisplayName");
    d.principalCategory = ECBaseFilter::CategoryStroke;
    d.groupNameKey = QStringLiteral("_FilterGroup_Strokes");
    d.suggestions = [](const ECObjectsContainer* container, int maximum) {
        QList<ECBaseFilter*> list;
        for (const QColor& color : ECFilterSuggestions::usableColors(container, maximum)) {
            auto* filter = new ECPathBrushFilter();
            filter->setColor(color);
            list.append(filter);
        }
        return list;
    };
    return d;
}

const bool registered = ECBaseFilter::registerFilterClass<ECPathBrushFilter>(classDescription());

} // namespace

ECPathBrushFilter::ECPathBrushFilter(QObject* owner)
    : ECBaseFilter(owner)
    , m_brush(new ECPathStrokesBrush(this))
{
    observeBrush();
}

// The callback captures this, so the observation ends before the filter's members and child brush
// are torn down.
ECPathBrushFilter::~ECPathBrushFilter() { m_brushObservation.release(); }

void ECPathBrushFilter::observeBrush()
{
    // The old token is let go first, so the filter doesn't listen to a brush it no longer uses.
    m_brushObservation.release();
    m_brushObservation = NotificationCenter::defaultCenter().addObserver(
        ECPathBrushChangedNotificationName, m_brush,
        [this](const Notification&) { didChangeValue(QStringLiteral("brush")); }, this);
}

namespace {

// Swaps the filter's brush with the one it holds; the brush outside the filter belongs to the
// step, so Undo can bring back the very brush that was replaced.
class ECPathBrushExchangeStep : public ECUndoStep {
public:
    ECPathBrushExchangeStep(ECPathBrushFilter* filter, ECPathBrush* held)
        : m_filter(filter)
        , m_held(held)
    {
        text = ECPropertyUndo::undoTextForKey(QStringLiteral("brush"));
    }
    // A brush with a parent is in use by a filter and is left alone; an unparented one belongs to
    // this step. The QPointer is null if the brush has already been destroyed.
    ~ECPathBrushExchangeStep() override
    {
        if (m_held && !m_held->parent())
            delete m_held.data();
    }
    void undo() override { exchange(); }
    void redo() override { exchange(); }

private:
    // Swapping is its own inverse, which is why undo and redo share it: with B in the filter and A
    // held, one call puts A back and holds B, and the next reverses that. If the filter or the
    // brush is gone, nothing happens.
    void exchange()
    {
        if (m_filter && m_held)
            m_held = m_filter->exchangeBrush(m_held);
    }

    QPointer<ECPathBrushFilter> m_filter;
    QPointer<ECPathBrush> m_held;
};

} // namespace

// Records no undo itself, so the undo step can call it without creating new entries. The incoming
// brush must not be null, and the caller becomes responsible for the returned one.
ECPathBrush* ECPathBrushFilter::exchangeBrush(ECPathBrush* brush)
{
    ECPathBrush* old = m_brush;
    old->setParent(nullptr);
    brush->setParent(this);
    m_brush = brush;
    observeBrush();
    // Sent after the pointer and observation are updated, so listeners reading the filter's brush
    // see the new one.
    didChangeValue(QStringLiteral("brush"));
    return old;
}

void ECPathBrushFilter::setBrush(const ECPathBrush* brush)
{
    if (!brush || brush == m_brush)
        return;
    // Storing a copy leaves the caller's brush untouched and still theirs, and keeps later edits
    // to it from affecting this filter.
    ECPathBrush* old = exchangeBrush(brush->copy(nullptr));
    // Without an undo stack the step is dropped at once and frees the old brush.
    ECUndo::record(undoManager(), std::make_unique<ECPathBrushExchangeStep>(this, old));
}

void ECPathBrushFilter::setWidth(double width)
{
    // NaN and infinity become 0, which drawAfterFill treats as no stroke; finite values are held
    // to 0..1000.
    setValueWithUndo("width", m_width, std::clamp(std::isfinite(width) ? width : 0.0, 0.0, 1000.0));
}

void ECPathBrushFilter::setColor(const QColor& color)
{
    if (color.isValid())
        setValueWithUndo("color", m_color, color);
}

QVariantList ECPathBrushFilter::propertyEditDictionaries() const
{
    QVariantList list = baseEditDictionaries();
    list << ECBaseObject::valueDescription(QStringLiteral("ColorValueEditor"),
                                           descriptionIdentifier(QStringLiteral("color")), 900, QStringLiteral("color"),
                                           localized(QStringLiteral("_Filter_Color")));
    list << ECBaseObject::valueDescription(
        QStringLiteral("SliderValueEditor"), descriptionIdentifier(QStringLiteral("width")), 890,
        QStringLiteral("width"), localized(QStringLiteral("_ECStrokeFilter_Width")),
        { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 100.0 } });
    list << ECBaseObject::valueDescription(
        QStringLiteral("ButtonValueEditor"), descriptionIdentifier(QStringLiteral("brush")), 880,
        QStringLiteral("brush"), QString(),
        { { ECValueDescriptionKeys::PlaceholderType, QStringLiteral("EditBrushButtonPlaceholder") },
          { ECValueDescriptionKeys::Title, localized(QStringLiteral("_Effect_EditBrush")) } });
    return list;
}

void ECPathBrushFilter::drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const
{
    if (m_width > 0)
        m_brush->drawAlongPath(painter, context.outline, m_width, m_color);
}

QRectF ECPathBrushFilter::drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const
{
    (void)context;
    const double reach = m_width / 2.0 + 1.0;
    return outlineBounds.adjusted(-reach, -reach, reach, reach);
}

void ECPathBrushFilter::archiveAdditionalData(QCborMap& map) const
{
    // The class name is stored so that reading can refuse data written by a different kind of
    // brush.
    map.insert(QStringLiteral("brushClass"), QString::fromLatin1(m_brush->metaObject()->className()));
    map.insert(QStringLiteral("brush"), m_brush->archive());
}

bool ECPathBrushFilter::unarchiveAdditionalData(const QCborMap& map)
{
    const QCborValue value = map.value(QStringLiteral("brush"));
    // An archive without a brush entry is accepted and leaves the current brush in place.
    if (value.isUndefined())
        return true;
    if (!value.isMap()
        || map.value(QStringLiteral("brushClass")).toString()
            != QString::fromLatin1(m_brush->metaObject()->className()))
        return false;
    // Restoring into the existing object keeps its observation and any pointers to the brush
    // itself valid.
    return m_brush->restoreFromArchive(value.toMap());
}

void ECPathBrushFilter::copyAdditionalDataFrom(const ECBaseFilter& source)
{
    if (auto* other = qobject_cast<const ECPathBrushFilter*>(&source)) {
        // This path records no undo, so the old brush has no further holder and is deleted, but
        // not until the pointer and observation have moved to the copy. A source of another filter
        // class is ignored.
        ECPathBrush* old = m_brush;
        m_brush = other->m_brush->copy(this);
        observeBrush();
        delete old;
    }
}
