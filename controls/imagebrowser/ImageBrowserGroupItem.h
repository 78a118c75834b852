// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/imagebrowser/ImageBrowserBaseItem.h"

// A full-width header row of an ImageBrowserView.
class ImageBrowserGroupItem : public ImageBrowserBaseItem {
public:
    ImageBrowserGroupItem() = default;
    static QSharedPointer<ImageBrowserGroupItem> create() { return QSharedPointer<ImageBrowserGroupItem>::create(); }

    QString groupTitle() const;
    void setGroupTitle(const QString& title);
    bool drawsBackground() const;
    void setDrawsBackground(bool draws);
    bool useLargeFont() const;
    void setUseLargeFont(bool large);
    bool useBoldFont() const;
    void setUseBoldFont(bool bold);
    // As KTTextDrawingHelper: 0 left, 1 right, 2 centre, 3 justified, 4 natural.
    qint64 textAlignment() const;
    void setTextAlignment(qint64 alignment);

    // Row height: 26 with the large font, else 24.
    int rowHeight() const { return useLargeFont() ? 26 : 24; }

private:
    QString m_groupTitle;
    bool m_drawsBackground = true;
    bool m_useLargeFont = false;
    bool m_useBoldFont = false;
    qint64 m_textAlignment = 0;
};

using ImageBrowserGroupItemPtr = QSharedPointer<ImageBrowserGroupItem>;
