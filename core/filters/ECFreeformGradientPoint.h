// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>

class ECFreeformGradient;

// One colour point of a freeform gradient geometry (a sub-geometry): a position in unit
// coordinates of the filled area, a colour and a spread (how far its colour reaches, 0..1).
class ECFreeformGradientPoint : public QObject {
    Q_OBJECT
    Q_PROPERTY(QPointF position READ position WRITE setPosition)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(double spread READ spread WRITE setSpread)
    Q_PROPERTY(QString title READ title STORED false)
    Q_PROPERTY(QImage iconPlatformImage READ iconPlatformImage STORED false)

public:
    explicit ECFreeformGradientPoint(QObject* owner = nullptr);
    ~ECFreeformGradientPoint() override;

    QPointF position() const { return m_position; }
    void setPosition(const QPointF& position); // non-finite refused; undoable
    QColor color() const { return m_color; }
    void setColor(const QColor& color); // undoable
    double spread() const { return m_spread; }
    void setSpread(double spread); // clamped to 0.05..1; undoable
    // "Point N" by its place in its geometry.
    QString title() const;
    QImage iconPlatformImage() const;

signals:
    void valueChanged(const QString& key);

private:
    template <class T> void setWithUndo(const char* key, T& member, const T& value);

    QPointF m_position { 0.5, 0.5 };
    QColor m_color { Qt::white };
    double m_spread = 0.5;
};
