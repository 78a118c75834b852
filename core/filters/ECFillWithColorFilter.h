// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorHandleDelegate.h"

#include <QColor>

// Fills the outline with one colour from the artboard's colours.
class ECFillWithColorFilter : public ECBaseFilter, public ECColorHandleDelegate, public ECColorSlotHolder {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle)
    Q_PROPERTY(QColor color READ color WRITE setColor STORED false)

public:
    explicit ECFillWithColorFilter(QObject* owner = nullptr);
    ~ECFillWithColorFilter() override;

    ECColorHandle* colorHandle() const { return m_colorSlot.handle(); }
    // The handle's colour as a platform colour; setting changes the handle's colour
    // components (undoable, shared with every user of that colour).
    QColor color() const;
    void setColor(const QColor& color);

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;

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
};
