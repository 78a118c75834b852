// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserBaseItem.h"

#include <QImage>

// One image cell of an ImageBrowserView. The image arrives lazily from the browser's delegate;
// a null image means it is still missing.
class ImageBrowserItem : public ImageBrowserBaseItem {
public:
    ImageBrowserItem() = default;
    static QSharedPointer<ImageBrowserItem> create() { return QSharedPointer<ImageBrowserItem>::create(); }

    QImage imageRef() const;
    // A null image clears it.
    void setImageRef(const QImage& image);
    bool hasImage() const;

    // Shown as a badge under the image when set before the cell is made.
    QString displayName() const;
    void setDisplayName(const QString& name);

private:
    QImage m_image;
    QString m_displayName;
};

using ImageBrowserItemPtr = QSharedPointer<ImageBrowserItem>;
