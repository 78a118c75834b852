// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "platform/foundation/RectStrings.h"
#include "platform/foundation/UserDefaults.h"

QString MainWindow::positionsKeyForFileName(const QString& fileName) { return fileName + QStringLiteral("MainWindowRect"); }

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
    setGeometry(frame->toRect());
}

void MainWindow::savePositionsWithFileName(const QString& fileName) const
{
    if (fileName.isEmpty())
        return;
    UserDefaults::standard()->setValue(positionsKeyForFileName(fileName), stringFromRect(QRectF(geometry())));
}
