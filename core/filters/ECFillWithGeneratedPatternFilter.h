// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"

#include <QCborMap>
#include <QColor>
#include <QPainterPath>

class ECColorHandle;

// Fills the outline with a pattern drawn from geometry (so it stays vector): stripes,
// dots, checks or waves of the foreground colour over the background colour, repeating
// every `spacing` points, turned by `angle` degrees. The motif kind repeats a clipart path
// (`setPathRef`), fitted into each cell.
class ECFillWithGeneratedPatternFilter : public ECBaseFilter {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(int generatedPattern READ generatedPattern WRITE setGeneratedPattern)
    Q_PROPERTY(double spacing READ spacing WRITE setSpacing)
    Q_PROPERTY(double thickness READ thickness WRITE setThickness)
    Q_PROPERTY(double angle READ angle WRITE setAngle)
    Q_PROPERTY(ECColorHandle* foregroundColorHandle READ foregroundColorHandle)
    Q_PROPERTY(ECColorHandle* backgroundColorHandle READ backgroundColorHandle)
    Q_PROPERTY(QPainterPath pathRef READ pathRef WRITE setPathRef STORED false)

public:
    enum Kind { Stripes = 0, Dots = 1, Checks = 2, Waves = 3, Motif = 4 };

    explicit ECFillWithGeneratedPatternFilter(QObject* owner = nullptr);
    ~ECFillWithGeneratedPatternFilter() override;

    int generatedPattern() const { return m_kind; }
    void setGeneratedPattern(int kind); // 0..4
    double spacing() const { return m_spacing; }
    void setSpacing(double spacing); // period in points, 2..500
    double thickness() const { return m_thickness; }
    void setThickness(double thickness); // share of the period, 0.05..0.95
    double angle() const { return m_angle; }
    void setAngle(double degrees);
    ECColorHandle* foregroundColorHandle() const { return m_foreground; }
    ECColorHandle* backgroundColorHandle() const { return m_background; }
    QColor foregroundColor() const;
    void setForegroundColor(const QColor& color);
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor& color);

    // The motif's outline (any size; it is fitted into the cells). Undoable. Empty paths
    // are refused; a new filter starts with a star.
    QPainterPath pathRef() const { return m_motif; }
    Q_INVOKABLE void setPathRef(const QPainterPath& path);
    // Whether the clipart picker may set the motif: only the motif kind shows one.
    Q_INVOKABLE bool generatedPatternRespondsToSetPathRef() const { return m_kind == Motif; }

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    int m_kind = Stripes;
    double m_spacing = 12.0;
    double m_thickness = 0.5;
    double m_angle = 45.0;
    ECColorHandle* m_foreground;
    ECColorHandle* m_background;
    QPainterPath m_motif;
};
