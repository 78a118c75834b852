// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsPanelImages.h"

#include "core/model/ECBaseObject.h"
#include "core/support/ECAppearanceHelper.h"

#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>

#include <memory>

namespace {

// Supplies the images of the tools column and its menus by name. A name leads either to a drawing
// made here or, through this table, to the icon that a temporary object of the listed kind creates
// of itself. imageNamed caches the untinted result behind a mutex, and tintedImageNamed colours it
// anew on each call, so a change of tint leaves the cache valid. An empty result passes through as
// a null image.
const QHash<QString, QString>& kindsByImageName()
{
    // Built once, on the first call. Several names may share a kind: AddRect for the button and
    // AddRectMenu for the menu both lead to ECRectObject. The keys have to match the image names
    // used by the items and menu rows.
    static const QHash<QString, QString> kinds {
        { QStringLiteral("AddText"), QStringLiteral("ECTextObject") },
        { QStringLiteral("AddTextMenu"), QStringLiteral("ECTextObject") },
        { QStringLiteral("AddTextBoxMenu"), QStringLiteral("ECTextBoxObject") },
        { QStringLiteral("AddRect"), QStringLiteral("ECRectObject") },
        { QStringLiteral("AddLineMenu"), QStringLiteral("ECLineObject") },
        { QStringLiteral("AddRectMenu"), QStringLiteral("ECRectObject") },
        { QStringLiteral("AddStrokedRectMenu"), QStringLiteral("ECStrokedRectObject") },
        { QStringLiteral("AddLoopedRectMenu"), QStringLiteral("ECLoopedRectObject") },
        { QStringLiteral("AddTriangleMenu"), QStringLiteral("ECTriangleObject") },
        { QStringLiteral("AddStrokedTriangleMenu"), QStringLiteral("ECStrokedTriangleObject") },
        { QStringLiteral("AddEllipseMenu"), QStringLiteral("ECEllipseObject") },
        { QStringLiteral("AddStrokedEllipseMenu"), QStringLiteral("ECStrokedEllipseObject") },
        { QStringLiteral("AddArcMenu"), QStringLiteral("ECArcObject") },
        { QStringLiteral("AddArrowMenu"), QStringLiteral("ECArrowObject") },
        { QStringLiteral("AddStarMenu"), QStringLiteral("ECStarObject") },
        { QStringLiteral("AddAtomMenu"), QStringLiteral("ECAtomObject") },
        { QStringLiteral("AddRadioactiveMenu"), QStringLiteral("ECRadioactiveObject") },
        { QStringLiteral("AddShineMenu"), QStringLiteral("ECShineObject") },
        { QStringLiteral("AddFlowerMenu"), QStringLiteral("ECFlowerObject") },
        { QStringLiteral("AddSnowFlakeMenu"), QStringLiteral("ECSnowFlakeObject") },
        { QStringLiteral("AddSpiderWebMenu"), QStringLiteral("ECSpiderWebObject") },
        { QStringLiteral("AddWhirlMenu"), QStringLiteral("ECWhirlObject") },
        { QStringLiteral("AddDottedCircleMenu"), QStringLiteral("ECDotCircleObject") },
        { QStringLiteral("AddCogwheelMenu"), QStringLiteral("ECCogwheelObject") },
        { QStringLiteral("AddRegularConvexMenu"), QStringLiteral("ECRegularConvexObject") },
        { QStringLiteral("AddCloudMenu"), QStringLiteral("ECCloudObject") },
        { QStringLiteral("AddCrownMenu"), QStringLiteral("ECCrownObject") },
        { QStringLiteral("AddWaveMenu"), QStringLiteral("ECWaveObject") },
        { QStringLiteral("AddPath"), QStringLiteral("ECPathObject") },
        { QStringLiteral("AddClipart"), QStringLiteral("ECPathClipartObject") },
        { QStringLiteral("AddImage"), QStringLiteral("ECImageObject") },
        { QStringLiteral("AddBackground"), QStringLiteral("ECBackgroundObject") },
        { QStringLiteral("AddGroup"), QStringLiteral("ECGroupObject") },
        { QStringLiteral("AddInstance"), QStringLiteral("ECInstanceObject") },
        { QStringLiteral("AddEmbedded"), QStringLiteral("ECEmbeddedDocumentObject") },
    };
    return kinds;
}

QImage blankImage()
{
    const int pixels = 2 * ToolsPanelImages::ImagePointSide;
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A QImage created by size starts with undefined pixels, so it must be cleared before drawing.
    image.fill(Qt::transparent);
    // Set before painting starts, so the drawing code works in points from 0 to 20 while the image
    // has 40 pixels a side. A pen of 1.4 is then 2.8 pixels wide.
    image.setDevicePixelRatio(2.0);
    return image;
}

// Three stacked rounded cards: ready-made objects to pick from.
QImage drawObjectTemplates()
{
    QImage image = blankImage();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::NoBrush);
    // The cards fill 2.5 to 17.5 in both directions. Half the pen, 0.7, lies outside them, so the
    // outermost ink is at 1.8 and 18.2, inside the 20 points.
    p.drawRoundedRect(QRectF(2.5, 2.5, 8, 8), 2, 2);
    p.drawRoundedRect(QRectF(11.5, 2.5, 6, 8), 2, 2);
    p.drawRoundedRect(QRectF(2.5, 12.5, 15, 5), 2, 2);
    p.setBrush(Qt::black);
    p.drawEllipse(QRectF(4.5, 4.5, 4, 4));
    return image;
}

// A square with a paint swatch fanned over it: a style for the object.
QImage drawStylePresets()
{
    QImage image = blankImage();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.4));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(2.5, 2.5, 9, 9), 1.5, 1.5);
    p.drawRoundedRect(QRectF(8.5, 8.5, 9, 9), 1.5, 1.5);
    // Without a pen the dots keep their exact diameter of 2.5.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    QPainterPath dots;
    // The first dot ends at 13 and the second starts at 13.5, so they do not overlap and the
    // path's odd-even fill cuts no hole.
    dots.addEllipse(QRectF(10.5, 10.5, 2.5, 2.5));
    dots.addEllipse(QRectF(13.5, 13.5, 2.5, 2.5));
    p.drawPath(dots);
    return image;
}

// A new group has no members and so no outline: its icon frames two small members.
QImage drawGroup()
{
    QImage image = blankImage();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(1.5, 1.5, 17, 17), 2.5, 2.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // The square reaches 11 and the circle's box starts at 9, so the two overlap. Drawn one after
    // the other in black they merge, where a single odd-even path would leave a gap.
    p.drawRect(QRectF(4.5, 4.5, 6.5, 6.5));
    p.drawEllipse(QRectF(9, 9, 6.5, 6.5));
    return image;
}

// True when no pixel has any alpha. A null image has no rows and counts as blank too. The pixels
// are read as QRgb, so the image must be in a 32-bit format with alpha.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0)
                return false;
    }
    return true;
}

QImage kindIcon(const QString& kind)
{
    // The object exists only to render its icon and is freed on return.
    std::unique_ptr<ECBaseObject> object(ECBaseObject::createObjectOfKind(kind));
    if (!object)
        return {};
    // Converted before the blank test, which relies on four bytes per pixel.
    QImage image
        = object->createIconImage(QSize(2 * ToolsPanelImages::ImagePointSide, 2 * ToolsPanelImages::ImagePointSide))
              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // A blank icon becomes a null image, except for the group, which gets the hand-drawn one.
    if (isBlank(image))
        return kind == QLatin1String("ECGroupObject") ? drawGroup() : QImage();
    // Makes a 40 pixel icon measure 20 points, like the drawn ones.
    image.setDevicePixelRatio(2.0);
    return image;
}

} // namespace

QString ToolsPanelImages::objectKindForImageName(const QString& name) { return kindsByImageName().value(name); }

// The lock is held while an image is being made, and QMutex is not recursive, so code reached from
// here must not call imageNamed again on the same thread.
QImage ToolsPanelImages::imageNamed(const QString& name)
{
    static QMutex mutex;
    static QHash<QString, QImage> cache;
    QMutexLocker lock(&mutex);
    auto it = cache.constFind(name);
    if (it != cache.constEnd())
        return *it;
    QImage image;
    if (name == QLatin1String("ObjectTemplates"))
        image = drawObjectTemplates();
    else if (name == QLatin1String("StylePresets"))
        image = drawStylePresets();
    else if (const QString kind = objectKindForImageName(name); !kind.isEmpty())
        image = kindIcon(kind);
    // Null results are not stored, so a name that failed is tried again on the next call.
    if (!image.isNull())
        cache.insert(name, image);
    return image;
}

QImage ToolsPanelImages::tintedImageNamed(const QString& name)
{
    const QImage image = imageNamed(name);
    if (image.isNull())
        return image;
    QImage tinted = ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(image);
    // Copied from the mask so that the tinted image measures the same in points, whatever ratio
    // the helper's result carries.
    tinted.setDevicePixelRatio(image.devicePixelRatio());
    return tinted;
}
