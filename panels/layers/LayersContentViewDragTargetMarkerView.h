// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Shows where dragged layer rows will land: a line with a knob above or below a row
// (modes 0 and 1), or the whole row filled (mode 2, into a group or artboard).
class LayersContentViewDragTargetMarkerView : public QWidget {
    Q_OBJECT
public:
    LayersContentViewDragTargetMarkerView(const QRect& frame, int dropTargetMode, QWidget* parent);
    int dropTargetMode() const { return m_dropTargetMode; }
    void setDropTargetMode(int mode);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_dropTargetMode = 0;
};
