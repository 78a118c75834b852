// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"

#include <QImage>
#include <QMutex>

/*
 * ECImageObject — a placed bitmap. The original image is kept as it was placed; the mask
 * is an 8-bit greyscale image of the original's size (white = visible, black = hidden);
 * the optional enhanced image (a denoised or upscaled version) replaces the original in
 * drawing, with the mask scaled to it.
 */
class ECImageObject : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(QImage imageRef READ imageRef WRITE setImageRef)
    Q_PROPERTY(QImage maskImageRef READ maskImageRef WRITE setMaskImageRef)
    Q_PROPERTY(QImage enhancedImageRef READ enhancedImageRef WRITE setEnhancedImageRef)

public:
    explicit ECImageObject(ECObjectsContainer* container = nullptr);

    QImage imageRef() const { return m_image; }
    void setImageRef(const QImage& image);
    // A newly placed image: sets the original, drops mask and enhancement and gives the
    // frame the image's proportions (its pixel size in points, longest side at most 500).
    void setImageRefFromPlatformImage(const QImage& image);

    QImage maskImageRef() const { return m_mask; }
    // Converted to 8-bit grey and scaled to the original's size; a null image removes it.
    void setMaskImageRef(const QImage& mask);
    QImage enhancedImageRef() const { return m_enhanced; }
    void setEnhancedImageRef(const QImage& image); // a null image removes it

    // The image that is drawn (enhanced, else original) with the mask as its alpha.
    QImage createImageRefWithAppliedMask() const;
    // The same, for drawing at about `pixels` on the output: a picture much larger than that
    // is scaled down first (in halves, so that zooming makes few copies), and the full-size
    // copy with its mask is never made.
    QImage imageWithAppliedMaskForOutput(const QSize& pixels) const;

    QPainterPath outlinePath() const override;
    void drawPlain(QPainter* painter) const override;
    QImage createIconImage(const QSize& size) const override;
    bool hasAnyContentToPreview() const override { return !m_image.isNull(); }
    QVariantList propertyEditDictionaries() const override;

private:
    QImage m_image;
    QImage m_mask;
    QImage m_enhanced;
    mutable QMutex m_cacheMutex;
    mutable QImage m_cachedMasked;
    mutable quint64 m_cachedMagic = 0;
    mutable QImage m_cachedScaled;
    mutable quint64 m_cachedScaledMagic = 0;
};
