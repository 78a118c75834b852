// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/import/ECSVGNode.h"

#include <QByteArray>
#include <QString>

// Reads SVG markup into an ECSVGDocument. Hostile input is bounded: the size of the
// markup, the number and depth of elements, entity expansion, the nodes that `use`
// references may create and the pixels of embedded images all have limits; an input
// that crosses one fails with a reason instead of growing without end. Nothing is
// fetched from the network, and images are read only from the file's own folder.
class ECSVGParser {
public:
    static constexpr qint64 maximumInputBytes = 64 * 1024 * 1024;
    static constexpr int maximumElementCount = 200000;
    static constexpr int maximumNestingDepth = 256;
    static constexpr int maximumNodeCount = 250000;
    static constexpr double maximumSideLength = 1000000;
    static constexpr qint64 maximumImagePixels = 64 * 1024 * 1024;
    // Characters that all entity uses of one file may expand to together.
    static constexpr qint64 maximumEntityExpansion = 1000000;
    // What an import may produce beyond the file's own elements: the points of all marker
    // copies together, and the separately styled parts of one text (each becomes an object).
    static constexpr qint64 maximumMarkerPoints = 1000000;
    static constexpr int maximumTextRuns = 1000;

    // `baseDirectory` is the folder of the file the data came from (empty: no files may be
    // read).
    explicit ECSVGParser(const QString& baseDirectory = {});
    // For an SVG placed as an image in another: files are read only below `rootDirectory`
    // (the outermost drawing's folder), and placements nest only so deep.
    ECSVGParser(const QString& baseDirectory, const QString& rootDirectory, int imageDepth);

    // nullopt on failure; `errorReason()` tells why.
    std::optional<ECSVGDocument> parse(const QByteArray& data);
    QString errorReason() const { return m_errorReason; }
    // Things skipped on the way (unsupported elements, broken references), for the log.
    QStringList warnings() const { return m_warnings; }
    // What was left out to keep the result within the limits above, for the user.
    QStringList leftOut() const { return m_leftOut; }

private:
    QString m_baseDirectory;
    QString m_rootDirectory;
    int m_imageDepth = 0;
    QString m_errorReason;
    QStringList m_leftOut;
    QStringList m_warnings;
};
