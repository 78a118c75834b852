// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserBaseItemView.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"

#include <QFont>

// A header row of the image browser: an optional header gradient and the group title. It
// reacts to no mouse button.
class ImageBrowserGroupItemView : public ImageBrowserBaseItemView {
    Q_OBJECT
public:
    ImageBrowserGroupItemView(const ImageBrowserBaseItemPtr& item, ImageBrowserView* view);

    ImageBrowserGroupItemPtr groupItem() const { return qSharedPointerDynamicCast<ImageBrowserGroupItem>(item()); }
    QFont titleFont() const;
    QRectF titleRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
};
