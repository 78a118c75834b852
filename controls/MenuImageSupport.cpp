// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/MenuImageSupport.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace {
// Gives menu actions a third, mixed state and lets menus show images larger than the style's small
// icons. For the states, the value and the action's undashed icon are kept as dynamic properties
// on the QAction, so each change starts again from the plain icon. For the images, the extent is
// kept as a property on the QMenu and one shared proxy style is installed, which reads the
// property back when it measures icons and rows.
const char* const kStateProperty = "menuItemState";
const char* const kPlainIconProperty = "menuItemPlainIcon";
const char* const kExtentProperty = "menuImageExtent";

QIcon iconWithDash(const QIcon& icon)
{
    // Two 16-point squares side by side, the dash on the left and the icon on the right. At ratio
    // 2 the pixmap holds 64 × 32 pixels but is still painted in points.
    const int side = 16;
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(side * 2, side) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(qApp ? qApp->palette().color(QPalette::Text) : QColor(Qt::black), 2.0, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(QPointF(3, side / 2.0), QPointF(side - 3, side / 2.0));
    if (!icon.isNull())
        icon.paint(&painter, QRect(side, 0, side, side));
    painter.end();
    return QIcon(pixmap);
}
} // namespace

void MenuItemState::setState(QAction* action, int state)
{
    if (!action)
        return;
    state = qBound(0, state, 2);
    // Saved once, before a dash is drawn: a second call with state 2 would otherwise put a dash
    // beside the dashed icon.
    if (!action->property(kPlainIconProperty).isValid())
        action->setProperty(kPlainIconProperty, QVariant::fromValue(action->icon()));
    const QIcon plain = action->property(kPlainIconProperty).value<QIcon>();
    action->setProperty(kStateProperty, state);
    action->setCheckable(state == 1);
    action->setChecked(state == 1);
    action->setIcon(state == 2 ? iconWithDash(plain) : plain);
}

int MenuItemState::state(const QAction* action) { return action ? action->property(kStateProperty).toInt() : 0; }

MenuImageStyle::MenuImageStyle()
    : QProxyStyle()
{
}

MenuImageStyle* MenuImageStyle::shared()
{
    // The application owns the style and deletes it on exit; the QPointer then turns null instead
    // of dangling.
    static QPointer<MenuImageStyle> style;
    if (!style) {
        style = new MenuImageStyle();
        style->setParent(qApp);
    }
    return style;
}

void MenuImageStyle::setImageExtent(QMenu* menu, int extent)
{
    if (!menu)
        return;
    menu->setProperty(kExtentProperty, extent);
    if (menu->style() != shared())
        menu->setStyle(shared());
}

int MenuImageStyle::imageExtent(const QMenu* menu) { return menu ? menu->property(kExtentProperty).toInt() : 0; }

int MenuImageStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // The extent can only enlarge the metric: with a base of 16, an extent of 40 gives 40 and an
    // extent of 10 gives 16.
    if (metric == PM_SmallIconSize) {
        if (const auto* menu = qobject_cast<const QMenu*>(widget)) {
            if (const int extent = imageExtent(menu); extent > 0)
                return qMax(extent, QProxyStyle::pixelMetric(metric, option, widget));
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize MenuImageStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                       const QWidget* widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type != CT_MenuItem)
        return result;
    const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
    // Another widget type casts to null and gives extent 0, which leaves the row alone. With
    // extent 40 and an icon whose actual size is 40 × 30, the row becomes at least 34 high.
    const int extent = imageExtent(qobject_cast<const QMenu*>(widget));
    // Not every style sizes the row by its icon: make room for the whole image.
    if (item && extent > 0 && !item->icon.isNull())
        result.setHeight(qMax(result.height(), item->icon.actualSize(QSize(extent, extent)).height() + 4));
    return result;
}
