// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QImage>
#include <QSet>

#include <memory>

// Shared helpers for the object tests: an owning pointer that tears a document down before
// deleting it, a count of fully opaque colours that tells a shaded picture from a flat one, an
// archive round trip, and an estimate of a path's filled area. roundTrip gives a null pointer when
// archiving yields no bytes, so its result needs a check before use.
struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

inline int distinctOpaqueColours(const QImage& image)
{
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) == 255)
                colours.insert(pixel);
        }
    }
    return int(colours.size());
}

// Archives the document and reads it back.
inline DocumentPtr roundTrip(const ECDocument* document)
{
    const QByteArray data = ECDocument::archiveDocument(document);
    return DocumentPtr(data.isEmpty() ? nullptr : ECDocument::unarchiveDocumentWithData(data));
}

inline double pathArea(const QPainterPath& path)
{
    // Sampled area of the filled region (respects the fill rule).
    const QRectF bounds = path.boundingRect();
    const int steps = 200;
    int inside = 0;
    for (int j = 0; j < steps; ++j) {
        for (int i = 0; i < steps; ++i) {
            // Tests the centre of each grid cell. With 10000 of the 40000 points inside a 100 by
            // 50 box, the result is 5000 * 10000 / 40000 = 1250.
            if (path.contains(QPointF(bounds.left() + (i + 0.5) * bounds.width() / steps,
                                      bounds.top() + (j + 0.5) * bounds.height() / steps)))
                ++inside;
        }
    }
    return bounds.width() * bounds.height() * inside / (steps * steps);
}
