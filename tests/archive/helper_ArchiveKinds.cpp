// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ArchiveKinds.h"

#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"

#include <QBuffer>
#include <QCborArray>
#include <QMetaProperty>
#include <QPainter>

// Supplies a set of object kinds for tests, a document that uses many features of the model, and a
// comparison of two object trees. The kinds register themselves during static initialisation, and
// a reader can then create them through the program's registries. makeRichDocument fills a
// document with these kinds beside the ordinary ones, and firstDifference walks two such trees
// through Qt's property system and names the first place where they part. An empty answer from it
// means that nothing it looks at differs.
static const bool registeredShape
    = ECBaseObject::registerKind<ArchiveShape>(QStringLiteral("Archive Shape"), QSizeF(50, 50));
// The description has to be filled in before it is passed on, so a lambda called on the spot does
// both and yields the flag.
static const bool registeredFilter = [] {
    ECFilterClassDescription description;
    description.filterType = ECBaseFilter::FilterTypeMaskReplace;
    return ECBaseFilter::registerFilterClass<ArchiveFillFilter>(description);
}();
static const bool registeredJob = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ArchiveJob"), [](QObject* owner) -> QObject* { return new ArchiveJob(owner); });
static const bool registeredGrid = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ArchiveGrid"), [](QObject* owner) -> QObject* { return new ArchiveGrid(owner); });
static const bool registeredSwatch = ECValueObjectRegistry::instance().registerClass(
    QStringLiteral("ArchiveSwatch"), [](QObject* owner) -> QObject* { return new ArchiveSwatch(owner); });

// The shades object is made along with the swatch, so it exists before any stored data is read
// into it.
ArchiveSwatch::ArchiveSwatch(QObject* parent)
    : QObject(parent)
    , m_shades(new ArchiveShades(this))
{
    (void)registeredSwatch;
}

// Stores the shades in list order as CBOR doubles. An empty list adds no key at all.
void ArchiveShades::archiveAdditionalData(QCborMap& map) const
{
    QCborArray list;
    for (double shade : m_shades)
        list.append(shade);
    if (!list.isEmpty())
        map.insert(QStringLiteral("shades"), list);
}

bool ArchiveShades::unarchiveAdditionalData(const QCborMap& map)
{
    const QCborValue list = map.value(QStringLiteral("shades"));
    // A missing key gives an undefined value, which is not an array, so it is refused just as a
    // wrong type is.
    if (!list.isArray())
        return false;
    // Values gather in a local list first: if the second of three entries is refused, m_shades
    // still holds what it held before the call.
    QList<double> shades;
    for (const QCborValue& shade : list.toArray()) {
        // This tests the stored type, not whether the value is a number: 1.0 passes, while a CBOR
        // integer 1 is refused.
        if (!shade.isDouble())
            return false;
        shades.append(shade.toDouble());
    }
    m_shades = shades;
    return true;
}

ArchiveShape::ArchiveShape(ECObjectsContainer* container)
    : ECBaseObject(container)
{
    (void)registeredShape;
}

// Copies the raw pixel memory, row by row. An ARGB32 picture of 8 × 6 pixels gives 8 × 4 × 6 = 192
// bytes. The bytes depend on the pixel format as well as the picture, so two images compare
// meaningfully only in the same format.
QByteArray ArchiveShape::imageBytesForComparison() const
{
    if (m_image.isNull())
        return {};
    return QByteArray(reinterpret_cast<const char*>(m_image.constBits()), m_image.sizeInBytes());
}

// Adds the picture to what the base class stores. PNG is lossless, so ARGB32 pixels come back with
// the same values; a null image stores no key.
void ArchiveShape::archiveAdditionalData(QCborMap& map) const
{
    ECBaseObject::archiveAdditionalData(map);
    if (!m_image.isNull()) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        m_image.save(&buffer, "PNG");
        map.insert(QStringLiteral("image"), png);
    }
}

// Only a refusal by the base class makes this fail. A picture that is absent, of another type or
// not decodable leaves m_image as it was, and the shape still loads.
bool ArchiveShape::unarchiveAdditionalData(const QCborMap& map)
{
    if (!ECBaseObject::unarchiveAdditionalData(map))
        return false;
    QImage image;
    // The PNG decoder picks its own pixel format, so the result is converted to ARGB32 to keep
    // imageBytesForComparison independent of that choice.
    if (map.value(QStringLiteral("image")).isByteArray()
        && image.loadFromData(map.value(QStringLiteral("image")).toByteArray(), "PNG"))
        m_image = image.convertToFormat(QImage::Format_ARGB32);
    return true;
}

// A source of another kind still has its base part copied; the cast then gives null and the
// picture is left alone. QImage shares its pixels until one side is written to, so the assignment
// is cheap.
void ArchiveShape::copyAdditionalDataFrom(const ECBaseObject& source)
{
    ECBaseObject::copyAdditionalDataFrom(source);
    if (auto* shape = qobject_cast<const ArchiveShape*>(&source))
        m_image = shape->m_image;
}

// The flags of the job and grid kinds are read here too, so that no registration flag in this file
// counts as unused.
ArchiveFillFilter::ArchiveFillFilter(QObject* owner)
    : ECBaseFilter(owner)
{
    (void)registeredFilter;
    (void)registeredJob;
    (void)registeredGrid;
    // The owner may be null, something other than a model object, or an object without a
    // container. In each case the handle is made with a null colours container.
    auto* object = qobject_cast<ECBaseObject*>(owner);
    ECColorsContainer* colors
        = object && object->objectsContainer() ? object->objectsContainer()->colorsContainer() : nullptr;
    m_handle = new ECColorHandle(colors, nullptr, this);
}

// Builds from the outside in: the container's labels and colours come first because the shape and
// its filters refer to them. The document is returned as a raw pointer for the caller to dispose
// of.
ECDocument* makeRichDocument()
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    document->setMeasurementUnit(2);
    document->setPrintInfoData(
        { { QStringLiteral("copies"), 3 },
          { QStringLiteral("marginTop"), 12.5 },
          { QStringLiteral("containerIdentifiers"), QStringList { QStringLiteral("a"), QStringLiteral("b") } } });
    ECObjectsContainer* first = document->primaryObjectsContainer();
    first->setTitle(QStringLiteral("Logo"));
    first->setSize(QSizeF(640, 480));
    first->setBackgroundColor(QColor(250, 240, 230, 200));
    first->setShowRulers(true);
    first->setRulerGuideColor(QColor(1, 2, 3));
    first->setRulerOpacity(0.75);
    first->setSnapToGrid(true);
    first->setClipsToBounds(true);
    first->setTintSelectionAndHighlightColorsAccordingToAssignedLabels(true);
    auto* grid = new ArchiveGrid();
    grid->setSpacing(24);
    first->setGrid(grid);
    ECLabel* labelA = first->addNewLabel(QStringLiteral("Text"), QColor(255, 0, 0));
    first->addNewLabel(QStringLiteral("Marks"), QColor(0, 128, 255));
    // Names only the first of the two labels, so the visible set differs from the full set.
    first->setVisibleLabelIdentifiers({ labelA->uniqueIdentifier() });
    auto* guide = new ECObjectsContainerRulerGuide();
    guide->setIsHorizontal(false);
    guide->setPosition(120);
    first->addRulerGuide(guide);
    ECColor* userColor = first->colorsContainer()->newColor();
    userColor->setR(0.2f, 0.4f, 0.6f, 0.8f);
    userColor->setUserColorDescription(QStringLiteral("Sea"));

    auto* shape = new ArchiveShape(first);
    shape->setUserName(QStringLiteral("Star \"one\" ✓"));
    shape->setFrame(QRectF(10.25, 20.5, 100, 60));
    shape->setRotation(33.3);
    shape->setOpacity(0.6);
    shape->setMirroredHorizontally(true);
    shape->setPoints(7);
    // Has more digits than single precision holds, so a value narrowed to float on the way would
    // no longer equal it.
    shape->setInnerRadius(0.123456789);
    shape->setTint(QColor(10, 20, 30, 40));
    shape->setCaption(QStringLiteral("Hello"));
    shape->setTags({ QStringLiteral("x"), QStringLiteral("y") });
    QPainterPath path;
    path.moveTo(0, 0);
    path.lineTo(10, 0);
    path.cubicTo(10, 10, 5, 15, 0, 10);
    path.closeSubpath();
    shape->setCustomPath(path);
    QImage image(8, 6, QImage::Format_ARGB32);
    image.fill(QColor(0, 200, 100, 128));
    // One odd pixel away from the centre gives the picture a direction: mirrored, it would sit at
    // (6, 1) or (1, 4).
    image.setPixelColor(1, 1, Qt::red);
    shape->setImage(image);
    first->addObject(shape);
    labelA->assignLabelToObject(shape);
    // The shape was constructed with its container, so the filter's constructor can find the
    // colours container through it.
    auto* fill = new ArchiveFillFilter(shape);
    fill->setAmount(0.5);
    fill->colorHandle()->setColor(userColor);
    shape->addFilter(fill);
    auto* freeFill = new ArchiveFillFilter(shape);
    freeFill->setEnabled(false);
    shape->addFilter(freeFill);
    // Here the colour is set after the filter was added, while the first fill had its colour
    // before; both orders are exercised.
    freeFill->colorHandle()->setColor(first->colorsContainer()->colorMatchingOrAdding(0.9f, 0.1f, 0.1f, 1));

    auto* group = new ECGroupObject(first);
    group->setUserName(QStringLiteral("Group"));
    first->addObject(group);
    auto* inner = new ArchiveShape(first);
    inner->setFrame(QRectF(200, 200, 40, 40));
    group->addSubObject(inner, 0);
    auto* nested = new ECGroupObject(first);
    group->addSubObject(nested, 1);
    auto* deep = new ArchiveShape(first);
    deep->setFrame(QRectF(260, 210, 30, 30));
    deep->setEnclosingGroupObjectCombineMode(1);
    deep->setLocked(true);
    deep->setEnabled(false);
    nested->addSubObject(deep, 0);
    auto* deeper = new ArchiveShape(first);
    deeper->setFrame(QRectF(250, 200, 30, 30));
    // Uses index 0 again, the place already given to deep, so the order of creation is not the
    // order asked for.
    nested->addSubObject(deeper, 0);
    nested->setIsCollapsed(true);

    ECObjectsContainer* second = document->addNewObjectsContainer();
    second->setTitle(QStringLiteral("Second"));
    auto* lone = new ArchiveShape(second);
    lone->setIsBackgroundObject(true);
    second->addObject(lone);

    auto* job = new ArchiveJob();
    job->setDpi(144);
    job->setUrlToFinallySaveTo(QStringLiteral("file:///tmp/out.png"));
    document->exportControllerJobContainer()->setJobs({ job }, 10);
    // A second mode with an empty job list stands beside mode 10 with its one job.
    document->exportControllerJobContainer()->setJobs({}, 20);
    return document;
}

namespace {

bool isObjectPointer(QMetaType type) { return type.flags() & QMetaType::PointerToQObject; }

// Answers an empty list for a value that is no list, and skips entries that are not QObject
// pointers.
QList<QObject*> objectList(const QVariant& value)
{
    QList<QObject*> list;
    if (!value.canConvert<QVariantList>())
        return list;
    for (const QVariant& item : value.value<QVariantList>()) {
        if (isObjectPointer(item.metaType()))
            list.append(item.value<QObject*>());
    }
    return list;
}

// Judges by the type's name, so QList<ECColor*> matches even when empty, while a list of strings
// does not and is compared as a plain value.
bool isListOfObjects(const QVariant& value)
{
    const QByteArray name = value.metaType().name();
    return name.startsWith("QList<") && name.endsWith("*>");
}

} // namespace

// Recurses depth first and stops at the first difference, extending path on the way down so that
// the answer tells where it lies. Two null pointers count as equal, one null does not.
QString firstDifference(const QObject* a, const QObject* b, const QString& path)
{
    if (!a || !b)
        return a == b ? QString() : path + QStringLiteral(": one side is missing");
    // Later steps rely on this check: both sides then have the same properties, and a cast that
    // succeeds for a needs no test for b.
    if (qstrcmp(a->metaObject()->className(), b->metaObject()->className()) != 0)
        return path
            + QStringLiteral(": class %1 vs %2")
                  .arg(QString::fromLatin1(a->metaObject()->className()),
                       QString::fromLatin1(b->metaObject()->className()));
    // The count includes inherited properties, so starting at 0 covers the base classes as well.
    const QMetaObject* meta = a->metaObject();
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        // Following a back pointer would also never end, since visited objects are not remembered
        // and a child would lead back to its parent.
        const QString name = QString::fromLatin1(property.name());
        // Cache keys, preview-only state and back pointers are not document content.
        if (name == QLatin1String("contentIsDirtyMagicNumber") || name == QLatin1String("propertyEditDictionaries")
            || name == QLatin1String("objectsContainer") || name == QLatin1String("enclosingGroupObject")
            || name == QLatin1String("object") || name == QLatin1String("colorsContainer")
            || name == QLatin1String("colorHandles") || name == QLatin1String("primaryObjectsContainer")
            || name == QLatin1String("exportControllerJobContainer"))
            continue;
        const QVariant va = property.read(a);
        const QVariant vb = property.read(b);
        const QString here = path + QLatin1Char('.') + name;
        if (isObjectPointer(property.metaType())) {
            const QString diff = firstDifference(va.value<QObject*>(), vb.value<QObject*>(), here);
            if (!diff.isEmpty())
                return diff;
            continue;
        }
        if (isListOfObjects(va)) {
            const QList<QObject*> la = objectList(va), lb = objectList(vb);
            // Comparing sizes first keeps lb.at(k) within range in the loop below.
            if (la.size() != lb.size())
                return here + QStringLiteral(": %1 vs %2 entries").arg(la.size()).arg(lb.size());
            for (int k = 0; k < la.size(); ++k) {
                const QString diff = firstDifference(la.at(k), lb.at(k), here + QStringLiteral("[%1]").arg(k));
                if (!diff.isEmpty())
                    return diff;
            }
            continue;
        }
        // Values are compared by their type's own equality; a type that has none registered would
        // be reported as different.
        if (va != vb)
            return here + QStringLiteral(": %1 vs %2").arg(QDebug::toString(va), QDebug::toString(vb));
    }
    // Children that are model lists but not properties.
    if (auto* da = qobject_cast<const ECDocument*>(a)) {
        auto* db = qobject_cast<const ECDocument*>(b);
        ECExportControllerJobContainer* ja = da->exportControllerJobContainer();
        ECExportControllerJobContainer* jb = db->exportControllerJobContainer();
        // Once the modes agree, the loop can ask both sides for the same ones. With the path
        // "doc", a difference in the first job of mode 10 is reported under
        // "doc.exportJobs[10][0]".
        if (ja->modes() != jb->modes())
            return path + QStringLiteral(".exportJobs: modes differ");
        for (int mode : ja->modes()) {
            const QList<QObject*> la = ja->jobsForMode(mode, false), lb = jb->jobsForMode(mode, false);
            if (la.size() != lb.size())
                return path + QStringLiteral(".exportJobs[%1]: sizes differ").arg(mode);
            for (int k = 0; k < la.size(); ++k) {
                const QString diff = firstDifference(la.at(k), lb.at(k),
                                                     path + QStringLiteral(".exportJobs[%1][%2]").arg(mode).arg(k));
                if (!diff.isEmpty())
                    return diff;
            }
        }
    }
    if (auto* ca = qobject_cast<const ECObjectsContainer*>(a)) {
        auto* cb = qobject_cast<const ECObjectsContainer*>(b);
        // Colours are paired by position, so the same colours in another order count as a
        // difference.
        const QList<ECColor*> colorsA = ca->colorsContainer()->colors(), colorsB = cb->colorsContainer()->colors();
        if (colorsA.size() != colorsB.size())
            return path + QStringLiteral(".colors: %1 vs %2").arg(colorsA.size()).arg(colorsB.size());
        for (int k = 0; k < colorsA.size(); ++k) {
            const QString diff
                = firstDifference(colorsA.at(k), colorsB.at(k), path + QStringLiteral(".colors[%1]").arg(k));
            if (!diff.isEmpty())
                return diff;
        }
    }
    return {};
}
