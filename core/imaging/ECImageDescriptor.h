// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

// An immutable image handed between the imaging tools and their sheets. It keeps its own
// copy, so the caller may change the image it came from afterwards.
class ECImageDescriptor {
public:
    explicit ECImageDescriptor(const QImage& image);

    bool isNull() const { return m_image.isNull(); }
    QSize size() const { return m_image.size(); }
    // The image itself (shared, read-only).
    const QImage& image() const { return m_image; }
    // A copy the caller owns.
    QImage createCGImageRef() const;
    // The image read as an 8-bit mask (grey level, white = 255) turned into an Alpha8 image
    // whose alpha is that level × maximumOpacity, or (255 − level) × maximumOpacity when
    // inverted.
    QImage createMaskImageWithMaximumOpacity(double maximumOpacity, bool invert) const;
    // The same conversion for any 8-bit grey image (used for partial updates).
    static QImage maskImageFromGrey(const QImage& grey, double maximumOpacity, bool invert);

private:
    QImage m_image;
};
