// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class ColorPickerColorCollectionView;
class ECColor;

// One swatch of a strip. It shows its own copy of the colour (nothing for an empty slot).
class ColorPickerColorCollectionViewColorCell : public QWidget {
    Q_OBJECT
public:
    ColorPickerColorCollectionViewColorCell(ECColor* color, ColorPickerColorCollectionView* andCollectionView,
                                            QWidget* parent = nullptr);
    ~ColorPickerColorCollectionViewColorCell() override;

    ECColor* color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    ColorPickerColorCollectionView* m_collectionView;
    ECColor* m_color = nullptr;
};
