// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPoint>
#include <QString>

// One rendered layer of a layered export: its name, its pixels and where its top-left corner
// sits on the canvas.
struct ECExportLayer {
    QString name;
    QImage image;
    QPoint position;
    bool visible = true;
};
