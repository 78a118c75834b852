// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ImageMaskingSheetWidgets.h"

#include "core/imaging/ECImageSegmentationMaskGenerator.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "sheets/ImageMaskingSheet.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

namespace {

// Lets the user try out a change of the whole mask live, either selecting similar colours by a
// threshold or growing and shrinking the visible area. The shared base class puts the sheet's
// generator into preview mode on construction, and opening a popover runs the change once with the
// starting values. Each later move of a control resets the mask to the start of the preview and
// runs the operation again, so results don't add up. Apply ends preview mode keeping the mask and
// then closes; closing another way finds the mode still on and takes the change back.
QWidget* previewContent(ImageMaskingSheetPreviewWidget* owner, QGridLayout** grid)
{
    auto* content = new QWidget;
    *grid = new QGridLayout(content);
    (*grid)->setContentsMargins(4, 4, 4, 4);
    (*grid)->setHorizontalSpacing(8);
    auto* apply = new QPushButton(localized(QStringLiteral("_ImageMaskingSheet_Apply")), content);
    apply->setDefault(true);
    QObject::connect(apply, &QPushButton::clicked, owner, [owner] { owner->apply(); });
    (*grid)->addWidget(apply, 5, 0, 1, 3, Qt::AlignRight);
    return content;
}

} // namespace

// MARK: - Shared behaviour

ImageMaskingSheetPreviewWidget::ImageMaskingSheetPreviewWidget(ImageMaskingSheet* sheet)
    : m_sheet(sheet)
{
    if (m_sheet && m_sheet->imageSegmentationGenerator())
        m_sheet->imageSegmentationGenerator()->startPreviewMode();
}

// Makes a slider and a label that follows it, both without a parent; the caller's grid takes them
// into the content widget. The value is set before any connection exists, so building the controls
// triggers no mask change.
QSlider* ImageMaskingSheetPreviewWidget::makeSlider(int minimum, int maximum, int value, QLabel** valueLabel)
{
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(minimum, maximum);
    slider->setValue(value);
    slider->setMinimumWidth(180);
    *valueLabel = new QLabel(QString::number(value));
    (*valueLabel)->setMinimumWidth(28);
    QObject::connect(slider, &QSlider::valueChanged, *valueLabel, [label = *valueLabel](int v) { label->setNum(v); });
    return slider;
}

// Leaves preview mode before closing, because widgetWillClose() takes the change back if it still
// finds the generator in that mode.
void ImageMaskingSheetPreviewWidget::apply(QObject*)
{
    ECImageSegmentationMaskGenerator* generator = m_sheet ? m_sheet->imageSegmentationGenerator() : nullptr;
    if (generator && generator->isInPreviewMode())
        generator->doneWithPreviewModeAndKeepChanges(true);
    close();
}

void ImageMaskingSheetPreviewWidget::widgetWillClose()
{
    BaseFloatingWidget::widgetWillClose();
    ECImageSegmentationMaskGenerator* generator = m_sheet ? m_sheet->imageSegmentationGenerator() : nullptr;
    // Closed without Apply: the change goes, and whatever is still running with it.
    if (generator && generator->isInPreviewMode()) {
        generator->discardLastUndoStep();
        generator->doneWithPreviewModeAndKeepChanges(false);
    }
    // From here on, a late signal from a control finds no generator and its handler returns early.
    m_sheet = nullptr;
}

// MARK: - Similar colours

void ImageMaskingSheetSimilarColorsWidget::registerInterface()
{
    // The constructor calls this for each popover, but the builder is registered only the first
    // time.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ImageMaskingSheetSimilarColorsWidget>(
        QStringLiteral("ImageMaskingSheetSimilarColorsWidget"),
        [](ImageMaskingSheetSimilarColorsWidget* owner) -> QWidget* {
            QGridLayout* grid = nullptr;
            QWidget* content = previewContent(owner, &grid);
            QLabel* value = nullptr;
            QSlider* slider = owner->makeSlider(0, 50, 10, &value);
            grid->addWidget(new QLabel(localized(QStringLiteral("_ImageMaskingSheet_SimilarColorsThreshold"))), 0, 0);
            grid->addWidget(slider, 0, 1);
            grid->addWidget(value, 0, 2);
            owner->m_thresholdSlider = slider;
            owner->m_valueLabel = value;
            // Connected after makeSlider() has set the value 10, so the first selection comes from
            // widgetDidOpen() and not from building the interface.
            QObject::connect(slider, &QSlider::valueChanged, owner,
                             [owner](int) { owner->thresholdSliderDidChange(); });
            content->adjustSize();
            return content;
        });
}

ImageMaskingSheetSimilarColorsWidget::ImageMaskingSheetSimilarColorsWidget(ImageMaskingSheet* sheet)
    : ImageMaskingSheetPreviewWidget(sheet)
{
    registerInterface();
}

// Starts over from the mask as it was when the preview began, then selects with the current
// threshold. Moving from 10 to 20 and back to 10 therefore leaves nothing behind from the step at
// 20.
void ImageMaskingSheetSimilarColorsWidget::thresholdSliderDidChange()
{
    ECImageSegmentationMaskGenerator* generator = m_sheet ? m_sheet->imageSegmentationGenerator() : nullptr;
    if (!generator || !m_thresholdSlider)
        return;
    generator->resetMaskBytesToStartOfPreviewMode();
    generator->selectSimilarColorsWithThreshold(m_thresholdSlider->value());
}

// Shows the result for the starting threshold at once, since the slider sends no signal until it
// is moved.
void ImageMaskingSheetSimilarColorsWidget::widgetDidOpen()
{
    ImageMaskingSheetPreviewWidget::widgetDidOpen();
    thresholdSliderDidChange();
}

// MARK: - Grow and shrink

void ImageMaskingSheetExpandContractWidget::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ImageMaskingSheetExpandContractWidget>(
        QStringLiteral("ImageMaskingSheetExpandContractWidget"),
        [](ImageMaskingSheetExpandContractWidget* owner) -> QWidget* {
            QGridLayout* grid = nullptr;
            QWidget* content = previewContent(owner, &grid);
            auto* mode = new QComboBox;
            // The item data, not the position or the translated text, tells
            // executeImageGeneratorExpandOrContract() the direction: 0 grows, 1 shrinks.
            mode->addItem(localized(QStringLiteral("_ImageMaskingSheet_GrowVisibleArea")), 0);
            mode->addItem(localized(QStringLiteral("_ImageMaskingSheet_ShrinkVisibleArea")), 1);
            QLabel* value = nullptr;
            QSlider* slider = owner->makeSlider(1, 100, 5, &value);
            grid->addWidget(mode, 0, 0, 1, 3);
            grid->addWidget(new QLabel(localized(QStringLiteral("_ImageMaskingSheet_Pixels"))), 1, 0);
            grid->addWidget(slider, 1, 1);
            grid->addWidget(value, 1, 2);
            owner->m_modePopupButton = mode;
            owner->m_pixelsSlider = slider;
            owner->m_valueLabel = value;
            QObject::connect(slider, &QSlider::valueChanged, owner, [owner](int) { owner->pixelsSliderDidChange(); });
            // This signal is sent when the user picks an entry, not on setCurrentIndex(). Code
            // that changes the mode itself must call modePopupButtonDidChange() for the mask to
            // follow.
            QObject::connect(mode, &QComboBox::activated, owner, [owner](int) { owner->modePopupButtonDidChange(); });
            content->adjustSize();
            return content;
        });
}

ImageMaskingSheetExpandContractWidget::ImageMaskingSheetExpandContractWidget(ImageMaskingSheet* sheet)
    : ImageMaskingSheetPreviewWidget(sheet)
{
    registerInterface();
}

// Resets the mask to the start of the preview before each run. Going from 5 to 8 pixels thus grows
// the starting mask by 8, not by 13 in total, and switching the mode shrinks the starting mask,
// not the grown one. Without a generator or one of the controls it does nothing.
void ImageMaskingSheetExpandContractWidget::executeImageGeneratorExpandOrContract()
{
    ECImageSegmentationMaskGenerator* generator = m_sheet ? m_sheet->imageSegmentationGenerator() : nullptr;
    if (!generator || !m_pixelsSlider || !m_modePopupButton)
        return;
    generator->resetMaskBytesToStartOfPreviewMode();
    if (m_modePopupButton->currentData().toInt() == 0)
        generator->expandMaskByPixels(m_pixelsSlider->value());
    else
        generator->contractMaskByPixels(m_pixelsSlider->value());
}

void ImageMaskingSheetExpandContractWidget::pixelsSliderDidChange() { executeImageGeneratorExpandOrContract(); }
void ImageMaskingSheetExpandContractWidget::modePopupButtonDidChange() { executeImageGeneratorExpandOrContract(); }

void ImageMaskingSheetExpandContractWidget::widgetDidOpen()
{
    ImageMaskingSheetPreviewWidget::widgetDidOpen();
    executeImageGeneratorExpandOrContract();
}
