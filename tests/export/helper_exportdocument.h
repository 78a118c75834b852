// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>

#include <memory>

class ECDocument;

struct ExportDocumentDeleter {
    void operator()(ECDocument* document) const;
};
using ExportDocumentPtr = std::unique_ptr<ECDocument, ExportDocumentDeleter>;

// Two artboards. The primary (120 × 80 pt, background kPrimaryBackground) holds a red square
// labelled "A" at kLabelledSpot, a green square labelled "B" at kOtherLabelSpot, a blue
// background object at kBackgroundObjectSpot and a black text "Emblara" at the bottom.
// The second (100 × 100 pt, kSecondBackground) holds an orange square at kLabelledSpot.
ExportDocumentPtr makeExportDocument();

inline const QColor kPrimaryBackground(250, 240, 200);
inline const QColor kSecondBackground(200, 220, 250);
inline const QColor kCustomBackground(120, 40, 160);
inline const QColor kRed(220, 20, 30);
inline const QColor kGreen(20, 170, 40);
inline const QColor kBlue(30, 40, 220);
inline const QColor kOrange(250, 140, 20);
inline const QPointF kLabelledSpot(20, 20); // centre of the red square (points)
inline const QPointF kOtherLabelSpot(60, 20); // centre of the green square
inline const QPointF kBackgroundObjectSpot(100, 20); // centre of the blue background object
inline const QPointF kEmptySpot(60, 50); // nothing drawn here

// The pixel at a point of an artboard in an image of the artboard scaled to the image size.
QColor pixelAtPoint(const QImage& image, const QPointF& point, const QSizeF& artboardSize);
