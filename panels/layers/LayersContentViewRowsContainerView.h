// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class LayersContentView;

// The scrolled widget that holds the visible rows; a click into empty space clears the selection.
class LayersContentViewRowsContainerView : public QWidget {
    Q_OBJECT
public:
    LayersContentViewRowsContainerView(const QRect& frame, LayersContentView* layersContentView);
    LayersContentView* layersContentView() const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // Layer rows dragged within the panel; everything else is refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<LayersContentView> m_layersContentView;
};
