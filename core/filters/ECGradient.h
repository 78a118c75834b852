// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/archive/ECArchivable.h"

#include <QCborMap>
#include <QGradient>
#include <QList>
#include <QObject>
#include <QPainter>
#include <QPointF>
#include <QRectF>

#include <cmath>

class ECGradientDelegate;
class ECGradientStep;
class QUndoStack;

// A gradient of colour steps. Kinds: 0 linear, 1 radial, 2 angular. Start and end points
// are in unit coordinates of the area it fills ((0,0) top left, (1,1) bottom right): the
// line of a linear gradient, centre and rim point of a radial one, centre and the
// direction of the first step of an angular one. A radial gradient may move its focal
// point (where the first step sits) away from the centre; linear and radial gradients pad,
// reflect or repeat beyond their ends.
class ECGradient : public QObject, public ECArchivable {
    Q_OBJECT
    Q_INTERFACES(ECArchivable)
    Q_MOC_INCLUDE("core/filters/ECGradientStep.h")
    Q_PROPERTY(int gradientType READ gradientType WRITE setGradientType)
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint)
    Q_PROPERTY(int spreadMethod READ spreadMethod WRITE setSpreadMethod STORED false)
    Q_PROPERTY(QPointF focalPoint READ focalPoint WRITE setFocalPoint STORED false)
    Q_PROPERTY(QPointF rawFocalPoint READ rawFocalPoint WRITE setRawFocalPoint STORED false)
    Q_PROPERTY(QList<ECGradientStep*> gradientSteps READ gradientSteps STORED false)

public:
    enum GradientType { Linear = 0, Radial = 1, Angular = 2 };
    enum SpreadMethod { SpreadPad = 0, SpreadReflect = 1, SpreadRepeat = 2 };

    // A new gradient has two steps: white at 0 and black at 1.
    explicit ECGradient(QObject* owner = nullptr);
    ~ECGradient() override;

    int gradientType() const { return m_type; }
    void setGradientType(int type); // clamped to 0..2; undoable
    QPointF startPoint() const { return m_start; }
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const { return m_end; }
    void setEndPoint(const QPointF& point);

    int spreadMethod() const { return m_spread; }
    void setSpreadMethod(int method); // clamped to 0..2; undoable
    // The focal point of a radial gradient; the start point (centre) unless moved.
    QPointF focalPoint() const;
    bool hasFocalPoint() const { return std::isfinite(m_focal.x()); }
    void setFocalPoint(const QPointF& point); // undoable
    void resetFocalPoint(); // back to following the centre; undoable
    // The stored focal point, NaN while it follows the centre (for undo).
    QPointF rawFocalPoint() const { return m_focal; }
    void setRawFocalPoint(const QPointF& point);

    // Steps in the order they were added (positions need not be sorted).
    QList<ECGradientStep*> gradientSteps() const { return m_steps; }
    // Adds a step in the middle of the widest gap, coloured as the gradient is there.
    // Undoable.
    ECGradientStep* addGradientStep();
    // Adds a step with the given position and colour. Undoable.
    ECGradientStep* addGradientStep(double position, const QColor& color);
    // Undoable; the step is kept alive by the undo step.
    void removeGradientStep(ECGradientStep* step);
    void removeAllGradientSteps();

    // The colour at a position, interpolated between the sorted steps.
    QColor colorAtPosition(double position) const;
    // The stops sorted by position (empty gradient: transparent).
    QGradientStops stops() const;
    // A brush gradient covering rect (unit points mapped into it).
    QBrush brushForRect(const QRectF& rect) const;
    // Fills rect with the gradient as a linear one at angle degrees (0 = left to right,
    // clockwise on screen), e.g. for a step strip.
    void drawInRect(const QRectF& rect, double withAngle, QPainter* context, bool isVector,
                    QPainter::CompositionMode withBlendMode = QPainter::CompositionMode_SourceOver) const;

    void addDelegate(ECGradientDelegate* delegate);
    void removeDelegate(ECGradientDelegate* delegate);

    // Deep copy of kind, points and steps.
    ECGradient* copy(QObject* owner = nullptr) const;
    void copyFrom(const ECGradient& other);
    // Steps as data: {"steps": [[position, r, g, b, a], …]}; the owner archives them with
    // its own data. Damaged data answers false and changes nothing.
    QCborMap stepsArchive() const;
    bool restoreStepsFromArchive(const QCborMap& map);

    // Spread and focal point, only when they differ from pad and the centre (so files
    // without them read and write as before). Damaged values answer false.
    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

    QUndoStack* undoManager() const;
    // Called by steps after a change.
    void stepDidChange(ECGradientStep* step, const QString& key);

signals:
    void valueChanged(const QString& key);

private:
    void attachStep(ECGradientStep* step, int index);
    void detachStep(ECGradientStep* step);
    void didChange(const QString& key);
    template <class T> void setWithUndo(const char* key, T& member, const T& value);

    int m_type = Linear;
    QPointF m_start { 0.0, 0.5 };
    QPointF m_end { 1.0, 0.5 };
    int m_spread = SpreadPad;
    QPointF m_focal { qQNaN(), qQNaN() };
    QList<ECGradientStep*> m_steps;
    QList<ECGradientDelegate*> m_delegates;
};
