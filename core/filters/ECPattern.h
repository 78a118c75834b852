// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QMutex>
#include <QString>
#include <QUrl>

#include <memory>

// An image pattern: one tile repeated over the area it fills. Presets are drawn by the
// core; imported patterns come from image files. Patterns are immutable and shared.
class ECPattern {
public:
    // initWithPatternImageURL: — nullptr when the file cannot be read as an image.
    static std::shared_ptr<ECPattern> patternWithImageURL(const QUrl& url);
    // A pattern from a tile (imported data); nullptr for a null or huge image.
    static std::shared_ptr<ECPattern> patternWithImage(const QImage& tile, const QString& identifier = {});
    static QList<std::shared_ptr<ECPattern>> allPatternPresets();
    // The preset with this identifier, or nullptr.
    static std::shared_ptr<ECPattern> presetWithIdentifier(const QString& identifier);

    QString identifier() const { return m_identifier; }
    bool isPreset() const { return m_isPreset; }
    QImage tile() const { return m_tile; }
    // The tile repeated over a 2 × 2 area, scaled to 64 × 64 (thread-safe, cached).
    QImage thumbnail() const;

    ECPattern(QImage tile, QString identifier, bool isPreset);

private:
    QImage m_tile;
    QString m_identifier;
    bool m_isPreset;
    mutable QMutex m_mutex;
    mutable QImage m_thumbnail;
};
