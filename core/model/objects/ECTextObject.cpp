// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECTextObject.h"

#include "core/archive/ECArchiveValueCoder.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/render/ECUnsharedPath.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QCborMap>
#include <QImage>
#include <QMetaProperty>
#include <QPainter>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace {
// Letters kept with the document only up to this many path elements (a few pages of text).
constexpr int maximumStoredLayoutElements = 200000;

const bool registered = ECBaseObject::registerKind<ECTextObject>(QStringLiteral("Text"), QSizeF(120, 60),
                                                                 { { QStringLiteral("singleObjectToolsMode"), 5 } });

// Uniform factor of a frame over the layout box (the text is never distorted).
double fitFactor(const QSizeF& frame, const QSizeF& natural)
{
    if (!(natural.width() > 0 && natural.height() > 0))
        return 1.0;
    return std::min(frame.width() / natural.width(), frame.height() / natural.height());
}

// The layout box scaled uniformly into the frame and centred in it.
QTransform fitTransform(const QSizeF& frame, const QSizeF& natural)
{
    const double factor = fitFactor(frame, natural);
    QTransform t;
    t.translate((frame.width() - natural.width() * factor) / 2, (frame.height() - natural.height() * factor) / 2);
    t.scale(factor, factor);
    return t;
}
} // namespace

ECTextObject::ECTextObject(ECObjectsContainer* container)
    : ECBaseObject(nullptr)
    , m_textContainer(new ECTextContainer(this))
{
    m_textContainer->setTextContainerDelegate(this);
    // The frame starts at the default text's own size; the container is attached after
    // that so that a new object records no undo step of its own. A document being read
    // brings its own frame, and laying the default text out would load the fonts for nothing.
    if (!ECLoadScope::isLoading()) {
        m_lastNaturalSize = naturalSize();
        if (m_lastNaturalSize.width() > 0 && m_lastNaturalSize.height() > 0)
            setScale(m_lastNaturalSize);
    }
    if (container)
        setObjectsContainer(container);
    connect(m_textContainer, &ECTextContainer::valueChanged, this, &ECTextObject::textContainerDidChange);
}

double ECTextObject::layoutWidth() const { return wrapsAtFrameWidth() ? std::max(1.0, scale().width()) : 0; }

QSizeF ECTextObject::naturalSize() const { return m_textContainer->layoutSize(layoutWidth()); }

ECBaseObject* ECTextObject::alignedToObject() const
{
    const QString identifier = m_textContainer->alignedToObjectIdentifier();
    ECObjectsContainer* container = objectsContainer();
    if (identifier.isEmpty() || !container)
        return nullptr;
    ECBaseObject* object = container->objectWithUniqueIdentifier(identifier);
    return object == this ? nullptr : object;
}

QPainterPath ECTextObject::guideInObjectCoordinates() const
{
    const ECBaseObject* guide = alignedToObject();
    if (!guide)
        return {};
    bool invertible = false;
    const QTransform toObject = transform().inverted(&invertible);
    if (!invertible)
        return {};
    return (guide->transform() * toObject).map(guide->outlinePath());
}

bool ECTextObject::alignLettersToObject(ECBaseObject* object)
{
    if (!object) {
        m_textContainer->setAlignedToObjectIdentifier({});
        return true;
    }
    if (object == this || !objectsContainer() || object->objectsContainer() != objectsContainer()
        || object->outlinePath().isEmpty())
        return false;
    m_textContainer->setAlignedToObjectIdentifier(object->uniqueIdentifier());
    return true;
}

void ECTextObject::invalidateOutline()
{
    QMutexLocker locker(&m_outlineMutex);
    m_outlineValid = false;
}

void ECTextObject::textContainerDidChange(const QString& key)
{
    invalidateOutline();
    if (key == QLatin1String("font"))
        return; // announced with its family, style or size
    // During undo and redo the frame comes back through its own recorded step.
    QUndoStack* stack = undoManager();
    if (!stack || ECUndo::isRecording(stack))
        updateFrameForText();
    m_lastNaturalSize = naturalSize();
    didChangeValue(QStringLiteral("textContainer"));
}

void ECTextObject::updateFrameForText()
{
    if (const ECBaseObject* guide = alignedToObject()) {
        // Letters on an outline: the frame becomes their bounds on the artboard.
        const QPainterPath letters = m_textContainer->outlinePath(0, guide->transform().map(guide->outlinePath()));
        if (letters.isEmpty())
            return;
        setRotation(0);
        setMirroredHorizontally(false);
        setMirroredVertically(false);
        setFrame(letters.boundingRect());
        return;
    }
    if (wrapsAtFrameWidth())
        return;
    const QSizeF natural = naturalSize();
    if (!(natural.width() > 0 && natural.height() > 0))
        return;
    const double factor
        = m_lastNaturalSize.width() > 0 && m_lastNaturalSize.height() > 0 ? fitFactor(scale(), m_lastNaturalSize) : 1.0;
    setScale(natural * (factor > 0 ? factor : 1.0));
}

QPainterPath ECTextObject::outlinePath() const
{
    const QPainterPath guide = guideInObjectCoordinates();
    if (!guide.isEmpty())
        return m_textContainer->outlinePath(0, guide);
    QMutexLocker locker(&m_outlineMutex);
    if (m_outlineValid && m_outlineMagic == contentIsDirtyMagicNumber())
        return m_outline;
    QSizeF natural;
    // Moved into the frame in place: a long text's letters are never held twice.
    m_outline = m_textContainer->takeOutlinePath(0, &natural);
    const QTransform fit = fitTransform(scale(), natural);
    if (!fit.isIdentity()) {
        for (int i = 0; i < m_outline.elementCount(); ++i) {
            const QPainterPath::Element e = m_outline.elementAt(i);
            const QPointF at = fit.map(QPointF(e.x, e.y));
            m_outline.setElementPositionAt(i, at.x(), at.y());
        }
    }
    // A long text's letters are handed out shared rather than copied per reader
    // (ECObjectRenderer::filteredOutline): prepared here, before anyone has them.
    ecPrepareForSharedReading(m_outline);
    m_outlineMagic = contentIsDirtyMagicNumber();
    m_outlineValid = true;
    return m_outline;
}

void ECTextObject::forEachOutlinePiece(const std::function<void(const QPainterPath&)>& visit) const
{
    const QPainterPath guide = guideInObjectCoordinates();
    if (!guide.isEmpty()) {
        const QPainterPath letters = m_textContainer->outlinePath(0, guide);
        if (!letters.isEmpty())
            visit(letters);
        return;
    }
    m_textContainer->forEachOutlinePiece(0, fitTransform(scale(), naturalSize()), visit);
}

QRectF ECTextObject::outlineBoundingRect() const
{
    const QPainterPath guide = guideInObjectCoordinates();
    if (!guide.isEmpty())
        return m_textContainer->outlinePath(0, guide).boundingRect();
    {
        QMutexLocker locker(&m_outlineMutex);
        if (m_outlineValid && m_outlineMagic == contentIsDirtyMagicNumber())
            return m_outline.boundingRect();
    }
    return m_textContainer->outlineBoundingRect(0, fitTransform(scale(), naturalSize()));
}

void ECTextObject::drawLettersAsText(QPainter* painter, const QBrush& brush) const
{
    if (!painter)
        return;
    const QPainterPath guide = guideInObjectCoordinates();
    if (!guide.isEmpty()) {
        m_textContainer->drawLetters(painter, brush, 0, guide);
        return;
    }
    painter->save();
    painter->setTransform(fitTransform(scale(), naturalSize()), true);
    m_textContainer->drawLetters(painter, brush);
    painter->restore();
}

bool ECTextObject::hasAnyContentToPreview() const { return !m_textContainer->text().trimmed().isEmpty(); }

QImage ECTextObject::createIconImage(const QSize& size) const
{
    // "Aa" in the object's own font reads at icon size where the whole text would not.
    ECTextContainer sample;
    sample.setText(QStringLiteral("Aa"));
    sample.setFontFamily(m_textContainer->fontFamily());
    sample.setFontStyleName(m_textContainer->fontStyleName());
    sample.setFontSize(100);
    return ECObjectIconPainter::iconFromPath(sample.outlinePath(), size);
}

QVariantList ECTextObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    const QString prefix = className() + QLatin1Char('.');
    list << valueDescription(QStringLiteral("StringValueEditor"), prefix + QStringLiteral("text"), 800,
                             QStringLiteral("textContainer.text"), tr("Text"));
    list << valueDescription(QStringLiteral("SliderValueEditor"), prefix + QStringLiteral("fontSize"), 790,
                             QStringLiteral("textContainer.fontSize"), tr("Font Size"),
                             { { ECValueDescriptionKeys::MinValue, ECTextContainer::minimumFontSize },
                               { ECValueDescriptionKeys::MaxValue, 500.0 } });
    list << valueDescription(
        QStringLiteral("PopUpValueEditor"), prefix + QStringLiteral("alignment"), 780,
        QStringLiteral("textContainer.alignment"), tr("Alignment"),
        { { ECValueDescriptionKeys::PopUpMenuTitles, QStringList { tr("Left"), tr("Centre"), tr("Right") } },
          { ECValueDescriptionKeys::PopUpMenuTags, QVariantList { 0, 1, 2 } } });
    list << valueDescription(
        QStringLiteral("SliderValueEditor"), prefix + QStringLiteral("letterSpacing"), 770,
        QStringLiteral("textContainer.letterSpacing"), tr("Letter Spacing"),
        { { ECValueDescriptionKeys::MinValue, -20.0 }, { ECValueDescriptionKeys::MaxValue, 100.0 } });
    list << valueDescription(QStringLiteral("SliderValueEditor"), prefix + QStringLiteral("lineSpacing"), 760,
                             QStringLiteral("textContainer.lineSpacing"), tr("Line Spacing"),
                             { { ECValueDescriptionKeys::MinValue, 0.5 }, { ECValueDescriptionKeys::MaxValue, 3.0 } });
    if (!m_textContainer->alignedToObjectIdentifier().isEmpty()) {
        list << valueDescription(
            QStringLiteral("SliderValueEditor"), prefix + QStringLiteral("alignmentOffset"), 750,
            QStringLiteral("textContainer.alignmentOffset"), tr("Position on Outline"),
            { { ECValueDescriptionKeys::MinValue, 0.0 }, { ECValueDescriptionKeys::MaxValue, 1.0 } });
    }
    list << valueDescription(
        QStringLiteral("EnterSingleObjectsToolsModeValueEditor"), prefix + QStringLiteral("chooseFont"), 805, {}, {},
        { { QStringLiteral("ToolsMode"), 5 },
          { QStringLiteral("ObjectForToolsMode"), QVariant::fromValue<QObject*>(const_cast<ECTextObject*>(this)) },
          { QStringLiteral("Title"), localized(QStringLiteral("_ECTextContainer_Font")) } });
    // Letters along an outline are for text on its own lines; a box wraps its text instead.
    if (!wrapsAtFrameWidth())
        list << valueDescription(
            QStringLiteral("EnterSingleObjectsToolsModeValueEditor"), prefix + QStringLiteral("alignToObject"), 745, {},
            {},
            { { QStringLiteral("ToolsMode"), 7 },
              { QStringLiteral("ObjectForToolsMode"), QVariant::fromValue<QObject*>(const_cast<ECTextObject*>(this)) },
              { QStringLiteral("Title"), localized(QStringLiteral("_ECTextObject_AlignToObject")) } });
    return list;
}

void ECTextObject::copyAdditionalDataFrom(const ECBaseObject& source)
{
    ECBaseObject::copyAdditionalDataFrom(source);
    if (const auto* text = qobject_cast<const ECTextObject*>(&source)) {
        const QSizeF frame = scale();
        const QSignalBlocker blocker(m_textContainer);
        copyStoredProperties(text->m_textContainer, m_textContainer);
        // A copy draws the letters the original draws, stored or laid out.
        m_textContainer->copyStoredLayoutFrom(*text->m_textContainer);
        invalidateOutline(); // the letters changed without a signal
        m_lastNaturalSize = naturalSize();
        setScale(frame);
    }
}

void ECTextObject::archiveAdditionalData(QCborMap& map) const
{
    ECBaseObject::archiveAdditionalData(map);
    QCborMap text;
    const QMetaObject* meta = m_textContainer->metaObject();
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isStored())
            continue;
        const QCborValue value = ECArchiveValueCoder::encode(property.read(m_textContainer));
        if (!value.isUndefined())
            text.insert(QString::fromLatin1(property.name()), value);
    }
    map.insert(QStringLiteral("textContainer"), text);
    // The letters as laid out here, so that a reader draws them without shaping (letters on
    // another object's outline are laid out along it each time).
    if (m_textContainer->alignedToObjectIdentifier().isEmpty()) {
        const double width = layoutWidth();
        // A book's worth of letters would make the file many times larger than the text.
        if (m_textContainer->outlineElementCount(width) > maximumStoredLayoutElements)
            return;
        QSizeF size;
        const QPainterPath outline = m_textContainer->outlinePath(width, {}, &size);
        QCborMap layout;
        layout.insert(QStringLiteral("boxWidth"), width);
        layout.insert(QStringLiteral("size"), ECArchiveValueCoder::encode(size));
        layout.insert(QStringLiteral("outline"), ECArchiveValueCoder::encode(QVariant::fromValue(outline)));
        map.insert(QStringLiteral("textLayout"), layout);
    }
}

bool ECTextObject::unarchiveAdditionalData(const QCborMap& map)
{
    if (!ECBaseObject::unarchiveAdditionalData(map))
        return false;
    const QCborMap text = map.value(QStringLiteral("textContainer")).toMap();
    const QSizeF frame = scale();
    {
        const QSignalBlocker blocker(m_textContainer);
        const QMetaObject* meta = m_textContainer->metaObject();
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            const QCborValue value = text.value(QString::fromLatin1(property.name()));
            if (!property.isStored() || value.isUndefined())
                continue;
            QVariant decoded;
            if (ECArchiveValueCoder::decode(value, property.metaType(), &decoded))
                property.write(m_textContainer, decoded);
        }
    }
    restoreStoredLayout(map.value(QStringLiteral("textLayout")));
    invalidateOutline(); // the letters changed without a signal
    m_lastNaturalSize = naturalSize();
    setScale(frame);
    return true;
}

void ECTextObject::restoreStoredLayout(const QCborValue& value)
{
    // Read like any path of the document; anything unusable is dropped and the text is laid
    // out from its font instead (older documents have no stored layout).
    if (!value.isMap() || !m_textContainer->alignedToObjectIdentifier().isEmpty())
        return;
    const QCborMap layout = value.toMap();
    const QCborValue width = layout.value(QStringLiteral("boxWidth"));
    QVariant outline;
    QVariant size;
    if (!(width.isDouble() || width.isInteger())
        || !ECArchiveValueCoder::decode(layout.value(QStringLiteral("outline")), QMetaType::fromType<QPainterPath>(),
                                        &outline)
        || !ECArchiveValueCoder::decode(layout.value(QStringLiteral("size")), QMetaType::fromType<QSizeF>(), &size))
        return;
    const QSizeF layoutSize = size.toSizeF();
    // Only the layout this object asks for is kept, so a changed frame width lays it out anew.
    if (width.toDouble() != layoutWidth() || !std::isfinite(layoutSize.width()) || !std::isfinite(layoutSize.height())
        || layoutSize.width() < 0 || layoutSize.height() < 0)
        return;
    m_textContainer->setStoredLayout(outline.value<QPainterPath>(), layoutSize, width.toDouble());
}

namespace {
std::atomic<ECTextObject::PresetFromObjectFilters> presetFromObjectFilters { nullptr };
}

void ECTextObject::setPresetFromObjectFiltersFunction(PresetFromObjectFilters function)
{
    presetFromObjectFilters.store(function);
}

ECFilterPresetRef ECTextObject::presetToUseWhenSelectingFontsForTextContainer(ECTextContainer*)
{
    const PresetFromObjectFilters function = presetFromObjectFilters.load();
    return function ? function(this) : nullptr;
}
