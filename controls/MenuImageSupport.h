// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QProxyStyle>

class QAction;
class QMenu;

// Item states a QAction cannot show by itself: 0 off, 1 on, 2 mixed. On is a checked
// item; mixed is an unchecked item whose icon gets a dash beside it. The state is kept in
// the "menuItemState" property.
class MenuItemState {
public:
    static void setState(QAction* action, int state);
    static int state(const QAction* action);
};

// Menus whose item images are larger than the style's small icons (thumbnails, filter
// previews): rows grow to the image and the icon column widens, so the images show at
// their point size.
class MenuImageStyle : public QProxyStyle {
    Q_OBJECT
public:
    // The extent (points) of the images in the menu; the menu uses the shared style.
    static void setImageExtent(QMenu* menu, int extent);
    static int imageExtent(const QMenu* menu);

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;

private:
    MenuImageStyle();
    static MenuImageStyle* shared();
};
