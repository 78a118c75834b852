// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reference renderings kept in the repository: fixtures/render/<case>.emblara is a document,
// <case>.png what its first artboard looks like at scale 1 on its own background. A test
// compares a fresh composite of the document with the picture. Setting EMBLARA_WRITE_FIXTURES
// rewrites both from the test's own builder; look at every picture before committing it.

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>

#include <functional>
#include <limits>
#include <memory>

namespace ReferenceImages {

// Mean difference per channel (0–255) a composite may have from its reference: room for
// antialiasing that differs between rasterisers, far below what a wrong colour, a missing
// object or a shifted edge costs.
constexpr double tolerance = 0.25;

inline QString path(const QString& name, const char* suffix)
{
    return QStringLiteral(EMBLARA_FIXTURES_DIR "/render/") + name + QLatin1String(suffix);
}

struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

inline QImage compositeArtboard(ECObjectsContainer* container)
{
    ECCompositor compositor(container);
    QImage image = compositor
                       .compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true,
                                                                                    container->backgroundColor(), 1.0)
                       .createCGImageRef();
    compositor.teardown();
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The composite of the stored document's first artboard; a null image when it cannot be read.
inline QImage renderStoredDocument(const QString& name)
{
    DocumentPtr document(ECDocument::unarchiveDocumentFromPath(path(name, ".emblara")));
    if (!document || !document->primaryObjectsContainer())
        return {};
    return compositeArtboard(document->primaryObjectsContainer());
}

// Mean per-channel difference; infinity when the sizes differ.
inline double meanDifference(const QImage& a, const QImage& b)
{
    if (a.isNull() || a.size() != b.size())
        return std::numeric_limits<double>::infinity();
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int column = 0; column < x.width(); ++column)
            sum += std::abs(qRed(p[column]) - qRed(q[column])) + std::abs(qGreen(p[column]) - qGreen(q[column]))
                + std::abs(qBlue(p[column]) - qBlue(q[column])) + std::abs(qAlpha(p[column]) - qAlpha(q[column]));
    }
    return sum / (4.0 * x.width() * x.height());
}

// Writes the case's document and picture from builder when asked to; false on a write error.
inline bool writeIfAsked(const QString& name, const std::function<ECDocument*()>& builder)
{
    if (!qEnvironmentVariableIsSet("EMBLARA_WRITE_FIXTURES"))
        return true;
    DocumentPtr document(builder());
    QFile file(path(name, ".emblara"));
    if (!file.open(QIODevice::WriteOnly) || file.write(ECDocument::archiveDocument(document.get())) < 0)
        return false;
    file.close();
    return renderStoredDocument(name).save(path(name, ".png"));
}

// Why the case does not draw its stored picture; empty when it does. The stored document and
// the one the builder makes now must both composite to it (so the archive lost nothing). A
// failing composite is saved in the temporary folder to be looked at.
inline QString mismatch(const QString& name, const std::function<ECDocument*()>& builder)
{
    if (!writeIfAsked(name, builder))
        return QStringLiteral("could not write the reference of ") + name;
    const QImage reference(path(name, ".png"));
    if (reference.isNull())
        return QStringLiteral("no reference picture for ") + name;
    const QImage stored = renderStoredDocument(name);
    if (stored.isNull())
        return QStringLiteral("the stored document of %1 does not open").arg(name);
    DocumentPtr built(builder());
    const QImage fresh = compositeArtboard(built->primaryObjectsContainer());
    for (const auto& [image, what] : { std::pair { stored, "stored" }, std::pair { fresh, "built" } }) {
        const double difference = meanDifference(image, reference);
        if (difference >= tolerance) {
            image.save(QDir::temp().filePath(QStringLiteral("reference-%1-%2.png").arg(name, QLatin1String(what))));
            return QStringLiteral("the %1 document of %2 differs by %3").arg(QLatin1String(what), name).arg(difference);
        }
    }
    return {};
}

} // namespace ReferenceImages
