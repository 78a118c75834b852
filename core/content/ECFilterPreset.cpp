// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECFilterPreset.h"

#include "core/archive/ECArchiver.h"
#include "core/archive/ECUnarchiver.h"
#include "core/content/ECPathBrushPresets.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/effects/ECPathBrush.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECLogging.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"

#include <QCborValue>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QMimeData>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QSaveFile>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <memory>

// Turns named lists of filters into presets that can be stored, shown as thumbnails and applied to
// objects. A preset holds its filters in archived CBOR form, and createFilters decodes fresh
// instances when it is applied, rendered or checked on loading. Built-in presets come from JSON
// resources listed in a category file and are loaded once. User presets are files in one folder,
// read into a mutex-guarded list that saving and deleting clear before they announce the change.
// The clipboard carries the same bytes as a preset file, so pasted filters pass through the same
// checks.
const QString ECFilterPreset_UserFilterPresetsChangedNotification
    = QStringLiteral("ECFilterPreset_UserFilterPresetsChangedNotification");

namespace {

const QString kFormatKey = QStringLiteral("format");
const QString kFormatName = QStringLiteral("EmblaraFilterPreset");
const QString kVersionKey = QStringLiteral("version");
constexpr int kFormatVersion = 1;
// Enforced by presetFromFileData, so it applies to preset files and pasteboard data; the bundled
// JSON lists are not measured against it.
constexpr int kMaximumFilters = 64;
constexpr qint64 kMaximumFileSize = 8 * 1024 * 1024;

// One entry of categories.json. The file is looked up beside that list, nameKey goes through the
// string tables, and sample is a kind that createSampleObjectOfKind understands.
struct CategoryInfo {
    QString key;
    QString nameKey;
    QString file;
    QString sample;
    int sortingOrder = 0;
};

// Lets a check record its reason and return false in one statement. The reason may be null;
// functions that return a pointer or list ignore the result and return their own empty value.
bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

QList<CategoryInfo> loadCategories()
{
    QList<CategoryInfo> categories;
    QFile file(QStringLiteral(":/presets/filters/categories.json"));
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(ecCore) << "filter presets: the category list is missing";
        return categories;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    // Covers a parse error, which leaves the document null, as well as valid JSON whose top level
    // is an array.
    if (!doc.isObject()) {
        qCWarning(ecCore) << "filter presets: categories.json:" << error.errorString();
        return categories;
    }
    for (const QJsonValue& value : doc.object().value(QStringLiteral("categories")).toArray()) {
        const QJsonObject o = value.toObject();
        CategoryInfo info;
        info.key = o.value(QStringLiteral("key")).toString();
        info.nameKey = o.value(QStringLiteral("nameKey")).toString();
        info.file = o.value(QStringLiteral("file")).toString();
        // An entry without a sample gets "shape", for which createSampleObjectOfKind makes the
        // star.
        info.sample = o.value(QStringLiteral("sample")).toString(QStringLiteral("shape"));
        info.sortingOrder = o.value(QStringLiteral("sortingOrder")).toInt();
        if (info.key.isEmpty() || info.file.isEmpty()) {
            qCWarning(ecCore) << "filter presets: categories.json: an entry without key or file is skipped";
            continue;
        }
        categories << info;
    }
    return categories;
}

const QList<CategoryInfo>& categories()
{
    // Loaded on first use, and the initialization of a local static is thread-safe. A failed load
    // is kept too: the list then stays empty until the program ends.
    static const QList<CategoryInfo> list = loadCategories();
    return list;
}

QList<ECFilterPresetRef> loadBuiltInPresets()
{
    QList<ECFilterPresetRef> presets;
    for (const CategoryInfo& category : categories()) {
        QFile file(QStringLiteral(":/presets/filters/") + category.file);
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(ecCore) << "filter presets: missing category file" << category.file;
            continue;
        }
        QString reason;
        const QList<ECFilterPresetRef> loaded
            = ECFilterPreset::presetsFromCategoryJson(file.readAll(), category.key, &reason);
        // A reason does not mean that nothing was loaded. presetsFromCategoryJson skips bad
        // entries, reports them here and still returns the good ones, so the list is appended
        // either way.
        if (!reason.isEmpty())
            qCWarning(ecCore).noquote() << "filter presets:" << category.file << reason;
        presets << loaded;
    }
    return presets;
}

QString userFolder() { return ECPreferenceController::userDataDirectory() + QStringLiteral("/FilterPresets"); }

// Guards g_userLoaded and g_userPresets, which have to change together.
QMutex g_userMutex;
bool g_userLoaded = false;
QList<ECFilterPresetRef> g_userPresets;

// Reads the user folder in file name order. A file that is too large, unreadable or not decodable
// is logged and skipped, so it does not hide the others. userFilterPresets calls this with
// g_userMutex held; nothing in here may call userFilterPresets or reloadUserPresets, because the
// mutex is not recursive and would deadlock.
QList<ECFilterPresetRef> readUserPresets()
{
    QList<ECFilterPresetRef> presets;
    const QDir dir(userFolder());
    const QFileInfoList files = dir.entryInfoList(
        { QStringLiteral("*.") + QLatin1String(ECFilterPreset::fileExtension) }, QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        // Tested on the directory entry, before readAll would bring the whole file into memory.
        if (info.size() > kMaximumFileSize) {
            qCWarning(ecCore) << "user filter preset too large, skipped:" << info.filePath();
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            qCWarning(ecCore) << "cannot read user filter preset" << info.filePath() << file.errorString();
            continue;
        }
        QString reason;
        ECFilterPresetRef preset = ECFilterPreset::presetFromFileData(file.readAll(), true, &reason);
        if (!preset) {
            qCWarning(ecCore).noquote() << "user filter preset" << info.filePath() << "skipped:" << reason;
            continue;
        }
        // The file name is the identifier deleting goes by.
        presets << std::make_shared<ECFilterPreset>(info.completeBaseName(), preset->name(), preset->categoryName(),
                                                    preset->archivedFilters(), true);
    }
    return presets;
}

// Delivers the notification on the application's thread. From another thread the post is queued to
// the application's event loop and runs after this function has returned; on the application's
// thread, or without an application object, observers run before it returns.
void postUserPresetsChanged()
{
    auto post = [] { NotificationCenter::defaultCenter().post(ECFilterPreset_UserFilterPresetsChangedNotification); };
    if (QCoreApplication::instance() && QThread::currentThread() != QCoreApplication::instance()->thread())
        QMetaObject::invokeMethod(QCoreApplication::instance(), post, Qt::QueuedConnection);
    else
        post();
}

QColor colorFromJson(const QJsonValue& value, bool* ok)
{
    // QColor reads names as well as hex text with alpha in front: "#80FF0000" is red with alpha
    // 128.
    const QColor color(value.toString());
    *ok = value.isString() && color.isValid();
    return color;
}

bool setColorHandle(ECColorHandle* handle, const QJsonValue& value, QString* reason)
{
    bool ok = false;
    const QColor color = colorFromJson(value, &ok);
    if (!ok)
        return fail(reason, QStringLiteral("\"%1\" is not a colour").arg(value.toVariant().toString()));
    // The colour lives on the stack and ends with this function, so setColor has to take what it
    // needs during the call.
    ECColor free(nullptr);
    free.setR(float(color.redF()), float(color.greenF()), float(color.blueF()), float(color.alphaF()));
    handle->setColor(&free);
    return true;
}

bool pointFromJson(const QJsonValue& value, QPointF* point)
{
    const QJsonArray a = value.toArray();
    // The size is tested first, so the element reads that follow stay within the array.
    if (a.size() != 2 || !a[0].isDouble() || !a[1].isDouble())
        return false;
    *point = QPointF(a[0].toDouble(), a[1].toDouble());
    return true;
}

// Fills an existing gradient in place. On failure it may already have changed the type, the points
// or some steps; createFilterFromJson then discards the whole filter, so the half-set gradient is
// not used.
bool setGradient(ECGradient* gradient, const QJsonValue& value, QString* reason)
{
    const QJsonObject o = value.toObject();
    if (!value.isObject())
        return fail(reason, QStringLiteral("a gradient is not an object"));
    gradient->setGradientType(o.value(QStringLiteral("type")).toInt(0));
    QPointF point;
    // Start and end are optional; without them the gradient keeps the points it was created with.
    if (o.contains(QStringLiteral("start"))) {
        if (!pointFromJson(o.value(QStringLiteral("start")), &point))
            return fail(reason, QStringLiteral("a gradient start is not [x, y]"));
        gradient->setStartPoint(point);
    }
    if (o.contains(QStringLiteral("end"))) {
        if (!pointFromJson(o.value(QStringLiteral("end")), &point))
            return fail(reason, QStringLiteral("a gradient end is not [x, y]"));
        gradient->setEndPoint(point);
    }
    const QJsonArray steps = o.value(QStringLiteral("steps")).toArray();
    if (steps.size() < 2)
        return fail(reason, QStringLiteral("a gradient needs at least two steps"));
    // Clears the gradient's existing steps so that they do not mix with the described ones. The
    // count was checked before, so a list that is too short leaves the old steps in place.
    gradient->removeAllGradientSteps();
    for (const QJsonValue& step : steps) {
        const QJsonArray s = step.toArray();
        bool ok = false;
        const QColor color = s.size() == 2 ? colorFromJson(s[1], &ok) : QColor();
        // When the step does not have two elements, ok is still false and s[0] is not looked at.
        if (!ok || !s[0].isDouble())
            return fail(reason, QStringLiteral("a gradient step is not [position, colour]"));
        // A position outside the range is moved to the nearest end, so 1.3 becomes 1.0, rather
        // than failing the preset.
        gradient->addGradientStep(std::clamp(s[0].toDouble(), 0.0, 1.0), color);
    }
    return true;
}

std::unique_ptr<ECBaseObject> makeSampleImageObject()
{
    // A small photograph-like picture: sky, sun and hills, drawn here so the image
    // categories preview on something with tones and edges.
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 160);
    sky.setColorAt(0, QColor(64, 140, 220));
    sky.setColorAt(1, QColor(250, 200, 150));
    p.fillRect(image.rect(), sky);
    QRadialGradient sun(QPointF(170, 55), 28);
    sun.setColorAt(0, QColor(255, 250, 210));
    sun.setColorAt(1, QColor(255, 190, 60));
    p.setBrush(sun);
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPointF(170, 55), 26, 26);
    // Each hill follows its curve from left to right and is closed along the bottom edge. The far
    // one is filled first so that the near one overlaps it.
    QPainterPath far;
    far.moveTo(0, 120);
    far.cubicTo(60, 70, 110, 90, 150, 110);
    far.cubicTo(190, 95, 220, 85, 240, 100);
    far.lineTo(240, 160);
    far.lineTo(0, 160);
    p.fillPath(far, QColor(70, 120, 90));
    QPainterPath near;
    near.moveTo(0, 140);
    near.cubicTo(80, 110, 140, 150, 240, 125);
    near.lineTo(240, 160);
    near.lineTo(0, 160);
    p.fillPath(near, QColor(40, 85, 55));
    // The painter has to finish before the image is handed on; copying a QImage that is still
    // being painted makes a deep copy.
    p.end();
    auto object = std::unique_ptr<ECBaseObject>(
        ECObjectKindRegistry::instance().create(QStringLiteral("ECImageObject"), nullptr));
    // The cast also yields null when the registry returned no object, so this function can return
    // null or, for another class, an object without the picture.
    if (auto* imageObject = qobject_cast<ECImageObject*>(object.get())) {
        imageObject->setImageRef(image);
        imageObject->setScale(QSizeF(240, 160));
    }
    return object;
}

} // namespace

// Stores the archive without looking into it. Entries that cannot be decoded come to light when
// createFilters runs, which presetFromFileData does straight away.
ECFilterPreset::ECFilterPreset(QString identifier, QString name, QString categoryKey, QCborArray archivedFilters,
                               bool isUserPreset)
    : m_identifier(std::move(identifier))
    , m_name(std::move(name))
    , m_categoryKey(std::move(categoryKey))
    , m_filters(std::move(archivedFilters))
    , m_isUserPreset(isUserPreset)
{
}

QString ECFilterPreset::localizedCategoryName() const { return localizedNameForCategory(m_categoryKey); }

// Reads the class names straight from the archive without building filters, which keeps validity
// checks cheap. An element that is not a map gives an empty name, so the result still has one name
// per filter.
QStringList ECFilterPreset::filterClassNames() const
{
    QStringList names;
    for (const QCborValue& value : m_filters)
        names << value.toMap().value(QStringLiteral("class")).toString();
    return names;
}

// Decodes all filters or none: at the first failure those already made are deleted and an empty
// list is returned. The caller owns the result. Since a preset without filters also gives an empty
// list, callers have to compare with the archived count to recognise a failure.
QList<ECBaseFilter*> ECFilterPreset::createFilters(QString* reason) const
{
    QList<ECBaseFilter*> filters;
    for (const QCborValue& value : m_filters) {
        QString why;
        std::unique_ptr<QObject> decoded(
            value.isMap() ? ECUnarchiver::decodeValueObject(value.toMap(), nullptr, nullptr, 0, &why) : nullptr);
        auto* filter = qobject_cast<ECBaseFilter*>(decoded.get());
        if (!filter) {
            qDeleteAll(filters);
            // The explanation is empty when the element was not a map, and can be when it decoded
            // to some other class; "not a filter" then stands in for it.
            fail(reason,
                 QStringLiteral("preset \"%1\": a filter cannot be read (%2)")
                     .arg(m_name, why.isEmpty() ? QStringLiteral("not a filter") : why));
            return {};
        }
        // Ownership is given up after the cast has succeeded, so an object of another class is
        // still deleted by the unique_ptr.
        decoded.release();
        filters << filter;
    }
    return filters;
}

// Each filter class has to suit each object, and one mismatch rejects the preset for the whole
// selection. An empty selection is refused, while a preset without filters fits a selection that
// is not empty.
bool ECFilterPreset::isValidForObjects(const QList<ECBaseObject*>& objects) const
{
    if (objects.isEmpty())
        return false;
    const QStringList classes = filterClassNames();
    for (ECBaseObject* object : objects) {
        for (const QString& className : classes) {
            if (!ECBaseFilter::isFilterClass(className) || !ECBaseFilter::isValidForObject(className, object))
                return false;
        }
    }
    return true;
}

// Replaces the object's filters with new instances of the preset's. Decoding comes before the
// first change, so a preset that cannot be read leaves the object and its undo stack as they were.
bool ECFilterPreset::applyToObject(ECBaseObject* object) const
{
    if (!object)
        return false;
    QString reason;
    const QList<ECBaseFilter*> filters = createFilters(&reason);
    // An empty list is a failure only if the preset has archived filters; an empty preset goes on,
    // flushes the object's filters and returns true.
    if (filters.isEmpty() && !m_filters.isEmpty()) {
        qCWarning(ecCore).noquote() << reason;
        return false;
    }
    QUndoStack* stack = object->undoManager();
    // Groups the flush and the additions so that one undo restores the previous filters. Every
    // path after this line has to reach endGroup.
    ECUndo::beginGroup(stack, QObject::tr("Apply Style Preset"));
    object->flushFilters();
    for (ECBaseFilter* filter : filters)
        object->addFilter(filter);
    ECUndo::endGroup(stack);
    return true;
}

// Renders the preset on the given object itself: its opacity and enabled state are reset, and its
// own filters are deleted and replaced. The thumbnail methods therefore pass a fresh sample or a
// copy; a document's object must not be given here.
QImage ECFilterPreset::renderWithObject(ECBaseObject* object, double contentsScale, const QSizeF& maximumSize,
                                        const QColorSpace& colorSpace) const
{
    // Written as negated comparisons so that a NaN size is refused along with zero and negative
    // ones.
    if (!object || !(maximumSize.width() > 0) || !(maximumSize.height() > 0))
        return {};
    object->setOpacity(1.0);
    object->setEnabled(true);
    // The loop walks a list of its own, because removeFilter changes the object's. The removed
    // filters are deleted afterwards, once the object no longer uses them.
    const QList<ECBaseFilter*> existing = object->filters();
    for (ECBaseFilter* filter : existing)
        object->removeFilter(filter);
    qDeleteAll(existing);
    QString reason;
    // If decoding fails the list is empty, and the object is rendered without filters instead of
    // giving a null image.
    for (ECBaseFilter* filter : createFilters(&reason))
        object->addFilter(filter);
    return ECCompositor::imageFromObject(object, maximumSize, contentsScale, false, false, colorSpace)
        .createCGImageRef();
}

QImage ECFilterPreset::sampleImageThumbnailWithContentsScale(double contentsScale, const QSizeF& maximumSize,
                                                             const QColorSpace& colorSpace) const
{
    std::unique_ptr<ECBaseObject> sample(createSampleObjectOfKind(sampleKindForCategory(m_categoryKey)));
    return renderWithObject(sample.get(), contentsScale, maximumSize, colorSpace);
}

QImage ECFilterPreset::rectThumbnailWithContentsScale(double contentsScale, const QSizeF& maximumSize,
                                                      const QColorSpace& colorSpace) const
{
    std::unique_ptr<ECBaseObject> rect(
        ECObjectKindRegistry::instance().create(QStringLiteral("ECRectObject"), nullptr));
    if (!rect)
        return {};
    // A height of zero would divide by zero here; renderWithObject turns such a size down later.
    const double aspect = maximumSize.height() > 0 ? maximumSize.width() / maximumSize.height() : 1.0;
    // Keeps the shorter side at 100 and stretches the other to the tile's proportions: 300 x 150
    // gives 200 x 100, and 50 x 100 gives 100 x 200.
    rect->setScale(aspect >= 1 ? QSizeF(100 * aspect, 100) : QSizeF(100, 100 / aspect));
    return renderWithObject(rect.get(), contentsScale, maximumSize, colorSpace);
}

// The order decides: a key beginning with "Image" gets the sample picture even if the object has
// no valid mask rectangle. "Backgrounds" gets the rectangle even if the object has one, and so
// does any other category when it has none.
ECFilterPreset::ThumbnailKind ECFilterPreset::thumbnailKindForCategory(const QString& categoryName,
                                                                       bool objectHasValidMaskRect)
{
    if (categoryName.startsWith(QLatin1String("Image")))
        return SampleImageThumbnail;
    if (categoryName == QLatin1String("Backgrounds") || !objectHasValidMaskRect)
        return RectThumbnail;
    return ObjectThumbnail;
}

QImage ECFilterPreset::thumbnailForPreviewObject(const ECBaseObject* object, double contentsScale,
                                                 const QSizeF& maximumSize) const
{
    // The copy is needed for the mask rectangle test whichever kind is drawn, so a null object
    // gives a null image even for tiles that would show a sample.
    std::unique_ptr<ECBaseObject> copy(object ? object->copy() : nullptr);
    if (!copy)
        return {};
    copy->setOpacity(1.0);
    copy->setEnabled(true);
    if (!(maximumSize.width() > 0) || !(maximumSize.height() > 0))
        return {};
    QImage image;
    switch (thumbnailKindForCategory(categoryName(), copy->hasValidMaskRect())) {
    case SampleImageThumbnail:
        image = sampleImageThumbnailWithContentsScale(contentsScale, maximumSize);
        break;
    case RectThumbnail:
        image = rectThumbnailWithContentsScale(contentsScale, maximumSize);
        break;
    case ObjectThumbnail:
        image = thumbnailWithObject(copy.get(), contentsScale, maximumSize);
        break;
    }
    // Tells the painter that the pixels are already scaled: 210 pixels at a contents scale of 2
    // are drawn 105 wide. A ratio set earlier is left alone.
    if (!image.isNull() && image.devicePixelRatio() == 1.0)
        image.setDevicePixelRatio(contentsScale);
    return image;
}

QImage ECFilterPreset::thumbnailWithObject(const ECBaseObject* object, double contentsScale, const QSizeF& maximumSize,
                                           const QColorSpace& colorSpace) const
{
    if (!object)
        return {};
    std::unique_ptr<ECBaseObject> copy(object->copy());
    return renderWithObject(copy.get(), contentsScale, maximumSize, colorSpace);
}

// The caller owns the sample. The result of applyToObject is not looked at, so a preset that
// cannot be decoded gives a plain sample.
ECBaseObject* ECFilterPreset::createSampleObject() const
{
    ECBaseObject* sample = createSampleObjectOfKind(sampleKindForCategory(m_categoryKey));
    if (sample)
        applyToObject(sample);
    return sample;
}

// The format of both preset files and pasteboard data. Whether the preset is a user preset is not
// written; the reader of the data decides that through an argument.
QByteArray ECFilterPreset::fileData() const
{
    QCborMap map;
    map.insert(kFormatKey, kFormatName);
    map.insert(kVersionKey, kFormatVersion);
    map.insert(QStringLiteral("identifier"), m_identifier);
    map.insert(QStringLiteral("name"), m_name);
    map.insert(QStringLiteral("categoryKey"), m_categoryKey);
    map.insert(QStringLiteral("filters"), m_filters);
    return QCborValue(map).toCbor();
}

// Checks from the outside in: CBOR syntax, format name, version, filter list, and finally whether
// the filters can be decoded. On failure the result is null and the reason, if wanted, says which
// check stopped it.
ECFilterPresetRef ECFilterPreset::presetFromFileData(const QByteArray& data, bool isUserPreset, QString* reason)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    if (error.error != QCborError::NoError) {
        fail(reason, QStringLiteral("not a preset file (%1)").arg(error.errorString()));
        return nullptr;
    }
    const QCborMap map = value.toMap();
    if (!value.isMap() || map.value(kFormatKey).toString() != kFormatName) {
        fail(reason, QStringLiteral("not a preset file"));
        return nullptr;
    }
    // A missing version reads as 0 and passes; with the current format 1, a file marked 2 is
    // refused.
    if (map.value(kVersionKey).toInteger() > kFormatVersion) {
        fail(reason, QStringLiteral("written by a newer version (format %1)").arg(map.value(kVersionKey).toInteger()));
        return nullptr;
    }
    const QCborValue filters = map.value(QStringLiteral("filters"));
    if (!filters.isArray() || filters.toArray().size() > kMaximumFilters) {
        fail(reason, QStringLiteral("the filter list is missing or too long"));
        return nullptr;
    }
    auto preset = std::make_shared<ECFilterPreset>(
        map.value(QStringLiteral("identifier")).toString(), map.value(QStringLiteral("name")).toString(),
        map.value(QStringLiteral("categoryKey")).toString(), filters.toArray(), isUserPreset);
    QString why;
    // A trial run whose filters are thrown away again; it makes sure that a preset returned from
    // here can be decoded. Comparing counts rather than testing for empty lets a preset without
    // filters pass, as 0 equals 0.
    const QList<ECBaseFilter*> created = preset->createFilters(&why);
    const bool ok = created.size() == preset->filterCount();
    qDeleteAll(created);
    if (!ok) {
        fail(reason, why);
        return nullptr;
    }
    return preset;
}

// Creates a filter with its defaults and overwrites the properties named in the description. An
// unknown name or an unsuitable value fails the whole filter, and the unique_ptr frees it on each
// early return. The caller owns the result.
ECBaseFilter* ECFilterPreset::createFilterFromJson(const QJsonObject& description, QString* reason)
{
    const QString className = description.value(QStringLiteral("class")).toString();
    if (!ECBaseFilter::isFilterClass(className)) {
        fail(reason, QStringLiteral("unknown filter class \"%1\"").arg(className));
        return nullptr;
    }
    std::unique_ptr<ECBaseFilter> filter(ECBaseFilter::createFilterOfClass(className));
    if (!filter) {
        fail(reason, QStringLiteral("filter class \"%1\" cannot be created").arg(className));
        return nullptr;
    }
    const QMetaObject* meta = filter->metaObject();
    for (auto it = description.constBegin(); it != description.constEnd(); ++it) {
        if (it.key() == QLatin1String("class"))
            continue;
        const int index = meta->indexOfProperty(it.key().toLatin1().constData());
        if (index < 0) {
            fail(reason, QStringLiteral("%1 has no property \"%2\"").arg(className, it.key()));
            return nullptr;
        }
        const QMetaProperty property = meta->property(index);
        const QVariant current = property.read(filter.get());
        // Colour handles and gradients are objects inside the filter and are filled in place. They
        // are dealt with before the writable test, so a property without a setter can still be
        // described. For values that are not objects the cast gives null.
        if (auto* handle = qobject_cast<ECColorHandle*>(current.value<QObject*>())) {
            if (!setColorHandle(handle, it.value(), reason))
                return nullptr;
            continue;
        }
        if (auto* brushFilter = qobject_cast<ECPathBrushFilter*>(filter.get());
            brushFilter && it.key() == QLatin1String("brush")) {
            // A brush of the brush library, by its identifier.
            std::shared_ptr<ECPathBrush> brush;
            // The loop runs to the end, so if two brushes shared an identifier the later one would
            // be used.
            for (const auto& candidate : ECPathBrushPresets::builtInBrushes()) {
                if (candidate->presetIdentifier() == it.value().toString())
                    brush = candidate;
            }
            if (!brush) {
                fail(reason, QStringLiteral("no bundled brush \"%1\"").arg(it.value().toString()));
                return nullptr;
            }
            brushFilter->setBrush(brush.get());
            continue;
        }
        if (auto* gradient = qobject_cast<ECGradient*>(current.value<QObject*>())) {
            if (!setGradient(gradient, it.value(), reason))
                return nullptr;
            continue;
        }
        // Limits the remaining properties to those that have a setter and belong to the stored
        // state; a value set on a property marked as not stored could be lost when the filter is
        // archived.
        if (!property.isWritable() || !property.isStored()) {
            fail(reason, QStringLiteral("%1.%2 cannot be set").arg(className, it.key()));
            return nullptr;
        }
        QVariant value = it.value().toVariant();
        // Colours take the same path as colour handles, so both accept the same spellings and
        // report a bad one as not a colour.
        if (property.metaType() == QMetaType::fromType<QColor>()) {
            bool ok = false;
            value = colorFromJson(it.value(), &ok);
            if (!ok) {
                fail(reason, QStringLiteral("%1.%2 is not a colour").arg(className, it.key()));
                return nullptr;
            }
        } else if (!value.convert(property.metaType())) {
            // The conversion works in place: a JSON number becomes the property's own type, such
            // as int, whereas text like "abc" for a number ends here.
            fail(reason, QStringLiteral("%1.%2 has a value of the wrong kind").arg(className, it.key()));
            return nullptr;
        }
        if (!property.write(filter.get(), value)) {
            fail(reason, QStringLiteral("%1.%2 was refused").arg(className, it.key()));
            return nullptr;
        }
    }
    return filter.release();
}

// Returns the presets that could be read, even when others in the list were bad. A reason next to
// a filled list names the skipped entries; a reason with an empty list can also mean that the
// document itself was unusable.
QList<ECFilterPresetRef> ECFilterPreset::presetsFromCategoryJson(const QByteArray& json, const QString& categoryKey,
                                                                 QString* reason)
{
    QList<ECFilterPresetRef> presets;
    QStringList problems;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (!doc.isObject()) {
        fail(reason, QStringLiteral("not a JSON object (%1 at offset %2)").arg(error.errorString()).arg(error.offset));
        return presets;
    }
    const QJsonValue list = doc.object().value(QStringLiteral("presets"));
    if (!list.isArray()) {
        fail(reason, QStringLiteral("no \"presets\" list"));
        return presets;
    }
    for (const QJsonValue& entry : list.toArray()) {
        const QJsonObject o = entry.toObject();
        const QString identifier = o.value(QStringLiteral("id")).toString();
        const QString name = o.value(QStringLiteral("name")).toString();
        const QJsonArray filterList = o.value(QStringLiteral("filters")).toArray();
        if (identifier.isEmpty() || name.isEmpty() || filterList.isEmpty()) {
            problems << QStringLiteral("an entry without id, name or filters is skipped");
            continue;
        }
        QCborArray archived;
        bool ok = true;
        // One bad filter drops its whole preset, since a part of the effect would look different
        // from what the name promises. The other presets in the category are still read.
        for (const QJsonValue& f : filterList) {
            QString why;
            std::unique_ptr<QObject> filter(createFilterFromJson(f.toObject(), &why));
            if (!filter) {
                problems << QStringLiteral("preset \"%1\" skipped: %2").arg(identifier, why);
                ok = false;
                break;
            }
            // Archives the filter at once, as the live instance is deleted at the end of this
            // pass. Built-in presets thereby take the same form as user presets, and createFilters
            // handles both.
            archived.append(ECArchiver::encodeValueObject(filter.get()));
        }
        // The category key goes in front, so equal ids in two categories stay apart: id "dusk" in
        // "Backgrounds" becomes "Backgrounds.dusk".
        if (ok)
            presets << std::make_shared<ECFilterPreset>(categoryKey + QLatin1Char('.') + identifier, name, categoryKey,
                                                        archived, false);
    }
    if (!problems.isEmpty())
        fail(reason, problems.join(QStringLiteral("; ")));
    return presets;
}

// Parsed on the first call and kept for the rest of the run. The returned list is a cheap,
// implicitly shared copy of pointers to the same presets.
QList<ECFilterPresetRef> ECFilterPreset::builtInFilterPresets()
{
    static const QList<ECFilterPresetRef> presets = loadBuiltInPresets();
    return presets;
}

// Reads the folder on the first call and again after reloadUserPresets. The lock is held while
// reading, so a second thread waits for the result instead of reading the files too. Callers get a
// copy of the list, whose shared pointers stay valid after a reload.
QList<ECFilterPresetRef> ECFilterPreset::userFilterPresets()
{
    QMutexLocker locker(&g_userMutex);
    if (!g_userLoaded) {
        g_userPresets = readUserPresets();
        g_userLoaded = true;
    }
    return g_userPresets;
}

// Drops the cached list without touching the disk; the next userFilterPresets call reads the
// folder.
void ECFilterPreset::reloadUserPresets()
{
    QMutexLocker locker(&g_userMutex);
    g_userLoaded = false;
    g_userPresets.clear();
}

QList<ECFilterPresetRef> ECFilterPreset::allFilterPresets() { return userFilterPresets() + builtInFilterPresets(); }

// Searches user presets first, so one of them would win over a built-in preset with the same
// identifier. Returns null if there is no match.
ECFilterPresetRef ECFilterPreset::presetWithIdentifier(const QString& identifier)
{
    for (const ECFilterPresetRef& preset : allFilterPresets()) {
        if (preset->fileIdentifier() == identifier)
            return preset;
    }
    return nullptr;
}

// The user category comes first, then the order of categories.json. The key for "all" is left out
// because it is not a group of its own; allFilterPresetsValidForObjects adds it separately.
QStringList ECFilterPreset::allCategoryKeys()
{
    QStringList keys { QLatin1String(userPresetsCategoryKey) };
    for (const CategoryInfo& category : categories())
        keys << category.key;
    return keys;
}

QString ECFilterPreset::localizedNameForCategory(const QString& categoryKey)
{
    if (categoryKey == QLatin1String(userPresetsCategoryKey))
        return localized(QStringLiteral("_FilterPresetCategory_UserPresets"));
    if (categoryKey == QLatin1String(allCategoryKey))
        return localized(QStringLiteral("_FilterPresetCategory_All"));
    for (const CategoryInfo& category : categories()) {
        if (category.key == categoryKey)
            return localized(category.nameKey);
    }
    // An unknown key is shown as it is, so a preset from an unlisted category still has a label.
    return categoryKey;
}

// The negative values put "all" and then the user presets ahead of listed categories, which
// default to 0; 1000 places unknown keys behind those with smaller numbers.
int ECFilterPreset::sortingOrderForCategory(const QString& categoryKey)
{
    if (categoryKey == QLatin1String(allCategoryKey))
        return -2;
    if (categoryKey == QLatin1String(userPresetsCategoryKey))
        return -1;
    for (const CategoryInfo& category : categories()) {
        if (category.key == categoryKey)
            return category.sortingOrder;
    }
    return 1000;
}

QString ECFilterPreset::sampleKindForCategory(const QString& categoryKey)
{
    for (const CategoryInfo& category : categories()) {
        if (category.key == categoryKey)
            return category.sample;
    }
    return QStringLiteral("shape");
}

// The caller owns the object. An unknown kind falls through to the star, and the result can be
// null if the registry cannot create the class.
ECBaseObject* ECFilterPreset::createSampleObjectOfKind(const QString& sampleKind)
{
    if (sampleKind == QLatin1String("image"))
        return makeSampleImageObject().release();
    if (sampleKind == QLatin1String("background")) {
        ECBaseObject* rect = ECObjectKindRegistry::instance().create(QStringLiteral("ECRectObject"), nullptr);
        if (rect)
            rect->setScale(QSizeF(160, 100));
        return rect;
    }
    // A five-pointed star: edges, points and a body large enough for every effect.
    ECBaseObject* star = ECObjectKindRegistry::instance().create(QStringLiteral("ECStarObject"), nullptr);
    if (star)
        star->setScale(QSizeF(100, 100));
    return star;
}

// Builds one map per category that has a suitable preset, in the order of allCategoryKeys. The
// list is not sorted by sortingOrder; that number is passed along for the receiver. A preset whose
// category is not among the keys does not appear.
QVariantList ECFilterPreset::allFilterPresetsValidForObjects(const QList<ECBaseObject*>& objects, bool withAllCategory)
{
    QVariantList result;
    if (objects.isEmpty())
        return result;
    QList<ECFilterPresetRef> all;
    // Fetched once, so all categories are filled from the same state even if the user presets are
    // reloaded meanwhile.
    const QList<ECFilterPresetRef> candidates = allFilterPresets();
    for (const QString& key : allCategoryKeys()) {
        QVariantList presets;
        for (const ECFilterPresetRef& preset : candidates) {
            if (preset->categoryName() == key && preset->isValidForObjects(objects)) {
                presets << QVariant::fromValue(preset);
                all << preset;
            }
        }
        if (presets.isEmpty())
            continue;
        const QString name = localizedNameForCategory(key);
        result << QVariantMap { { QStringLiteral("name"), name },
                                { QStringLiteral("localizedCategoryName"), name },
                                { QStringLiteral("categoryKey"), key },
                                { QStringLiteral("sortingOrder"), sortingOrderForCategory(key) },
                                { QStringLiteral("filterPresets"), presets } };
    }
    // Repeats the presets collected above, in group order, in one combined group at the front. It
    // is left out when nothing matched, so the result is then empty.
    if (withAllCategory && !all.isEmpty()) {
        QVariantList presets;
        for (const ECFilterPresetRef& preset : all)
            presets << QVariant::fromValue(preset);
        const QString name = localizedNameForCategory(QLatin1String(allCategoryKey));
        result.prepend(
            QVariantMap { { QStringLiteral("name"), name },
                          { QStringLiteral("localizedCategoryName"), name },
                          { QStringLiteral("categoryKey"), QLatin1String(allCategoryKey) },
                          { QStringLiteral("sortingOrder"), sortingOrderForCategory(QLatin1String(allCategoryKey)) },
                          { QStringLiteral("filterPresets"), presets } });
    }
    return result;
}

namespace {
// Text objects offer their own filters to the font panel as a preset.
const bool textPresetMakerInstalled = [] {
    // Runs during static initialization, when presets and string tables may not be ready; only the
    // function's address is handed over here.
    ECTextObject::setPresetFromObjectFiltersFunction(&ECFilterPreset::presetFromObjectFilters);
    return true;
}();
} // namespace

// Makes a preset in memory from the object's current filters and leaves the object unchanged. It
// counts as a user preset but has no file until saveFilterPresetToUserPresets writes one. Returns
// null for an object without filters, or if one of them cannot be copied.
ECFilterPresetRef ECFilterPreset::presetFromObjectFilters(const ECBaseObject* object)
{
    if (!object || object->filters().isEmpty())
        return nullptr;
    QCborArray archived;
    for (const ECBaseFilter* filter : object->filters()) {
        // A free copy stores its colours by value, not as references into the artboard.
        std::unique_ptr<ECBaseFilter> copy(filter->copy());
        if (!copy)
            return nullptr;
        // Has to happen before the encoding below, which writes the copy as it then stands. The
        // object's own filter keeps its link to the artboard's colours.
        for (ECColorSlot* slot : ECColorSlot::slotsWithin(copy.get()))
            slot->setColorsContainer(nullptr);
        archived.append(ECArchiver::encodeValueObject(copy.get()));
    }
    QString name = object->displayName();
    if (name.isEmpty())
        name = localized(QStringLiteral("_FilterPreset_UserPresetName"));
    return std::make_shared<ECFilterPreset>(QUuid::createUuid().toString(QUuid::WithoutBraces), name,
                                            QLatin1String(userPresetsCategoryKey), archived, true);
}

QUrl ECFilterPreset::urlForUserSavedFilterPresets() { return QUrl::fromLocalFile(userFolder()); }

// Writes the preset to a file of its own under a new identifier. The preset passed in keeps its
// old one, so deleting needs the stored preset from userFilterPresets, not this argument.
bool ECFilterPreset::saveFilterPresetToUserPresets(const ECFilterPresetRef& preset, QString* reason)
{
    if (!preset)
        return fail(reason, QStringLiteral("no preset"));
    const QString folder = userFolder();
    if (!QDir().mkpath(folder))
        return fail(reason, QStringLiteral("cannot create %1").arg(folder));
    // Always a new file: saving never replaces another preset.
    QString identifier = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // The category is replaced as well: a built-in preset saved here shows up among the user
    // presets.
    const ECFilterPreset stored(identifier, preset->name(), QLatin1String(userPresetsCategoryKey),
                                preset->archivedFilters(), true);
    // QSaveFile writes to a temporary file and renames it on commit, so an interrupted write does
    // not leave half a preset for readUserPresets to find.
    QSaveFile file(folder + QLatin1Char('/') + identifier + QLatin1Char('.') + QLatin1String(fileExtension));
    if (!file.open(QIODevice::WriteOnly))
        return fail(reason, file.errorString());
    const QByteArray data = stored.fileData();
    // Commits only after the full length was written; on a short write the temporary file is
    // discarded with the QSaveFile.
    if (data.isEmpty() || file.write(data) != data.size() || !file.commit())
        return fail(reason, QStringLiteral("cannot write %1: %2").arg(file.fileName(), file.errorString()));
    // The cache is cleared before the notification, so an observer that asks for the presets reads
    // the folder again and finds the new file.
    reloadUserPresets();
    postUserPresetsChanged();
    return true;
}

bool ECFilterPreset::deleteUserPreset(const ECFilterPresetRef& preset, QString* reason)
{
    if (!preset || !preset->isUserPreset())
        return fail(reason, QStringLiteral("only user presets can be deleted"));
    const QString path
        = userFolder() + QLatin1Char('/') + preset->fileIdentifier() + QLatin1Char('.') + QLatin1String(fileExtension);
    // The identifier becomes part of a path. A slash could lead out of the preset folder, and an
    // empty identifier would leave just the extension, so both are refused before anything is
    // removed.
    if (preset->fileIdentifier().isEmpty() || preset->fileIdentifier().contains(QLatin1Char('/'))
        || !QFile::exists(path))
        return fail(reason, QStringLiteral("the preset's file does not exist"));
    if (!QFile::remove(path))
        return fail(reason, QStringLiteral("cannot remove %1").arg(path));
    // Same order as when saving: clear first, then notify, or observers would still be given the
    // deleted preset.
    reloadUserPresets();
    postUserPresetsChanged();
    return true;
}

bool ECFilterPreset::copyFilterPresetToPasteboardFromObject(const ECBaseObject* object)
{
    const ECFilterPresetRef preset = presetFromObjectFilters(object);
    auto* clipboard = QGuiApplication::clipboard();
    if (!preset || !clipboard)
        return false;
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(pasteboardMimeType), preset->fileData());
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    clipboard->setMimeData(mime);
    return true;
}

// Looks only at whether the format is on offer, which is enough to enable a command. The bytes may
// still turn out to be unreadable when they are applied.
bool ECFilterPreset::canApplyFiltersFromPasteboard()
{
    auto* clipboard = QGuiApplication::clipboard();
    const QMimeData* mime = clipboard ? clipboard->mimeData() : nullptr;
    return mime && mime->hasFormat(QLatin1String(pasteboardMimeType));
}

bool ECFilterPreset::applyFilterPresetFromPasteboardFromObject(ECBaseObject* object)
{
    if (!object || !canApplyFiltersFromPasteboard())
        return false;
    QString reason;
    // The check above has made sure that the clipboard and its mime data exist. The bytes go
    // through the file checks, including version and filter count, and the preset is not marked as
    // a user preset because it has no file.
    const ECFilterPresetRef preset = presetFromFileData(
        QGuiApplication::clipboard()->mimeData()->data(QLatin1String(pasteboardMimeType)), false, &reason);
    if (!preset) {
        qCWarning(ecCore).noquote() << "filters on the pasteboard cannot be used:" << reason;
        return false;
    }
    // Replaces the object's filters as one undo step, just like applying a preset from the list.
    return preset->applyToObject(object);
}
