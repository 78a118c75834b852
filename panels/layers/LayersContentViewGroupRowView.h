// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/layers/LayersContentViewBaseCollectionRowView.h"

// The row of a group: its members are listed one level deeper.
class LayersContentViewGroupRowView : public LayersContentViewBaseCollectionRowView {
    Q_OBJECT
public:
    using LayersContentViewBaseCollectionRowView::LayersContentViewBaseCollectionRowView;
    // Replaces the 18 that the base row returns. As a class constant it can also be read without a
    // row instance.
    static constexpr int BaseRowLevelInset = 0;
    int baseRowLevelInset() const override { return BaseRowLevelInset; }
    QRectF frameForContent(const QRectF& bounds) const override;
    QString title() const override;
    QString subtitle() const override;
    QList<QObject*> subObjects() const override;
    // Can differ from the group's stored flag while the panel forces groups open.
    bool isCollapsed() const override;
    void setIsCollapsed(bool collapsed) override;

protected:
    // Extends the redraw to nested members at every depth when the member list changes.
    void observedValueChanged(const QString& key) override;
};
