// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/layers/LayersContentViewBaseCollectionRowView.h"

class ECObjectsContainer;

// The row of an objects container (an artboard): a faint band, full-width separators and a
// menu to edit, duplicate and delete it.
class LayersContentViewObjectsContainerRowView : public LayersContentViewBaseCollectionRowView {
    Q_OBJECT
public:
    using LayersContentViewBaseCollectionRowView::LayersContentViewBaseCollectionRowView;
    ECObjectsContainer* objectsContainer() const;
    QString title() const override;
    QList<QObject*> subObjects() const override;
    bool isCollapsed() const override;
    void setIsCollapsed(bool collapsed) override;
    bool hasFullSeparatorsIrrespectiveOfLevel() const override { return true; }
    QFont titleFont() const override;
    QMenu* menuForContextMenu() override;

public slots:
    void editCanvas();
    void duplicateCanvas();
    void deleteCanvas();

protected:
    void drawUnselectedStandardBackground(QPainter& painter, const QRectF& bounds) override;
};
