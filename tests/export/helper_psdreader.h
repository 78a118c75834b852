// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

struct PSDLayerRecord {
    QRect bounds;
    int channels = 0;
    bool visible = true;
    QString pascalName;
    QString unicodeName;
    // Straight ARGB pixels of the layer's rectangle (null for a layer without pixels).
    QImage pixels;
};

struct PSDSummary {
    bool valid = false;
    QSize size;
    int channels = 0;
    int layerCount = 0;
    QList<PSDLayerRecord> layers;
};

// A small independent reader of the header, the layer records and the layers' pixels.
PSDSummary readPSD(const QByteArray& data);
