// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/ColorWell.h"

#include <QColorDialog>
#include <QPainter>
#include <QPainterPath>

namespace {
// Lets one swatch button at a time edit its colour, through installed popover functions or else a
// shared colour dialog. The active well is kept in a static guarded pointer that all wells
// consult. Activating a well first deactivates the previous one, then records itself and opens the
// editor. The dialog's changes go to whichever well is active, through setColor, which repaints
// and emits colorChanged.
QPointer<QColorDialog>& sharedDialog()
{
    static QPointer<QColorDialog> dialog;
    return dialog;
}

QPointer<ColorWell>& currentWell()
{
    static QPointer<ColorWell> well;
    return well;
}

// Both are empty until setPopover is called. The presence of open alone decides between popover
// and dialog.
struct PopoverFunctions {
    ColorWell::PopoverFunction open;
    ColorWell::PopoverFunction close;
};

PopoverFunctions& popoverFunctions()
{
    static PopoverFunctions functions;
    return functions;
}
}

void ColorWell::setPopover(PopoverFunction open, PopoverFunction close)
{
    popoverFunctions() = { std::move(open), std::move(close) };
}

bool ColorWell::hasPopover() { return bool(popoverFunctions().open); }

ColorWell::ColorWell(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    connect(this, &QAbstractButton::clicked, this, &ColorWell::wasClicked);
}

ColorWell::~ColorWell()
{
    if (currentWell() == this) {
        // Cleared before close runs, so a callback that calls deactivate on this well returns at
        // once.
        currentWell() = nullptr;
        if (const PopoverFunction& close = popoverFunctions().close)
            close(this);
    }
}

void ColorWell::setColor(const QColor& color)
{
    // An unchanged colour emits nothing, so an editor and a well that update each other come to
    // rest.
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(m_color);
}

QColorDialog* ColorWell::sharedColorDialog()
{
    QPointer<QColorDialog>& dialog = sharedDialog();
    // Created on first need, and again if the dialog has been deleted meanwhile.
    if (!dialog) {
        dialog = new QColorDialog;
        dialog->setObjectName(QStringLiteral("SharedColorDialog"));
        // Closing only hides the dialog, so its connections survive until the next activation.
        dialog->setAttribute(Qt::WA_DeleteOnClose, false);
        dialog->setOptions(QColorDialog::DontUseNativeDialog | QColorDialog::NoButtons
                           | QColorDialog::ShowAlphaChannel);
        dialog->setModal(false);
        // Connected once per dialog; the active well is looked up when the signal arrives, so
        // switching wells needs no reconnecting.
        QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [](const QColor& color) {
            if (ColorWell* well = currentWell())
                well->setColor(color);
        });
        QObject::connect(dialog, &QDialog::finished, dialog, [] {
            if (ColorWell* well = currentWell())
                well->deactivate();
        });
    }
    return dialog;
}

ColorWell* ColorWell::activeWell() { return currentWell(); }

void ColorWell::activate()
{
    ColorWell* previous = currentWell();
    if (previous == this)
        return;
    // Going from well A to well B therefore calls close for A before open for B.
    if (previous)
        previous->deactivate();
    if (const PopoverFunction& open = popoverFunctions().open) {
        // Set before open runs, so the popover code already sees this well as active.
        currentWell() = this;
        update();
        open(this);
        return;
    }
    QColorDialog* dialog = sharedColorDialog();
    // Set before this well is active, so the dialog's echo does not come back to it.
    dialog->setCurrentColor(m_color);
    currentWell() = this;
    update();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}

void ColorWell::deactivate()
{
    if (currentWell() != this)
        return;
    // Clearing comes first: a popover that reports its own closing by calling deactivate again
    // finds the well inactive, and close is not called twice.
    currentWell() = nullptr;
    update();
    if (const PopoverFunction& close = popoverFunctions().close)
        close(this);
}

void ColorWell::wasClicked()
{
    if (isActive())
        deactivate();
    else
        activate();
}

QSize ColorWell::sizeHint() const { return QSize(44, 22); }

void ColorWell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset centres a one-pixel border on whole pixels. At the hinted 44 by 22 the
    // outer frame is 43 by 21 and the swatch 37 by 15.
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(outer, 4, 4);
    painter.fillPath(frame, palette().button());
    const QRectF swatch = outer.adjusted(3, 3, -3, -3);
    QPainterPath swatchPath;
    swatchPath.addRoundedRect(swatch, 2, 2);
    painter.save();
    painter.setClipPath(swatchPath);
    // A checkerboard shows through translucent colours. A swatch 37 wide takes ten columns of 4,
    // and the clip trims the overhang of the last.
    if (m_color.alpha() < 255) {
        const int cell = 4;
        painter.fillRect(swatch, Qt::white);
        for (int y = 0; y * cell < swatch.height(); ++y)
            for (int x = 0; x * cell < swatch.width(); ++x)
                if ((x + y) % 2)
                    painter.fillRect(QRectF(swatch.x() + x * cell, swatch.y() + y * cell, cell, cell),
                                     QColor(204, 204, 204));
    }
    painter.fillRect(swatch, m_color);
    // Lifts the clip, which would otherwise cut off the border around the swatch.
    painter.restore();
    const QColor border = isActive() ? palette().highlight().color() : palette().mid().color();
    painter.setPen(QPen(border, isActive() ? 2 : 1));
    painter.drawPath(frame);
    if (!isEnabled())
        painter.fillPath(frame, QColor(128, 128, 128, 100));
}
