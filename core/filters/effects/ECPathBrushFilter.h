// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "platform/foundation/NotificationCenter.h"

#include <QColor>

class ECPathBrush;

// Strokes the outline with a path brush: its pattern repeated along every subpath.
class ECPathBrushFilter : public ECBaseFilter {
    Q_OBJECT
    Q_MOC_INCLUDE("core/filters/effects/ECPathBrush.h")
    Q_PROPERTY(ECPathBrush* brush READ brush STORED false)
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(QColor color READ color WRITE setColor)

public:
    explicit ECPathBrushFilter(QObject* owner = nullptr);
    ~ECPathBrushFilter() override;

    ECPathBrush* brush() const { return m_brush; }
    // Keeps a copy of brush; undoable, the replaced brush lives on in the undo step.
    void setBrush(const ECPathBrush* brush);
    // Puts brush (taken over) in place of the current one and hands that back unowned.
    ECPathBrush* exchangeBrush(ECPathBrush* brush);
    double width() const { return m_width; }
    void setWidth(double width); // 0..1000 points
    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    QVariantList propertyEditDictionaries() const override;
    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override;
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;

    void archiveAdditionalData(QCborMap& map) const override;
    bool unarchiveAdditionalData(const QCborMap& map) override;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    void observeBrush();

    ECPathBrush* m_brush = nullptr;
    NotificationCenter::Token m_brushObservation;
    double m_width = 12.0;
    QColor m_color = QColor(0, 0, 0);
};
