// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPixmap>

// A compositor's rendered image. A null result stands for "no image" (nothing to draw, the
// drawing barrier is down, or the size is unusable).
class ECCompositorImage {
public:
    ECCompositorImage() = default;
    explicit ECCompositorImage(QImage image)
        : m_image(std::move(image))
    {
    }

    bool isNull() const { return m_image.isNull(); }
    explicit operator bool() const { return !isNull(); }
    // The image (implicitly shared; the caller keeps it as long as it likes).
    QImage createCGImageRef() const { return m_image; }
    void teardown() { m_image = QImage(); }

private:
    QImage m_image;
};
