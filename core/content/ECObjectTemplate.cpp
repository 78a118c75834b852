// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/content/ECObjectTemplate.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"

#include <QCborMap>
#include <QCborValue>

namespace {

// Written by fileData and compared by templateFromFileData, so changing it makes existing files
// unreadable.
const QString kFormatName = QStringLiteral("EmblaraObjectTemplate");
constexpr int kFormatVersion = 1;

bool fail(QString* reason, const QString& text)
{
    if (reason)
        *reason = text;
    return false;
}

} // namespace

// The data is not checked here; unreadable bytes only show up when createObjects decodes them.
ECObjectTemplate::ECObjectTemplate(QString identifier, QString name, QByteArray objectsData, bool isUserTemplate)
    : m_identifier(std::move(identifier))
    , m_name(std::move(name))
    , m_objectsData(std::move(objectsData))
    , m_isUserTemplate(isUserTemplate)
{
}

QList<ECBaseObject*> ECObjectTemplate::createObjects(QString* reason) const
{
    // Decodes the stored bytes anew on each call, so callers get separate objects and the template
    // itself stays unchanged.
    return ECObjectsContainer::objectsFromPasteboardData(m_objectsData, reason);
}

ECBaseObject* ECObjectTemplate::createObject(QString* reason) const
{
    const QList<ECBaseObject*> objects = createObjects(reason);
    // An empty list yields nullptr and a single object is returned as it is; only two or more are
    // wrapped in a group, in their stored order.
    if (objects.size() <= 1)
        return objects.value(0);
    auto* group = new ECGroupObject();
    for (ECBaseObject* object : objects)
        group->addSubObject(object);
    return group;
}

QImage ECObjectTemplate::createThumbnailWithMaximumSize(const QSizeF& maximumSize, double contentsScaleFactor,
                                                        const QColorSpace& colorSpace) const
{
    // The negated comparisons turn away NaN as well as zero and negative sizes before any object
    // is created.
    if (!(maximumSize.width() > 0) || !(maximumSize.height() > 0))
        return {};
    const QList<ECBaseObject*> objects = createObjects();
    if (objects.isEmpty())
        return {};
    ECObjectsContainer scratch;
    for (ECBaseObject* object : objects)
        scratch.addObject(object);
    // Must follow the adding of all objects, as the fit is taken from the container's contents.
    scratch.sizeToFitWithBorderSpacing(4);
    const QImage image
        = ECCompositor::imageFromObjectsContainer(&scratch, maximumSize, contentsScaleFactor, false, false, colorSpace)
              .createCGImageRef();
    // The image is rendered before this call, while the container still has its objects.
    scratch.teardown();
    return image;
}

QByteArray ECObjectTemplate::fileData() const
{
    // The identifier and the user flag are not written, so whoever reads the file has to supply
    // both.
    const QCborMap map { { QStringLiteral("format"), kFormatName },
                         { QStringLiteral("version"), kFormatVersion },
                         { QStringLiteral("name"), m_name },
                         { QStringLiteral("objects"), m_objectsData } };
    return QCborValue(map).toCbor();
}

ECObjectTemplateRef ECObjectTemplate::templateFromFileData(const QByteArray& data, const QString& identifier,
                                                           bool isUserTemplate, QString* reason)
{
    QCborParserError error;
    const QCborValue value = QCborValue::fromCbor(data, &error);
    // Converting something that is not a map gives an empty map, so this can precede the checks
    // below.
    const QCborMap map = value.toMap();
    if (error.error != QCborError::NoError || !value.isMap()
        || map.value(QStringLiteral("format")).toString() != kFormatName) {
        fail(reason, QStringLiteral("not a template file"));
        return nullptr;
    }
    // A missing version reads as 0 and is accepted; 2 would be refused.
    if (map.value(QStringLiteral("version")).toInteger() > kFormatVersion) {
        fail(reason, QStringLiteral("written by a newer version"));
        return nullptr;
    }
    auto result
        = std::make_shared<ECObjectTemplate>(identifier, map.value(QStringLiteral("name")).toString(),
                                             map.value(QStringLiteral("objects")).toByteArray(), isUserTemplate);
    QString why;
    // Trial decoding, so that a damaged or empty template fails on loading and not on first use.
    // The objects are deleted at once because the template keeps only the bytes.
    const QList<ECBaseObject*> objects = result->createObjects(&why);
    const bool ok = !objects.isEmpty();
    qDeleteAll(objects);
    if (!ok) {
        fail(reason, QStringLiteral("the objects cannot be read (%1)").arg(why));
        return nullptr;
    }
    return result;
}
