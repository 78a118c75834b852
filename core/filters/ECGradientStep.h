// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QObject>

class ECColorHandle;
class ECGradient;

// One colour stop of a gradient: a position 0..1 and a colour handle.
class ECGradientStep : public QObject {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(double position READ position WRITE setPosition)
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle STORED false)
    Q_PROPERTY(QColor color READ color WRITE setColor STORED false)

public:
    explicit ECGradientStep(ECGradient* gradient = nullptr);
    ~ECGradientStep() override;

    ECGradient* gradient() const;
    double position() const { return m_position; }
    // Clamped to 0..1; undoable.
    void setPosition(double position);
    ECColorHandle* colorHandle() const { return m_colorHandle; }
    QColor color() const;
    // Sets the handle colour's components (undoable).
    void setColor(const QColor& color);

signals:
    void valueChanged(const QString& key);

private:
    double m_position = 0.0;
    ECColorHandle* m_colorHandle;
};
