// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

class ColorPickerColorChooserView;

// The hue and saturation wheel: hue 0 at the right, 0.25 at the top, 0.5 at the left;
// saturation grows from the centre to the rim. The wheel image depends only on the value,
// the scale and the size, and is cached on those.
class ColorPickerColorChooserColorWheelView : public QWidget {
    Q_OBJECT
public:
    ColorPickerColorChooserColorWheelView(ColorPickerColorChooserView* colorChooserView, QWidget* parent = nullptr);
    ~ColorPickerColorChooserColorWheelView() override;

    void setH(float h, float andS, float andV, float andA);

    // The square the wheel takes in this view (top-left coordinates).
    QRectF rectForColorWheel() const;
    // Picks hue and saturation at a point of this view, as a click there would. Without
    // Ctrl, saturations under 0.05 snap to grey.
    void setColorFromPoint(const QPointF& point, Qt::KeyboardModifiers withModifiers);

    // The premultiplied wheel image for a size in points at a scale; pixels on and outside
    // the circle are transparent.
    static QImage colorWheelImageForSize(const QSizeF& size, double andContentsScaleFactor, float v);
    // The image the last paint used (null before the first paint).
    const QImage& cachedColorWheelImage() const { return m_colorWheelImage; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    ColorPickerColorChooserView* m_colorChooserView;
    QImage m_colorWheelImage;
    float m_vOfColorWheelImage = -1;
    double m_contentsScaleOfColorWheelImage = 0;
    double m_widthOfColorWheelImage = 0;
    double m_heightOfColorWheelImage = 0;
    float m_currentH = 0, m_currentS = 0, m_currentV = 0;
    bool m_mouseIsDown = false;
};
