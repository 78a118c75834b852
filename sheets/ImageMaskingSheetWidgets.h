// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSlider>

class ImageMaskingSheet;

// The popovers of the masking sheet that preview a change of the whole mask: they put the
// generator into preview mode when made, keep the result on Apply and take it back when
// closed otherwise. Each holds the sheet while open.
class ImageMaskingSheetPreviewWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    ImageMaskingSheet* imageMaskingSheet() const { return m_sheet; }
    Q_INVOKABLE void apply(QObject* sender = nullptr);

protected:
    explicit ImageMaskingSheetPreviewWidget(ImageMaskingSheet* sheet);
    void widgetWillClose() override;
    QSlider* makeSlider(int minimum, int maximum, int value, QLabel** valueLabel);

    QPointer<ImageMaskingSheet> m_sheet;
};

class ImageMaskingSheetSimilarColorsWidget : public ImageMaskingSheetPreviewWidget {
    Q_OBJECT
public:
    explicit ImageMaskingSheetSimilarColorsWidget(ImageMaskingSheet* sheet);
    static void registerInterface();
    void thresholdSliderDidChange();

protected:
    void widgetDidOpen() override;

private:
    QPointer<QSlider> m_thresholdSlider;
    QPointer<QLabel> m_valueLabel;
};

class ImageMaskingSheetExpandContractWidget : public ImageMaskingSheetPreviewWidget {
    Q_OBJECT
public:
    explicit ImageMaskingSheetExpandContractWidget(ImageMaskingSheet* sheet);
    static void registerInterface();
    QComboBox* modePopupButton() const { return m_modePopupButton; }
    QSlider* pixelsSlider() const { return m_pixelsSlider; }
    void executeImageGeneratorExpandOrContract();
    void pixelsSliderDidChange();
    void modePopupButtonDidChange();

protected:
    void widgetDidOpen() override;

private:
    QPointer<QComboBox> m_modePopupButton;
    QPointer<QSlider> m_pixelsSlider;
    QPointer<QLabel> m_valueLabel;
};
