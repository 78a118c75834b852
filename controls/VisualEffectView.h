// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// Stands in for a blurred visual-effect material: Linux has no behind-window blur, so the
// material is painted as the appearance helper's colour for it, in the current look.
class VisualEffectView : public QWidget {
    Q_OBJECT
public:
    explicit VisualEffectView(QWidget* parent = nullptr);

    int material() const { return m_material; }
    void setMaterial(int material);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_material = 0;
};
