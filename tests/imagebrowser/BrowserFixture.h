// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"

#include <QScrollArea>

#include <memory>

// Items from a pattern: 'I' image item, 'N' image item with a display name, 'G' group row,
// 'L' group row in the large font. Image items are named by their index in the list.
QList<ImageBrowserBaseItemPtr> makeBrowserItems(const QString& kinds);

// A browser as the widget of a frameless scroll area without visible scroll bars, so the
// viewport is exactly the given size.
struct BrowserInScrollArea {
    explicit BrowserInScrollArea(QSize viewportSize = QSize(400, 300), ImageBrowserView* browser = nullptr);
    std::unique_ptr<QScrollArea> area;
    ImageBrowserView* browser = nullptr;
    void scrollTo(int y);
};
