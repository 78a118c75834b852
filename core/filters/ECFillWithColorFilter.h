// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorHandleDelegate.h"

#include <QColor>

// Fills the outline with one colour from the artboard's colours.
class ECFillWithColorFilter : public ECBaseFilter, public ECColorHandleDelegate {
    Q_OBJECT
    Q_MOC_INCLUDE("core/model/ECColorHandle.h")
    Q_PROPERTY(ECColorHandle* colorHandle READ colorHandle)
    Q_PROPERTY(QColor color READ color WRITE setColor STORED false)

public:
    explicit ECFillWithColorFilter(QObject* owner = nullptr);
    ~ECFillWithColorFilter() override;

    ECColorHandle* colorHandle() const { return &m_colorHandle; }
    // The handle's colour as a platform colour; setting changes the handle's colour
    // components (undoable, shared with every user of that colour).
    QColor color() const;
    void setColor(const QColor& color);

    QVariantList propertyEditDictionaries() const override;
    void drawFill(QPainter* painter, const ECFilterRenderContext& context) const override;

    // Its handle tells it as its delegate: a signal connection per filter costs hundreds of
    // bytes, which an imported drawing of many paths pays hundreds of thousands of times.
    void colorInColorHandleDidChange(ECColorHandle* handle) override;

protected:
    void copyAdditionalDataFrom(const ECBaseFilter& source) override;

private:
    // Part of the filter (its child all the same): one allocation fewer for each of the
    // hundreds of thousands of paths a drawing may hold.
    mutable ECColorHandle m_colorHandle;
};
