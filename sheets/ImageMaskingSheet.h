// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/imaging/ECImageSegmentationMaskGenerator.h"

#include "core/model/objects/ECImageObject.h"
#include "platform/toolkit/SpinnerView.h"
#include "sheets/ImageMaskingSheetImageView.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>

// Declares the sheet that binds the tool settings, a mask generator and a zoomable canvas. The
// canvas holds only the gesture in progress: it asks the sheet for the current tool, radius and
// mode as it handles the mouse, and reaches the generator through the sheet. Generator results and
// progress come back through the two delegate overrides, and zoom changes on the canvas come back
// through updateZoomPopupButton. The enum values travel as plain ints, and the canvas treats a
// number outside the first four as the lasso when it handles the mouse.
enum ImageMaskingSheetTool {
    ImageMaskingSheetToolMagicWand = 0,
    ImageMaskingSheetToolBrush = 1,
    ImageMaskingSheetToolRectangle = 2,
    ImageMaskingSheetToolEllipse = 3,
    ImageMaskingSheetToolLasso = 4,
};

// Paints the transparency mask of one image object: a canvas with wand, brush and shapes, the
// similar-colours and grow/shrink popovers, undo, redo, reset and a zoom menu. Save writes
// the mask into the object as one undo step; Cancel leaves it alone.
class ImageMaskingSheet : public BaseSheet, public ECImageSegmentationGeneratorDelegate {
    Q_OBJECT
public:
    // Names under which the settings are stored. Changing one of these strings cuts users off from
    // the value they already have under the old one.
    static inline const QString ToolKey = QStringLiteral("ImageMaskingSheet_Tool");
    static inline const QString MagicWandRadiusKey = QStringLiteral("ImageMaskingSheet_MagicWandRadius");
    static inline const QString MagicWandShouldMakeTransparentKey
        = QStringLiteral("ImageMaskingSheet_MagicWandShouldMakeTransparent");
    static inline const QString MagicWandDetailLevelKey = QStringLiteral("ImageMaskingSheet_MagicWandDetailLevel");
    static inline const QString BrushRadiusKey = QStringLiteral("ImageMaskingSheet_BrushRadius");
    static inline const QString BrushShouldMakeTransparentKey
        = QStringLiteral("ImageMaskingSheet_BrushShouldMakeTransparent");
    static constexpr int SeparatorTag = -1000;
    static constexpr int CustomZoomTag = -1001;
    // Radii are in image pixels, not screen units. The canvas multiplies them by its scale to draw
    // the ring, so a radius of 500 at a scale of 0.5 is drawn as 250, while the generator gets the
    // unscaled number.
    static constexpr double MinimumRadius = 1.0;
    static constexpr double MaximumRadius = 500.0;

    // The generator is made from the object unless one is given (tests); the sheet owns it.
    explicit ImageMaskingSheet(ECImageObject* imageObject, ECImageSegmentationMaskGenerator* generator = nullptr);
    ~ImageMaskingSheet() override;

    static void registerInterface();

    QString title() const override;
    QString interfaceName() const override { return QStringLiteral("ImageMaskingSheet"); }
    bool isResizable() const override { return true; }
    QSize initialSize() const override { return initialSizeToFillWindowForSheet(); }
    QSize minSheetSize() const override { return QSize(950, 400); }
    QSize maxSheetSize() const override { return QSize(3000, 2000); }

    // Null once the object has been destroyed, because the member is a guarded pointer. Test the
    // result before using it.
    ECImageObject* imageObject() const { return m_imageObject; }
    // The canvas calls this afresh for each operation instead of keeping the pointer, and takes
    // null to mean that there is nothing to edit.
    ECImageSegmentationMaskGenerator* imageSegmentationGenerator() const { return m_generator; }
    ImageMaskingSheetImageView* imageView() const { return m_imageView; }

    // Tool settings; every setter clamps, updates its control and writes its default.
    int currentTool() const { return m_currentTool; }
    void setCurrentTool(int tool);
    // Held as a double for the slider and the radius drag, but the canvas cuts off the fraction
    // when it calls the generator: 20.9 works as 20.
    double magicWandRadius() const { return m_magicWandRadius; }
    void setMagicWandRadius(double radius);
    bool magicWandShouldMakeTransparent() const { return m_magicWandShouldMakeTransparent; }
    void setMagicWandShouldMakeTransparent(bool flag);
    // 64 bits wide here, yet the canvas narrows it to int before passing it to the generator, so a
    // level has to fit in an int.
    qint64 magicWandDetailLevel() const { return m_magicWandDetailLevel; }
    void setMagicWandDetailLevel(qint64 level);
    double brushRadius() const { return m_brushRadius; }
    void setBrushRadius(double radius);
    bool brushShouldMakeTransparent() const { return m_brushShouldMakeTransparent; }
    void setBrushShouldMakeTransparent(bool flag);

    // Actions.
    Q_INVOKABLE void save(QObject* sender = nullptr);
    // Q_INVOKABLE lets the actions be called by name through Qt's meta-object system, and the
    // defaulted sender lets code call them with no control at hand.
    Q_INVOKABLE void reset(QObject* sender = nullptr);
    Q_INVOKABLE void undo(QObject* sender = nullptr);
    Q_INVOKABLE void redo(QObject* sender = nullptr);
    Q_INVOKABLE void expandContract(QObject* sender = nullptr);
    Q_INVOKABLE void selectSimilarColors(QObject* sender = nullptr);
    void toolSegmentedControlDidChange();
    void magicWandRadiusSliderDidChange();
    void brushRadiusSliderDidChange();
    void magicWandDetailLevelSliderDidChange();
    void zoomPopupButtonDidChange();
    Q_INVOKABLE void zoomIn(QObject* sender = nullptr);
    Q_INVOKABLE void zoomOut(QObject* sender = nullptr);
    // Answers whether a preset was chosen (a beep sounds otherwise).
    bool updateZoomForZoomButton(bool zoomIn);

    // The canvas calls this from setZoomFactor and setAlwaysZoomToFit once its new frame is in
    // place, so the values read here are final. Setting the zoom from inside it would re-enter
    // those setters.
    void updateZoomPopupButton();
    void updateButtonStates();

    // Generator delegate.
    void imageSegmentationGeneratorDidUpdateResult(ECImageSegmentationMaskGenerator* generator) override;
    void imageSegmentationGeneratorRenderProgressChangedTo(ECImageSegmentationMaskGenerator* generator,
                                                           double progress) override;

    // Controls (tests and the widgets).
    QWidget* progressContainerView() const { return m_progressContainerView; }
    // The accessors backed by QPointer members give null until the widget is assigned and again
    // after it is destroyed. The button groups are plain pointers without that protection.
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QWidget* contentContainerView() const { return m_contentContainerView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QComboBox* zoomPopupButton() const { return m_zoomPopupButton; }
    QButtonGroup* currentToolSegmentedControl() const { return m_toolGroup; }
    QSlider* magicWandDetailLevelSlider() const { return m_magicWandDetailLevelSlider; }
    QButtonGroup* magicWandModeSegmentedControl() const { return m_magicWandModeGroup; }
    QPushButton* resetButton() const { return m_resetButton; }
    QPushButton* undoButton() const { return m_undoButton; }
    QPushButton* redoButton() const { return m_redoButton; }
    QPushButton* expandContractButton() const { return m_expandContractButton; }
    QPushButton* similarColorsButton() const { return m_similarColorsButton; }
    QPushButton* saveButton() const { return m_saveButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QWidget* magicWandToolLeftConfigurationView() const { return m_magicWandLeft; }
    QWidget* magicWandToolRightConfigurationView() const { return m_magicWandRight; }
    QWidget* brushToolLeftConfigurationView() const { return m_brushLeft; }
    QWidget* brushToolRightConfigurationView() const { return m_brushRight; }

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetDidAppear() override;
    void teardown() override;
    void appearanceChanged() override;

private:
    void applyUserDefaults();
    void loadIcons();
    void styleSegments();
    void closePreviewWidgets();

    // Not owned. The object can be deleted elsewhere while the sheet is open, and the guard then
    // turns this to null instead of leaving a dangling pointer.
    QPointer<ECImageObject> m_imageObject;
    // A plain pointer does not clear itself on deletion. The canvas tests it for null before use,
    // so code that deletes the generator early has to reset this too.
    ECImageSegmentationMaskGenerator* m_generator = nullptr;
    bool m_tornDown = false;

    // Zero is the wand. This and the settings below hold until a setter replaces them.
    int m_currentTool = 0;
    double m_magicWandRadius = 20.0;
    bool m_magicWandShouldMakeTransparent = true;
    qint64 m_magicWandDetailLevel = 1;
    double m_brushRadius = 20.0;
    bool m_brushShouldMakeTransparent = true;

    // Guarded because Qt parents delete their child widgets, which can happen before this object
    // is gone.
    QPointer<QWidget> m_progressContainerView;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<SpinnerView> m_spinner;
    QPointer<QWidget> m_contentContainerView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<ImageMaskingSheetImageView> m_imageView;
    QPointer<QPushButton> m_resetButton;
    QPointer<QPushButton> m_undoButton;
    QPointer<QPushButton> m_redoButton;
    QPointer<QPushButton> m_expandContractButton;
    QPointer<QPushButton> m_similarColorsButton;
    QPointer<QPushButton> m_saveButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QComboBox> m_zoomPopupButton;
    QButtonGroup* m_toolGroup = nullptr;
    QButtonGroup* m_magicWandModeGroup = nullptr;
    QButtonGroup* m_brushModeGroup = nullptr;
    QPointer<QWidget> m_magicWandLeft;
    QPointer<QWidget> m_magicWandRight;
    QPointer<QWidget> m_brushLeft;
    QPointer<QWidget> m_brushRight;
    QPointer<QSlider> m_magicWandRadiusSlider;
    QPointer<QSlider> m_magicWandDetailLevelSlider;
    QPointer<QSlider> m_brushRadiusSlider;
    // The label half is guarded, so an entry whose label has been destroyed reads as null and has
    // to be skipped in a loop.
    QList<QPair<QPointer<QLabel>, QString>> m_iconViews;
};
