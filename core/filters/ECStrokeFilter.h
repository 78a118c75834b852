// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorHandleDelegate.h"

#include <QColor>
#include <QPen>

#include <optional>

// Strokes the outline (centred on it) after the fill.
class ECStrokeFilter : public ECBaseFilter, public ECColorHandleDelegate, public ECColorSlotHolder {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle)
    Q_PROPERTY(QColor color READ color WRITE setColor STORED false)
    Q_PROPERTY(double width READ width WRITE setWidth)
    Q_PROPERTY(int lineJoin READ lineJoin WRITE setLineJoin)
    Q_PROPERTY(int lineCap READ lineCap WRITE setLineCap)
    Q_PROPERTY(double miterLimit READ miterLimit WRITE setMiterLimit)
    // [phase, length, length, …]; empty = solid. The stored form of lineDashDescriptor.
    Q_PROPERTY(QVariantList lineDash READ lineDash WRITE setLineDash)
    // An ECLineDashDescriptor, or an invalid QVariant for a solid line.
    Q_PROPERTY(
        QVariant lineDashDescriptor READ lineDashDescriptorVariant WRITE setLineDashDescriptorVariant STORED false)

public:
    enum LineJoin { JoinMiter = 0, JoinRound = 1, JoinBevel = 2 };
    enum LineCap { CapButt = 0, CapRound = 1, CapSquare = 2 };

    explicit ECStrokeFilter(QObject* owner = nullptr);
    ~ECStrokeFilter() override;

    ECColorHandle* colorHandle() const { return m_colorSlot.handle(); }
    QColor color() const;
    void setColor(const QColor& color);
    double width() const { return m_width; }
    void setWidth(double width); // 0..1000 points
    int lineJoin() const { return m_lineJoin; }
    void setLineJoin(int join);
    int lineCap() const { return m_lineCap; }
    void setLineCap(int cap);
    double miterLimit() const { return m_miterLimit; }
    void setMiterLimit(double limit); // 1..100
    QVariantList lineDash() const { return m_lineDash; }
    void setLineDash(const QVariantList& dash); // refused when malformed
    std::optional<ECLineDashDescriptor> lineDashDescriptor() const;
    void setLineDashDescriptor(const std::optional<ECLineDashDescriptor>& descriptor);
    QVariant lineDashDescriptorVariant() const;
    void setLineDashDescriptorVariant(const QVariant& descriptor);

    // The pen this filter strokes with.
    QPen pen() const;

    bool filterCanBeConvertedToPathObjectWithPlanesFromCompositor() const override;
    bool convertToPathObjectUsingCompositor(ECCompositor* compositor, QWidget* inDocumentCanvasView) override;

    QVariantList propertyEditDictionaries() const override;
    void drawAfterFill(QPainter* painter, const ECFilterRenderContext& context) const override;
    QRectF drawingBounds(const QRectF& outlineBounds, const ECFilterRenderContext& context) const override;

    // Its handle tells it as its delegate: a signal connection per filter costs hundreds of
    // bytes, which an imported drawing of many paths pays hundreds of thousands of times.
    void colorInColorHandleDidChange(ECColorHandle* handle) override;
    void appendColorSlots(QList<ECColorSlot*>* into) const override { into->append(&m_colorSlot); }
    ECColorSlot* colorSlotOfProperty(const QString& name) const override
    {
        return name == QLatin1String("colorHandle") ? &m_colorSlot : nullptr;
    }

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    // The handle is made when something asks for it: drawing, reading and saving need only
    // the slot, and a handle per filter would cost a drawing of many paths a QObject each.
    mutable ECColorSlot m_colorSlot;
    double m_width = 2.0;
    int m_lineJoin = JoinMiter;
    int m_lineCap = CapButt;
    double m_miterLimit = 10.0;
    QVariantList m_lineDash;
};
