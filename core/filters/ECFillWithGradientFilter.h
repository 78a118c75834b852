// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

#include <QPointF>

// Declares a fill filter that keeps no gradient values of its own but exposes those of one
// ECGradient as if they were its properties. These pass-through properties are marked STORED false
// because the gradient is where the values live, and the archive and copy overrides carry that
// object's data instead. drawFill reads the gradient at the time of drawing.
class ECGradient;

// Fills the outline with a linear, radial or angular gradient spanning the outline's
// bounds (the gradient's unit points map onto them).
class ECFillWithGradientFilter : public ECBaseFilter {
    Q_OBJECT
    Q_MOC_INCLUDE("core/filters/ECGradient.h")
    Q_PROPERTY(ECGradient* gradient READ gradient)
    Q_PROPERTY(int gradientType READ gradientType WRITE setGradientType STORED false)
    Q_PROPERTY(QPointF startPoint READ startPoint WRITE setStartPoint STORED false)
    Q_PROPERTY(QPointF endPoint READ endPoint WRITE setEndPoint STORED false)
    Q_PROPERTY(int spreadMethod READ spreadMethod WRITE setSpreadMethod STORED false)
    Q_PROPERTY(QPointF focalPoint READ focalPoint WRITE setFocalPoint STORED false)

public:
    explicit ECFillWithGradientFilter(QObject* owner = nullptr);
    ~ECFillWithGradientFilter() override;

    // The filter keeps ownership; callers may change the gradient through this pointer but must
    // not delete it.
    ECGradient* gradient() const { return m_gradient; }
    int gradientType() const;
    void setGradientType(int type);
    // The gradient's points (unit coordinates of the outline's bounds).
    QPointF startPoint() const;
    void setStartPoint(const QPointF& point);
    QPointF endPoint() const;
    void setEndPoint(const QPointF& point);
    int spreadMethod() const;
    void setSpreadMethod(int method);
    QPointF focalPoint() const;
    void setFocalPoint(const QPointF& point);

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    // Set in the constructor with the filter as QObject parent, so it is never null and lives as
    // long as the filter.
    ECGradient* m_gradient;
};
