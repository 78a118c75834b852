// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "platform/foundation/RectStrings.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QScreen>

QString MainWindow::positionsKeyForFileName(const QString& fileName)
{
    return fileName + QStringLiteral("MainWindowRect");
}

void MainWindow::restorePositionsWithFileName(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const QString stored = UserDefaults::standard()->stringValue(positionsKeyForFileName(fileName));
    if (stored.isEmpty())
        return;
    // Malformed text or an empty frame would give a window of no size: keep the current one.
    const std::optional<QRectF> frame = rectFromString(stored);
    if (!frame || frame->width() < 1 || frame->height() < 1)
        return;
    // A frame on a screen that is gone (or barely on one) would leave the window out of
    // reach: it is placed as a new document's window instead.
    const QRect placed = frame->toRect();
    bool reachable = false;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect shared = placed & screen->geometry();
        reachable = reachable || (shared.width() >= 100 && shared.height() >= 100);
    }
    if (!reachable)
        return;
    setGeometry(placed);
}

void MainWindow::savePositionsWithFileName(const QString& fileName) const
{
    if (fileName.isEmpty())
        return;
    UserDefaults::standard()->setValue(positionsKeyForFileName(fileName), stringFromRect(QRectF(geometry())));
}
