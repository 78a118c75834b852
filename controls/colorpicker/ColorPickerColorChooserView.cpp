// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/colorpicker/ColorPickerColorChooserView.h"

#include "controls/colorpicker/ColorPickerColorChooserColorSliderView.h"
#include "controls/colorpicker/ColorPickerColorChooserColorWheelView.h"
#include "controls/colorpicker/ColorPickerView.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/KTColorHelper.h"
#include "platform/foundation/StringTables.h"

#include <QConicalGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QToolButton>

#include <cmath>

namespace {
// A pipette drawn as a template image (its alpha is the shape).
QImage pipetteImage(double scale)
{
    // The buffer is 18 points times the scale in pixels; with the device pixel ratio set, the
    // drawing below can stay in points.
    QImage image(QSize(18, 18) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // With the origin at the centre and the axes turned by 45 degrees, the pipette is described
    // upright around 0, 0 and comes out with its bulb at the upper right and its tip at the lower
    // left.
    p.translate(9, 9);
    p.rotate(45);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Bulb, collar and glass tube with a fine tip.
    p.drawRoundedRect(QRectF(-2.6, -8.5, 5.2, 5.0), 2.2, 2.2);
    p.drawRoundedRect(QRectF(-3.6, -3.9, 7.2, 1.8), 0.8, 0.8);
    QPainterPath tube;
    tube.moveTo(-1.6, -2.0);
    tube.lineTo(1.6, -2.0);
    tube.lineTo(1.6, 5.5);
    tube.lineTo(0.4, 8.6);
    tube.lineTo(-0.4, 8.6);
    tube.lineTo(-1.6, 5.5);
    tube.closeSubpath();
    p.drawPath(tube);
    return image;
}

// A small colour disc standing for the system colour dialog.
QImage systemPickerImage(double scale)
{
    QImage image(QSize(18, 18) * scale, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    image.setDevicePixelRatio(scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF c(9, 9);
    // Seven stops at sixths of the circle. The last one wraps from 1 back to hue 0, so the sweep
    // starts and ends in red without a seam.
    QConicalGradient hues(c, 0);
    for (int i = 0; i <= 6; ++i)
        hues.setColorAt(i / 6.0, QColor::fromHsvF(std::fmod(i / 6.0, 1.0), 1, 1));
    p.setPen(Qt::NoPen);
    p.setBrush(hues);
    p.drawEllipse(c, 7.5, 7.5);
    // White that is opaque in the centre and clear at the rim turns the hue sweep into a wheel
    // whose saturation grows outward.
    QRadialGradient white(c, 7.5);
    white.setColorAt(0, QColor(255, 255, 255, 255));
    white.setColorAt(1, QColor(255, 255, 255, 0));
    p.setBrush(white);
    p.drawEllipse(c, 7.5, 7.5);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 70), 1));
    p.drawEllipse(c, 7.5, 7.5);
    return image;
}

// The parent owns the returned button. Without a focus policy, a click on it leaves the keyboard
// focus where it was.
QToolButton* makeImageButton(QWidget* parent, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setIconSize(QSize(18, 18));
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(toolTip);
    button->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    return button;
}
}

ColorPickerColorChooserView::ColorPickerColorChooserView(QWidget* parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    // The chooser is passed twice: as the receiver of the wheel's calls and as its Qt parent. All
    // child widgets made here belong to this view through that parent, so the destructor has
    // nothing to delete.
    m_colorWheelView = new ColorPickerColorChooserColorWheelView(this, this);
    // The lightness slider is the vertical one and gets no label; the four channel sliders are
    // horizontal.
    m_lightnessSlider = new ColorPickerColorChooserColorSliderView(false, this);
    m_redSlider = new ColorPickerColorChooserColorSliderView(true, this);
    m_greenSlider = new ColorPickerColorChooserColorSliderView(true, this);
    m_blueSlider = new ColorPickerColorChooserColorSliderView(true, this);
    m_alphaSlider = new ColorPickerColorChooserColorSliderView(true, this);
    const QList<std::pair<ColorPickerColorChooserColorSliderView*, QString>> labelled = {
        { m_redSlider, QStringLiteral("_Red") },
        { m_greenSlider, QStringLiteral("_Green") },
        { m_blueSlider, QStringLiteral("_Blue") },
        { m_alphaSlider, QStringLiteral("_Alpha") },
    };
    for (const auto& [slider, key] : labelled) {
        slider->setLabelSpacing(60);
        slider->setLabel(localized(key));
    }
    // The begin and end of a drag are passed on with the chooser as sender, so a listener need not
    // know which control was used. Changes go through sliderChanged instead, as they must be
    // turned into a colour first.
    for (auto* slider : { m_lightnessSlider, m_redSlider, m_greenSlider, m_blueSlider, m_alphaSlider }) {
        connect(slider, &ColorPickerColorChooserColorSliderView::beginChange, this,
                [this] { emit willBeginChanging(this); });
        connect(slider, &ColorPickerColorChooserColorSliderView::endChange, this,
                [this] { emit didEndChanging(this); });
        connect(slider, &ColorPickerColorChooserColorSliderView::changed, this,
                &ColorPickerColorChooserView::sliderChanged);
    }

    m_pickColorFromScreenButton
        = makeImageButton(this, localized(QStringLiteral("_ColorPickerColorChooserView_PickFromScreen")));
    m_pickColorFromColorDialogButton
        = makeImageButton(this, localized(QStringLiteral("_ColorPickerColorChooserView_SystemColorDialog")));
    connect(m_pickColorFromScreenButton, &QToolButton::clicked, this,
            &ColorPickerColorChooserView::pickColorFromScreen);
    connect(m_pickColorFromColorDialogButton, &QToolButton::clicked, this,
            &ColorPickerColorChooserView::pickColorFromColorDialog);
    // Needs both buttons to exist, as does layoutSubviews below, which also places the wheel and
    // sliders. Keep these calls after the creation of the children.
    updateButtonImages();
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            &ColorPickerColorChooserView::updateButtonImages);
    layoutSubviews();
}

ColorPickerColorChooserView::~ColorPickerColorChooserView() = default;

ColorPickerView* ColorPickerColorChooserView::colorPickerView() const { return m_colorPickerView; }

// The pointer is guarded and becomes null when the picker is destroyed, so the two pick methods
// test it before use.
void ColorPickerColorChooserView::setColorPickerView(ColorPickerView* view) { m_colorPickerView = view; }

void ColorPickerColorChooserView::updateButtonImages()
{
    const double scale = std::max(1.0, devicePixelRatioF());
    // Only the pipette is tinted, and so has to be made again when the general tint changes. The
    // colour disc keeps its own colours.
    const QImage tinted
        = ECAppearanceHelper::sharedAppearanceHelper()->tintPlatformImageAccordingToGeneralTint(pipetteImage(scale));
    m_pickColorFromScreenButton->setIcon(QIcon(QPixmap::fromImage(tinted)));
    m_pickColorFromColorDialogButton->setIcon(QIcon(QPixmap::fromImage(systemPickerImage(scale))));
    update();
}

void ColorPickerColorChooserView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void ColorPickerColorChooserView::layoutSubviews()
{
    const int W = width(), H = height();
    // The sliders sit along the bottom, the wheel and lightness slider fill the rest.
    m_colorWheelView->setGeometry(4, 0, W - 32, H - 68);
    m_lightnessSlider->setGeometry(W - 20, 0, 16, H - 68);
    m_redSlider->setGeometry(0, H - 64, W, 16);
    m_greenSlider->setGeometry(0, H - 48, W, 16);
    m_blueSlider->setGeometry(0, H - 32, W, 16);
    m_alphaSlider->setGeometry(0, H - 16, W, 16);
    // Both buttons lie over the left corners of the wheel view. They are created after it, so they
    // are stacked above it and receive the clicks there.
    m_pickColorFromScreenButton->setGeometry(12, H - 100, 24, 24);
    m_pickColorFromColorDialogButton->setGeometry(12, 4, 24, 24);
}

void ColorPickerColorChooserView::setH(float h, float andS, float andV, float andA, bool andCallTarget)
{
    // A negative value leaves the stored hue and saturation as they were; value and alpha are
    // stored in either case.
    if (andV >= 0.0f) {
        m_h = h;
        m_s = andS;
    }
    m_v = andV;
    m_a = andA;
    // From here the stored colour is pushed to all controls. Neither the wheel's setH nor a
    // slider's setValue reports a change, so this does not come back as a new edit.
    m_colorWheelView->setH(m_h, m_s, m_v, m_a);

    float r, g, b;
    KTColorHelper::convertHSVtoRGB(m_h, m_s, m_v, r, g, b);
    float topR, topG, topB, bottomR, bottomG, bottomB;
    // The ends of the lightness track are the current hue and saturation at value 1 and at value
    // 0. For hue 0 and saturation 1 it runs from red down to black.
    KTColorHelper::convertHSVtoRGB(m_h, m_s, 1.0f, topR, topG, topB);
    KTColorHelper::convertHSVtoRGB(m_h, m_s, 0.0f, bottomR, bottomG, bottomB);
    m_lightnessSlider->setValue(m_v);
    m_lightnessSlider->setMaxR(topR, topG, topB, 1, bottomR, bottomG, bottomB, 1);
    m_redSlider->setValue(r);
    // A channel's track shows what moving that channel alone would give, so the other two stay
    // fixed at both ends. For 0.2, 0.5, 0.8 the red track runs from 0, 0.5, 0.8 to 1, 0.5, 0.8.
    // The maximum colour comes first in the arguments.
    m_redSlider->setMaxR(1, g, b, 1, 0, g, b, 1);
    m_greenSlider->setValue(g);
    m_greenSlider->setMaxR(r, 1, b, 1, r, 0, b, 1);
    m_blueSlider->setValue(b);
    m_blueSlider->setMaxR(r, g, 1, 1, r, g, 0, 1);
    m_alphaSlider->setValue(m_a);
    // The same colour at both ends, from opaque at the maximum to transparent at the minimum.
    m_alphaSlider->setMaxR(r, g, b, 1, r, g, b, 0);
    // Silent unless asked, so a caller can load a colour without it looking like an edit. By now
    // all controls already show the new colour.
    if (andCallTarget)
        emit changed(this);
}

void ColorPickerColorChooserView::sliderChanged(ColorPickerColorChooserColorSliderView* slider)
{
    // Lightness and alpha are set directly, without a trip through RGB. At value 0 each hue is the
    // same black, so a round trip would lose the hue and saturation that must return when the
    // slider goes up again.
    if (slider == m_lightnessSlider) {
        setH(m_h, m_s, slider->value(), m_a, true);
        return;
    }
    if (slider == m_alphaSlider) {
        setH(m_h, m_s, m_v, slider->value(), true);
        return;
    }
    float r, g, b;
    // The other two channels come from the stored colour, then the moved one is replaced and the
    // result converted back. Starting from red, green moved to 1 gives yellow, so the hue goes
    // from 0 to 1/6.
    KTColorHelper::convertHSVtoRGB(m_h, m_s, m_v, r, g, b);
    if (slider == m_redSlider)
        r = slider->value();
    else if (slider == m_greenSlider)
        g = slider->value();
    else if (slider == m_blueSlider)
        b = slider->value();
    float h, s, v;
    KTColorHelper::convertRGBtoHSV(r, g, b, h, s, v);
    setH(h, s, v, m_a, true);
}

void ColorPickerColorChooserView::colorWheelWillBeginChangingColor() { emit willBeginChanging(this); }

// The wheel knows only hue and saturation, so the current value and alpha are kept. The change is
// always reported, as it comes from the user or from a pick made in the same way.
void ColorPickerColorChooserView::colorWheelDidChangeColorToH(float h, float andS) { setH(h, andS, m_v, m_a, true); }

void ColorPickerColorChooserView::colorWheelDidEndChangingColor() { emit didEndChanging(this); }

void ColorPickerColorChooserView::pickColorFromScreen()
{
    // Passes itself along so that the picker knows which chooser asked; without a picker the click
    // does nothing.
    if (m_colorPickerView)
        m_colorPickerView->startPickingColorFromColorChooserView(this);
}

void ColorPickerColorChooserView::pickColorFromColorDialog()
{
    if (m_colorPickerView)
        m_colorPickerView->startPickingColorWithColorDialog();
}
