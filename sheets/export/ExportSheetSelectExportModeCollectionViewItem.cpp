// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetSelectExportModeCollectionViewItem.h"

#include "core/export/ECExportController.h"
#include "core/model/ECDocument.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/toolkit/WindowState.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
// Both in device-independent pixels. The text column starts at 14 + 56 + 14 = 84.
constexpr int ImageSize = 56;
constexpr int Padding = 14;
}

ExportSheetSelectExportModeCollectionViewItemBackgroundView::
    ExportSheetSelectExportModeCollectionViewItemBackgroundView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ExportSheetSelectExportModeCollectionViewItemBackgroundView"));
    setAttribute(Qt::WA_Hover);
}

void ExportSheetSelectExportModeCollectionViewItemBackgroundView::setMouseIsInside(bool inside)
{
    // Enter and show may both report the same state; only a real change costs a repaint.
    if (m_mouseIsInside == inside)
        return;
    m_mouseIsInside = inside;
    update();
}

void ExportSheetSelectExportModeCollectionViewItemBackgroundView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setMouseIsInside(true);
}

void ExportSheetSelectExportModeCollectionViewItemBackgroundView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    setMouseIsInside(false);
}

void ExportSheetSelectExportModeCollectionViewItemBackgroundView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A view shown under a resting mouse gets no enter event.
    setMouseIsInside(underMouse());
}

bool ExportSheetSelectExportModeCollectionViewItemBackgroundView::event(QEvent* event)
{
    // The fill colours depend on whether the window is active, so a change needs a repaint. The
    // event still goes on to QWidget.
    if (isWindowActiveStateChange(event))
        update();
    return QWidget::event(event);
}

void ExportSheetSelectExportModeCollectionViewItemBackgroundView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool active = isWindowActive(this);
    const ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), CornerRadius, CornerRadius);
    painter.fillPath(path,
                     m_mouseIsInside ? helper->emphasizedHoveredBackgroundColor(active)
                                     : helper->emphasizedBackgroundColor(active));
    // The keyboard's place among the modes.
    if (parentWidget() && parentWidget()->hasFocus()) {
        // The pen is 2 wide and centred on its path, so insetting the rectangle by 1 keeps the
        // ring's outer edge on the widget's edge. The radius shrinks by the same 1, from 10 to 9,
        // to stay parallel to the fill.
        QPen ring(palette().color(QPalette::Highlight), 2);
        painter.setPen(ring);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), CornerRadius - 1, CornerRadius - 1);
    }
}

ExportSheetSelectExportModeCollectionViewItem::ExportSheetSelectExportModeCollectionViewItem(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(identifier());
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // Keeps receiving the mouse, unlike the labels, because it needs enter and leave events to
    // light up. It handles no clicks, so QWidget ignores them and they travel up to this item.
    m_backgroundView = new ExportSheetSelectExportModeCollectionViewItemBackgroundView(this);
    m_modeImageView = new QLabel(this);
    m_modeImageView->setAlignment(Qt::AlignCenter);
    m_modeLabel = new QLabel(this);
    QFont nameFont = m_modeLabel->font();
    nameFont.setBold(true);
    nameFont.setPointSizeF(nameFont.pointSizeF() * 1.15);
    m_modeLabel->setFont(nameFont);
    m_modeExplanationLabel = new QLabel(this);
    m_modeExplanationLabel->setWordWrap(true);
    m_modeExplanationLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The labels lie over the background. If they took the mouse, moving onto the text would count
    // as leaving the background and the highlight would go out.
    for (QLabel* label : { m_modeImageView, m_modeLabel, m_modeExplanationLabel })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Binds the item to a mode: until this runs, m_mode is -1, and that is what chosen() would carry.
// The accessible texts are read back from the labels, so they match what is shown.
void ExportSheetSelectExportModeCollectionViewItem::configureWithMode(int mode)
{
    m_mode = mode;
    m_modeLabel->setText(ECExportController::localizedModeName(mode));
    m_modeExplanationLabel->setText(ECExportController::localizedModeExplanation(mode));
    const QImage image = ECExportController::platformImageForMode(mode);
    if (!image.isNull()) {
        const qreal ratio = devicePixelRatioF();
        // Scaled to physical pixels and then tagged with the ratio, so it stays sharp yet takes up
        // the logical size. At ratio 2 a 200x100 image becomes 112x56 pixels and shows as 56x28.
        QPixmap pixmap = QPixmap::fromImage(
            image.scaled(QSize(ImageSize, ImageSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_modeImageView->setPixmap(pixmap);
    }
    setAccessibleName(m_modeLabel->text());
    setAccessibleDescription(m_modeExplanationLabel->text());
}

QSize ExportSheetSelectExportModeCollectionViewItem::sizeHint() const { return QSize(290, 96); }

// Places the children by hand, as there is no layout. At the hinted 290x96 the image sits at y =
// (96 - 56) / 2 = 20 and the text is 290 - 84 - 14 = 192 wide.
void ExportSheetSelectExportModeCollectionViewItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_backgroundView->setGeometry(rect());
    // Keeps the background behind the labels, which would otherwise be painted over.
    m_backgroundView->lower();
    m_modeImageView->setGeometry(Padding, (height() - ImageSize) / 2, ImageSize, ImageSize);
    const int textX = Padding + ImageSize + Padding;
    const int textWidth = qMax(0, width() - textX - Padding);
    const int nameHeight = m_modeLabel->sizeHint().height();
    const int explanationHeight = m_modeExplanationLabel->heightForWidth(textWidth);
    // Centres name, gap of 4 and explanation as one block, but never starts above 7. With a name
    // 20 high and an explanation 32 high in 96, top is (96 - 20 - 4 - 32) / 2 = 20. An explanation
    // 100 high would give -14, so top becomes 7 and the explanation is cut to 96 - 7 - 20 - 4 =
    // 65.
    const int top = qMax(Padding / 2, (height() - nameHeight - 4 - explanationHeight) / 2);
    m_modeLabel->setGeometry(textX, top, textWidth, nameHeight);
    m_modeExplanationLabel->setGeometry(textX, top + nameHeight + 4, textWidth,
                                        qMax(0, qMin(explanationHeight, height() - top - nameHeight - 4)));
}

void ExportSheetSelectExportModeCollectionViewItem::mouseReleaseEvent(QMouseEvent* event)
{
    // The widget pressed keeps the mouse until release, so a release can arrive from outside.
    // Dragging off the item before letting go therefore chooses nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        emit chosen(m_mode);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ExportSheetSelectExportModeCollectionViewItem::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        emit chosen(m_mode);
        // Returning without calling QWidget leaves the key accepted, so Enter does not also reach
        // a parent that would act on it.
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        // The arrows follow the tab order, not the positions on screen: right and down go forward,
        // left and up go back.
        focusNextChild();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        focusPreviousChild();
        return;
    default:
        // QWidget ignores keys it has no use for, which lets parents handle them.
        QWidget::keyPressEvent(event);
    }
}

void ExportSheetSelectExportModeCollectionViewItem::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // The focus ring is drawn by the background view, a separate widget, so it has to be told to
    // repaint when this item's focus changes.
    m_backgroundView->update();
}

void ExportSheetSelectExportModeCollectionViewItem::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    m_backgroundView->update();
}
