// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborMap>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPainterPath>

class QPainter;
class QUndoStack;

// Posted (object: the brush) whenever a brush's pattern changes.
extern const QString ECPathBrushChangedNotificationName;

// A brush repeats its pattern along a path. The pattern is one unit: x from 0 to 1 runs
// along the path, y from −0.5 to 0.5 across it; both are scaled by the brush width, and the
// units are stretched slightly so a whole number of them fits any path length.
class ECPathBrush : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    explicit ECPathBrush(QObject* owner = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    // Presets (ECPathBrushPresets) mark their brushes; a brush of a document is neither.
    bool isUserPreset() const { return m_isUserPreset; }
    QString presetIdentifier() const { return m_presetIdentifier; }
    void setPresetIdentity(const QString& identifier, bool isUserPreset)
    {
        m_presetIdentifier = identifier;
        m_isUserPreset = isUserPreset;
    }

    // The filled pattern unit.
    virtual QPainterPath brushPattern() const = 0;
    QRectF brushPatternBounds() const;
    virtual ECPathBrush* copy(QObject* owner = nullptr) const = 0;
    virtual QCborMap archive() const = 0;
    virtual bool restoreFromArchive(const QCborMap& map) = 0;

    // The pattern laid along every subpath of path, as one filled shape.
    QPainterPath pathAlongPath(const QPainterPath& path, double width) const;
    void drawAlongPath(QPainter* painter, const QPainterPath& path, double width, const QColor& color) const;
    // The brush along a sample curve, fitted into maximumSize. Safe on any thread.
    QImage createThumbnailWithMaximumSize(const QSize& maximumSize) const;

    void postBrushChangedNotification();
    // The undo stack of the document the owning filter's object is in, or nullptr.
    QUndoStack* undoManager() const;

private:
    QString m_title;
    QString m_presetIdentifier;
    bool m_isUserPreset = false;
};
