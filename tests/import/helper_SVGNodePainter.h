// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/import/ECSVGNode.h"

#include <QImage>
#include <QString>

// Draws a parsed drawing straight from its nodes, so that the parser can be compared with
// reference renderings independently of the object model.
QImage paintSVGDocument(const ECSVGDocument& document, const QSize& size);
// rsvg-convert's rendering of a file at the given size (null when the tool fails).
QImage renderWithRsvg(const QString& path, const QSize& size);
// The mean absolute difference per channel (0..255) of two images of one size, over
// premultiplied ARGB.
double meanDifference(const QImage& a, const QImage& b);
