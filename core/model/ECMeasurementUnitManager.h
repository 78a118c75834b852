// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/ECNumberFormatter.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>

class ECDocument;
class ECMeasurementUnitManagerDelegate;

// Converts between canvas points and the document's display unit for the property editors:
// positions (which may carry an origin), scales (sizes) and lengths; formats numbers with
// the unit's abbreviation. Follows the document's unit and tells its delegates.
class ECMeasurementUnitManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(int measurementUnit READ measurementUnit WRITE setMeasurementUnit)
    Q_PROPERTY(QPointF positionOrigin READ positionOrigin WRITE setPositionOrigin)

public:
    explicit ECMeasurementUnitManager(ECDocument* document);
    ~ECMeasurementUnitManager() override;
    // Stops following the document; safe to call more than once.
    void teardown();

    ECDocument* document() const;
    int measurementUnit() const;
    void setMeasurementUnit(int unit); // through the document, undoable

    // Canvas position of the unit's zero point (for example an artboard's corner).
    QPointF positionOrigin() const { return m_origin; }
    void setPositionOrigin(const QPointF& origin);

    QPointF convertPositionFromCanvasToMeasurementUnit(const QPointF& point) const;
    QPointF convertPositionToCanvasFromMeasurementUnit(const QPointF& point) const;
    QSizeF convertScaleFromCanvasToMeasurementUnit(const QSizeF& size) const;
    QSizeF convertScaleToCanvasFromMeasurementUnit(const QSizeF& size) const;
    double convertLengthFromCanvasToMeasurementUnit(double length) const;
    double convertLengthToCanvasFromMeasurementUnit(double length) const;

    ECNumberFormatter numberFormatterForMeasurementUnit() const;
    QString abbreviationForMeasurementUnit() const;

    static QString localizedNameForMeasurementUnit(int unit);
    static QList<int> allAvailableMeasurementUnitEnumsAsNumbers();

    void addDelegate(ECMeasurementUnitManagerDelegate* delegate);
    void removeDelegate(ECMeasurementUnitManagerDelegate* delegate);

signals:
    void valueChanged(const QString& key);

private:
    void documentUnitDidChange();

    QPointer<ECDocument> m_document;
    QMetaObject::Connection m_connection;
    QPointF m_origin;
    int m_fallbackUnit = 0;
    QList<ECMeasurementUnitManagerDelegate*> m_delegates;
};
