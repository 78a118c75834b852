// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECImageObject.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECObjectIconPainter.h"

#include <QMutexLocker>
#include <QPaintDevice>
#include <QPainter>
#include <QtMath>

#include <algorithm>

namespace {
// Keeps a placed bitmap as an original, a grey mask and an optional enhanced picture, and composes
// these into the image that is drawn. The setters store each layer through setValueWithUndo.
// Drawing and icons ask imageWithAppliedMaskForOutput for a copy suited to their pixel size, which
// falls back on createImageRefWithAppliedMask when no reduction pays. Both keep their last result
// under one mutex, stamped with contentIsDirtyMagicNumber, so a change to a layer has to change
// that number or the old picture stays in use.
const bool registered = ECBaseObject::registerKind<ECImageObject>(QStringLiteral("Image"), QSizeF(200, 150),
                                                                  { { QStringLiteral("hasOwnContent"), true } });

// A null mask stays null, which withMaskApplied takes as no mask at all.
QImage greyMask(const QImage& mask, const QSize& size)
{
    if (mask.isNull())
        return {};
    QImage grey = mask;
    if (grey.hasAlphaChannel()) {
        // Transparent parts of a mask given with alpha count as hidden.
        QImage flat(grey.size(), QImage::Format_RGB32);
        // Over black, alpha turns into brightness: white at half alpha ends up near 128, half
        // visible.
        flat.fill(Qt::black);
        QPainter painter(&flat);
        painter.drawImage(0, 0, grey);
        // Painting ends before the assignment below, because copying a QImage under an active
        // painter makes a deep copy.
        painter.end();
        grey = flat;
    }
    grey = grey.convertToFormat(QImage::Format_Grayscale8);
    if (size.isValid() && grey.size() != size)
        grey = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grey;
}
} // namespace

ECImageObject::ECImageObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

void ECImageObject::setImageRef(const QImage& image)
{
    // Copies that share pixels have the same cacheKey, so setting the same picture again leaves no
    // undo step. Null is let through so that clearing reaches setValueWithUndo.
    if (image.cacheKey() == m_image.cacheKey() && !image.isNull())
        return;
    setValueWithUndo("imageRef", m_image, image);
}

void ECImageObject::setImageRefFromPlatformImage(const QImage& image)
{
    setImageRef(image);
    setMaskImageRef({});
    setEnhancedImageRef({});
    if (image.isNull())
        return;
    QSizeF size = image.size();
    // Only shrinks: 1000 x 400 has the factor 0.5 and gives a frame of 500 x 200, while 300 x 200
    // stays as it is.
    const double longest = std::max(size.width(), size.height());
    if (longest > 500)
        size *= 500 / longest;
    setScale(size);
}

void ECImageObject::setMaskImageRef(const QImage& mask)
{
    // The mask is fitted to the original held at this moment. A later setImageRef does not refit
    // it; withMaskApplied then stretches it to the picture.
    setValueWithUndo("maskImageRef", m_mask, greyMask(mask, m_image.size()));
}

void ECImageObject::setEnhancedImageRef(const QImage& image)
{
    setValueWithUndo("enhancedImageRef", m_enhanced, image);
}

namespace {

QImage withMaskApplied(const QImage& source, const QImage& maskImage)
{
    QImage result = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (!maskImage.isNull()) {
        const QImage mask = maskImage.size() == result.size()
            ? maskImage
            : maskImage.scaled(result.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        for (int y = 0; y < result.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
            const uchar* m = mask.constScanLine(y);
            for (int x = 0; x < result.width(); ++x) {
                const QRgb p = row[x];
                // One byte is read per pixel, so the mask must be 8-bit grey here.
                const int a = m[x];
                // The pixels are premultiplied, so colour has to shrink along with alpha. With
                // mask 128, an opaque red of 200 becomes 100 and its alpha 255 becomes 128.
                row[x] = qRgba(qRed(p) * a / 255, qGreen(p) * a / 255, qBlue(p) * a / 255, qAlpha(p) * a / 255);
            }
        }
    }
    return result;
}

} // namespace

QImage ECImageObject::createImageRefWithAppliedMask() const
{
    const QImage& source = m_enhanced.isNull() ? m_image : m_enhanced;
    if (source.isNull())
        return {};
    QMutexLocker locker(&m_cacheMutex);
    // The stamp starts at 0, so the null check keeps it from matching before a copy has been made.
    if (m_cachedMagic == contentIsDirtyMagicNumber() && !m_cachedMasked.isNull())
        return m_cachedMasked;
    m_cachedMasked = withMaskApplied(source, m_mask);
    m_cachedMagic = contentIsDirtyMagicNumber();
    return m_cachedMasked;
}

QImage ECImageObject::imageWithAppliedMaskForOutput(const QSize& pixels) const
{
    const QImage& source = m_enhanced.isNull() ? m_image : m_enhanced;
    if (source.isNull() || pixels.isEmpty())
        return createImageRefWithAppliedMask();
    QSize size = source.size();
    // Both sides must be at least four times the output, so a halved picture still has twice the
    // pixels needed. For 300 x 200 pixels, 4000 x 3000 goes to 2000 x 1500, then 1000 x 750, and
    // stops as 1000 is below 1200.
    while (size.width() >= 4 * pixels.width() && size.height() >= 4 * pixels.height())
        size /= 2;
    if (size == source.size())
        return createImageRefWithAppliedMask();
    // Locked only after the calls to createImageRefWithAppliedMask above: it takes the same
    // non-recursive mutex and would deadlock.
    QMutexLocker locker(&m_cacheMutex);
    // A full-size copy made already (drawn at full size before) serves as well.
    if (m_cachedMagic == contentIsDirtyMagicNumber() && !m_cachedMasked.isNull())
        return m_cachedMasked;
    if (m_cachedScaledMagic == contentIsDirtyMagicNumber() && m_cachedScaled.size() == size)
        return m_cachedScaled;
    // Only one reduced size is kept; asking for another step replaces it. The mask is scaled down
    // inside withMaskApplied.
    m_cachedScaled = withMaskApplied(source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), m_mask);
    m_cachedScaledMagic = contentIsDirtyMagicNumber();
    return m_cachedScaled;
}

QPainterPath ECImageObject::outlinePath() const
{
    QPainterPath path;
    if (!m_image.isNull())
        path.addRect(QRectF(QPointF(), scale()));
    return path;
}

void ECImageObject::drawPlain(QPainter* painter) const
{
    if (!painter)
        return;
    // The size the picture takes on the output, in the output's pixels.
    const QRectF frame(QPointF(), scale());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // For a rotated frame this is the bounding box, so the estimate errs towards more pixels: 100
    // x 100 turned by 45 degrees counts as about 141 x 141.
    const QRectF onOutput = painter->transform().mapRect(frame);
    // The cap keeps the values, and their product with 4 in the halving loop, within int at
    // extreme zoom.
    const QSize pixels(qCeil(std::min(onOutput.width() * ratio, 1e6)), qCeil(std::min(onOutput.height() * ratio, 1e6)));
    const QImage image = imageWithAppliedMaskForOutput(pixels);
    if (image.isNull())
        return;
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(QRectF(QPointF(), scale()), image);
    painter->restore();
}

QImage ECImageObject::createIconImage(const QSize& size) const
{
    // At least one pixel each way, so the icon image is never created empty.
    const QSize pixels = size.expandedTo(QSize(1, 1));
    const QImage image = imageWithAppliedMaskForOutput(pixels);
    if (image.isNull()) {
        // The kind's icon: a small landscape picture.
        QPainterPath picture;
        picture.addRoundedRect(QRectF(0, 0, 100, 80), 8, 8);
        QPainterPath hole;
        hole.addRect(QRectF(8, 8, 84, 64));
        QPainterPath hills;
        hills.moveTo(8, 72);
        hills.lineTo(35, 38);
        hills.lineTo(55, 60);
        hills.lineTo(68, 48);
        hills.lineTo(92, 72);
        hills.closeSubpath();
        QPainterPath sun;
        sun.addEllipse(QPointF(70, 26), 9, 9);
        // The hole is cut before hills and sun are added, otherwise it would remove them too.
        return ECObjectIconPainter::iconFromPath(picture.subtracted(hole).united(hills).united(sun), pixels);
    }
    QImage icon(pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, and the picture may not cover the whole icon.
    icon.fill(Qt::transparent);
    const QTransform fit = ECObjectIconPainter::fitTransform(QRectF(QPointF(), scale()), pixels);
    const QRectF target = fit.mapRect(QRectF(QPointF(), scale()));
    QPainter painter(&icon);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, image);
    painter.setPen(QPen(QColor(0, 0, 0, 140), 1));
    // Moved in by half the pen's width, the outline stays within the picture and is not cut off at
    // the icon's border.
    painter.drawRect(target.adjusted(0.5, 0.5, -0.5, -0.5));
    return icon;
}

QVariantList ECImageObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    int order = 800;
    for (const char* placeholder : { "EditImageMaskButtonPlaceholder", "VectorizeImageButtonPlaceholder",
                                     "EnhanceImageButtonPlaceholder", "SaveImageButtonPlaceholder" }) {
        const QString name = QString::fromLatin1(placeholder);
        list << valueDescription(QStringLiteral("ButtonValueEditor"), QStringLiteral("ECImageObject.") + name, order,
                                 {}, {}, { { ECValueDescriptionKeys::PlaceholderType, name } });
        // The buttons get 800, 790, 780 and 770 in the order listed.
        order -= 10;
    }
    return list;
}
