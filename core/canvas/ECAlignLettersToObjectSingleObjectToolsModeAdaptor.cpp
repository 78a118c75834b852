// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECAlignLettersToObjectSingleObjectToolsModeAdaptor.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECTextBoxObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>
#include <limits>

namespace {
// Samples along the guide when looking for the nearest place; enough for a smooth drag.
constexpr int kGuideSamples = 400;
}

// Lets the user make a text's letters follow another object's outline, by picking the guide on the
// canvas or in the property editors, and slide their start along it. The guide and offset live in
// the text and its text container; the adaptor itself keeps only the tools and the drag flag.
// Edits go through setGuideObject and setAlignmentOffset, and the container's change signal then
// updates the editors and the canvas. A slide runs from mousePress through mouseMove to endDrag,
// which must close the undo group the press opened. Objects that are no text, and text boxes, get
// no adaptor.
ECAlignLettersToObjectSingleObjectToolsModeAdaptor*
ECAlignLettersToObjectSingleObjectToolsModeAdaptor::adaptorForObject(ECDocumentCanvasView* canvas, ECBaseObject* object)
{
    auto* text = qobject_cast<ECTextObject*>(object);
    // A text box wraps its text in its frame; its letters never follow an outline.
    if (qobject_cast<ECTextBoxObject*>(object))
        return nullptr;
    return text ? new ECAlignLettersToObjectSingleObjectToolsModeAdaptor(canvas, text) : nullptr;
}

ECAlignLettersToObjectSingleObjectToolsModeAdaptor::ECAlignLettersToObjectSingleObjectToolsModeAdaptor(
    ECDocumentCanvasView* canvas, ECTextObject* text)
    : m_canvas(canvas)
    , m_text(text)
{
    // The identifiers matter beyond display: mousePress compares against "moveAlong", and
    // currentToolIdentifier falls back to "pickObject", so a rename must reach those places too.
    m_tools << new ECDocumentCanvasViewSingleObjectTool(
        QStringLiteral("pickObject"), localized(QStringLiteral("_AlignLettersTool_PickObject")),
        QIcon(QStringLiteral(":/images/AlignLettersToolPickObject.svg")), this)
            << new ECDocumentCanvasViewSingleObjectTool(
                   QStringLiteral("moveAlong"), localized(QStringLiteral("_AlignLettersTool_MoveAlong")),
                   QIcon(QStringLiteral(":/images/AlignLettersToolMoveAlong.svg")), this);
    if (m_text) {
        // The setters here emit nothing themselves. Listening to the text container instead means
        // a change made elsewhere reaches the editors the same way as one made through this
        // adaptor.
        connect(m_text->textContainer(), &ECTextContainer::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("alignedToObjectIdentifier")) {
                emit valueChanged(QStringLiteral("guideObject"));
                // The offset slider is listed only while there is a guide, so a new or removed
                // guide changes the list of editors as well as the value.
                emit valueChanged(QStringLiteral("customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas"));
            } else if (key == QLatin1String("alignmentOffset")) {
                emit valueChanged(QStringLiteral("alignmentOffset"));
            }
            // Runs for every key, since other changes to the text container may also need the
            // canvas drawn again.
            if (m_canvas)
                m_canvas->update();
        });
    }
}

// Closes the undo group if the adaptor goes away in the middle of a drag.
ECAlignLettersToObjectSingleObjectToolsModeAdaptor::~ECAlignLettersToObjectSingleObjectToolsModeAdaptor() { endDrag(); }

QObject* ECAlignLettersToObjectSingleObjectToolsModeAdaptor::guideObject() const
{
    return m_text ? m_text->alignedToObject() : nullptr;
}

void ECAlignLettersToObjectSingleObjectToolsModeAdaptor::setGuideObject(QObject* object)
{
    if (!m_text)
        return;
    auto* guide = qobject_cast<ECBaseObject*>(object);
    // Null is a valid request and detaches the letters. An object of another type is refused here,
    // because its failed cast would otherwise look like that null and detach them by mistake.
    if (object && !guide)
        return;
    m_text->alignLettersToObject(guide);
}

double ECAlignLettersToObjectSingleObjectToolsModeAdaptor::alignmentOffset() const
{
    return m_text ? m_text->textContainer()->alignmentOffset() : 0.0;
}

void ECAlignLettersToObjectSingleObjectToolsModeAdaptor::setAlignmentOffset(double offset)
{
    // NaN would pass through std::clamp unchanged, so values that are not finite are dropped and
    // the old offset stays. Finite ones are limited: 1.3 is stored as 1.0 and -0.2 as 0.0.
    if (m_text && std::isfinite(offset))
        m_text->textContainer()->setAlignmentOffset(std::clamp(offset, 0.0, 1.0));
}

QList<ECBaseObject*> ECAlignLettersToObjectSingleObjectToolsModeAdaptor::candidateGuideObjects() const
{
    QList<ECBaseObject*> candidates;
    ECObjectsContainer* container = m_text ? m_text->objectsContainer() : nullptr;
    if (!container)
        return candidates;
    for (ECBaseObject* object : container->objects()) {
        // The text cannot guide itself, and an object with an empty outline gives the letters
        // nothing to follow.
        if (object != m_text && !object->outlinePath().isEmpty())
            candidates << object;
    }
    return candidates;
}

void ECAlignLettersToObjectSingleObjectToolsModeAdaptor::detachLetters()
{
    if (m_text && m_text->alignedToObject())
        m_text->alignLettersToObject(nullptr);
}

QPainterPath ECAlignLettersToObjectSingleObjectToolsModeAdaptor::guideInContainer() const
{
    ECBaseObject* guide = m_text ? m_text->alignedToObject() : nullptr;
    // Applies the guide's own transform to its outline, so the path can be compared with mouse
    // points converted to the container. The path is empty when there is no guide.
    return guide ? guide->transform().map(guide->outlinePath()) : QPainterPath();
}

double ECAlignLettersToObjectSingleObjectToolsModeAdaptor::guideOffsetNearestToPoint(
    const QPointF& containerPoint) const
{
    const QPainterPath guide = guideInContainer();
    // Answering the current offset makes a caller that stores the result change nothing.
    if (guide.isEmpty())
        return alignmentOffset();
    double best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    // Both ends are included, so 401 points are tried in steps of 0.0025. On a straight guide 800
    // units long they lie 2 units apart, and a point beside the spot 200 units along gives i = 100
    // and an offset of 0.25.
    for (int i = 0; i <= kGuideSamples; ++i) {
        const double t = double(i) / kGuideSamples;
        const QPointF p = guide.pointAtPercent(t);
        const double d = QLineF(p, containerPoint).length();
        // The strict comparison keeps the earlier of two equally near samples. On a closed
        // outline, where 0 and 1 are the same place, the answer there is 0.
        if (d < bestDistance) {
            bestDistance = d;
            best = t;
        }
    }
    return best;
}

QList<ECDocumentCanvasViewSingleObjectTool*> ECAlignLettersToObjectSingleObjectToolsModeAdaptor::availableTools() const
{
    return m_text ? m_tools : QList<ECDocumentCanvasViewSingleObjectTool*>();
}

QVariantList ECAlignLettersToObjectSingleObjectToolsModeAdaptor::availableToolActions() const
{
    // The action string is the name of detachLetters, and the target is this adaptor. The action
    // is offered even without a guide, since detachLetters checks for one itself. The cast is
    // needed because the method is const while the variant holds a plain QObject pointer.
    return { QVariantMap {
        { QStringLiteral("title"), localized(QStringLiteral("_AlignLettersAction_Detach")) },
        { QStringLiteral("actionString"), QStringLiteral("detachLetters") },
        { QStringLiteral("target"),
          QVariant::fromValue<QObject*>(const_cast<ECAlignLettersToObjectSingleObjectToolsModeAdaptor*>(this)) } } };
}

QVariantList
ECAlignLettersToObjectSingleObjectToolsModeAdaptor::customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
    ECDocumentCanvasView*) const
{
    QVariantList list;
    if (!m_text)
        return list;
    // The picker lists an artboard's objects only under the artboard's own row, so the
    // artboard is offered too; a click on it picks nothing.
    ECObjectsContainer* container = m_text->objectsContainer();
    QVariantList candidates;
    if (container)
        candidates << QVariant::fromValue<QObject*>(container);
    for (ECBaseObject* object : candidateGuideObjects())
        candidates << QVariant::fromValue<QObject*>(object);
    list << ECBaseObject::valueDescription(
        QStringLiteral("SelectObjectValueEditor"), QStringLiteral("AlignLetters.guideObject"), 100,
        QStringLiteral("guideObject"), localized(QStringLiteral("_AlignLettersValue_GuideObject")),
        { { QStringLiteral("ObjectsToSelect"), candidates },
          { QStringLiteral("Document"), QVariant::fromValue<QObject*>(container ? container->document() : nullptr) } });
    if (m_text->alignedToObject())
        list << ECBaseObject::valueDescription(
            QStringLiteral("SliderValueEditor"), QStringLiteral("AlignLetters.alignmentOffset"), 90,
            QStringLiteral("alignmentOffset"), localized(QStringLiteral("_AlignLettersValue_Offset")),
            { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 1.0 } });
    return list;
}

QList<QObject*> ECAlignLettersToObjectSingleObjectToolsModeAdaptor::
    objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(ECDocumentCanvasView*) const
{
    // The keys in the descriptions, guideObject and alignmentOffset, are properties of this
    // adaptor and not of the text, so the adaptor is the object to edit.
    return { const_cast<ECAlignLettersToObjectSingleObjectToolsModeAdaptor*>(this) };
}

QString ECAlignLettersToObjectSingleObjectToolsModeAdaptor::currentToolIdentifier() const
{
    // With no canvas or no current tool, a press counts as picking.
    return m_canvas && m_canvas->currentTool() ? m_canvas->currentTool()->identifier() : QStringLiteral("pickObject");
}

bool ECAlignLettersToObjectSingleObjectToolsModeAdaptor::mousePress(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (!m_text || event->button() != Qt::LeftButton)
        return false;
    const QPointF point = event->position();
    if (currentToolIdentifier() == QLatin1String("moveAlong")) {
        // Without a guide there is nothing to slide along, but the press is still consumed so that
        // it does not fall through to other handling.
        if (!m_text->alignedToObject())
            return true;
        QUndoStack* stack = m_text->undoManager();
        // Opened before the first offset change, so the jump to the pressed point and all the
        // moves after it fall into one undo group.
        if (stack)
            ECUndo::beginGroup(stack, localized(QStringLiteral("_AlignLettersUndo_MoveAlong")));
        // Set even when there is no undo stack, since mouseMove and endDrag go by this flag alone.
        m_dragging = true;
        setAlignmentOffset(guideOffsetNearestToPoint(
            canvas->convertPointFromViewToObjectsContainer(point, m_text->objectsContainer())));
        return true;
    }
    // Pick: the object under the click guides the letters; a click on nothing or on an
    // unusable object changes nothing.
    ECBaseObject* clicked = canvas->objectForClickAtViewPoint(point, false);
    // The guide must share the text's container, because guideInContainer maps only by the guide's
    // own transform and the result is read in that container's coordinates.
    if (clicked && clicked != m_text && clicked->objectsContainer() == m_text->objectsContainer())
        setGuideObject(clicked);
    return true;
}

bool ECAlignLettersToObjectSingleObjectToolsModeAdaptor::mouseMove(ECDocumentCanvasView* canvas, QMouseEvent* event)
{
    if (!m_dragging || !m_text)
        return false;
    setAlignmentOffset(guideOffsetNearestToPoint(
        canvas->convertPointFromViewToObjectsContainer(event->position(), m_text->objectsContainer())));
    return true;
}

bool ECAlignLettersToObjectSingleObjectToolsModeAdaptor::mouseRelease(ECDocumentCanvasView*, QMouseEvent*)
{
    if (!m_dragging)
        return false;
    endDrag();
    return true;
}

void ECAlignLettersToObjectSingleObjectToolsModeAdaptor::endDrag()
{
    // Release, the end of the mode and the destructor all come here, so a second call must not
    // close a group again.
    if (!m_dragging)
        return;
    m_dragging = false;
    if (QUndoStack* stack = m_text ? m_text->undoManager() : nullptr)
        ECUndo::endGroup(stack);
}

void ECAlignLettersToObjectSingleObjectToolsModeAdaptor::paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter)
{
    const QPainterPath guide = guideInContainer();
    if (guide.isEmpty() || !m_text || !m_text->objectsContainer())
        return;
    const QPointF offset = m_text->objectsContainer()->position();
    const QPointF origin = canvas->scrollOrigin();
    const double zoom = canvas->zoomFactor();
    // Qt applies the left transform first: move, then scale. With the container at (100, 50), the
    // scroll origin at (40, 30) and zoom 2, the point (10, 20) becomes (70, 40) and then (140,
    // 80).
    const QTransform toView = QTransform::fromTranslate(offset.x() - origin.x(), offset.y() - origin.y())
        * QTransform::fromScale(zoom, zoom);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(0, 122, 255), 1.0, Qt::DashLine);
    // Keeps the line one pixel wide whatever transform the painter carries.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(toView.map(guide));
    // Where the letters start.
    const QPointF start = toView.map(guide.pointAtPercent(std::clamp(alignmentOffset(), 0.0, 1.0)));
    painter->setBrush(QColor(0, 122, 255));
    // Drawn around a point already mapped to the view, so the dot's radius does not grow with the
    // zoom.
    painter->drawEllipse(start, 4, 4);
    painter->restore();
}

// Leaving the mode during a drag ends it, so the undo group does not stay open.
void ECAlignLettersToObjectSingleObjectToolsModeAdaptor::modeWillEnd(ECDocumentCanvasView*) { endDrag(); }
