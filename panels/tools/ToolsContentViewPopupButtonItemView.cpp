// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/tools/ToolsContentViewPopupButtonItemView.h"

#include "core/support/ECAppearanceHelper.h"

#include <QMenu>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "platform/foundation/Selector.h"

// Draws a tool button with a small triangle and opens a menu on press. The press asks the target
// for a menu by method name, shows it and holds the pressed look until the menu hides. The button
// keeps only a guarded pointer to the open menu, and that pointer decides whether another press
// may open one.
ToolsContentViewPopupButtonItemView::ToolsContentViewPopupButtonItemView(ToolsContentView* toolsContentView,
                                                                         QWidget* parent)
    : ToolsContentViewButtonItemView(toolsContentView, parent)
{
}

ToolsContentViewPopupButtonItemView::~ToolsContentViewPopupButtonItemView()
{
    // The guarded pointer is null if the menu has already been deleted, so only a living one is
    // scheduled here.
    if (m_menu)
        m_menu->deleteLater();
}

QPolygonF ToolsContentViewPopupButtonItemView::popupTrianglePolygon(const QRectF& imageRect)
{
    const double maxX = imageRect.right();
    const double maxY = imageRect.bottom();
    // An image rectangle ending at 30, 30 gives corners 29, 26 and 34, 26 and 31.5, 30: a triangle
    // pointing down that overhangs the image's right edge by 4.
    return QPolygonF({ QPointF(maxX - 1, maxY - 4), QPointF(maxX + 4, maxY - 4), QPointF(maxX + 1.5, maxY) });
}

void ToolsContentViewPopupButtonItemView::teardown()
{
    if (m_menu) {
        // Disconnecting comes before closing, so that the close does not run the hide handler on
        // an item being torn down.
        m_menu->disconnect(this);
        m_menu->close();
        m_menu->deleteLater();
    }
    m_targetToAskForMenu = nullptr;
    m_actionToAskForMenu.clear();
    ToolsContentViewButtonItemView::teardown();
}

void ToolsContentViewPopupButtonItemView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawButton(&painter);
    QColor colour = ECAppearanceHelper::sharedAppearanceHelper()->invertedOpaqueBackgroundColor();
    colour.setAlphaF(drawsInActiveWindow() ? 0.5f : 0.2f);
    QPainterPath triangle;
    triangle.addPolygon(popupTrianglePolygon(rectForImage()));
    triangle.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(triangle, colour);
}

QMenu* ToolsContentViewPopupButtonItemView::askForMenu()
{
    QObject* target = m_targetToAskForMenu;
    if (!target || m_actionToAskForMenu.isEmpty())
        return nullptr;
    const QByteArray name = methodNameFromSelector(m_actionToAskForMenu).toLatin1();
    QMenu* menu = nullptr;
    // Only a direct call can bring back a return value. An unknown method or a mismatched
    // signature makes the call fail, which counts as no menu.
    const bool called = QMetaObject::invokeMethod(target, name.constData(), Qt::DirectConnection,
                                                  Q_RETURN_ARG(QMenu*, menu), Q_ARG(QObject*, this));
    return called ? menu : nullptr;
}

void ToolsContentViewPopupButtonItemView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    if (m_menu)
        return;
    setMouseIsDown(true, true);
    // Paints at once instead of waiting for the event loop, so the pressed look shows before the
    // menu is built.
    repaint();
    QMenu* menu = askForMenu();
    if (!menu) {
        setMouseIsDown(false, false);
        return;
    }
    m_menu = menu;
    QPointer<ToolsContentViewPopupButtonItemView> self(this);
    // The chosen action runs after the menu hid; the menu goes once it has.
    connect(menu, &QMenu::aboutToHide, menu, &QObject::deleteLater);
    // Clearing m_menu at hide time lets the next press open a new menu even though the old one is
    // deleted later.
    connect(menu, &QMenu::aboutToHide, this, [self] {
        if (!self)
            return;
        self->m_menu = nullptr;
        self->setMouseIsDown(false, false);
        self->updateMouseIsInsideNow();
    });
    // No item preselected: the menu opens at the centre of the item, not over an entry.
    menu->popup(mapToGlobal(rect().center()));
}

void ToolsContentViewPopupButtonItemView::mouseMoveEvent(QMouseEvent* event)
{
    if (!mouseIsDown())
        ToolsContentViewButtonItemView::mouseMoveEvent(event);
}

// The release is not passed to the base, so the pressed state lasts until the menu hides.
void ToolsContentViewPopupButtonItemView::mouseReleaseEvent(QMouseEvent*) { }
