// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/imaging/ECVectorizationController.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QWidget>

// Ties a vectorization controller to a sheet of sliders, check boxes and a read-only preview
// canvas, and acts as delegate to both the controller and that canvas. Settings flow from the
// controls to the controller and on to the stored defaults; states and progress flow back through
// the delegate methods and decide what is shown. The widget pointers stay null until the builder
// installed by registerInterface has run. After teardown, control changes no longer reach the
// controller.
class ECDocumentCanvasView;
class ECImageObject;
class SpinnerView;

// The column of settings inside the sheet's scroll area.
class VectorizationSheetPropertiesScrollViewContentView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// Traces a bitmap into paths, shows the result live, and adds it to the current artboard, a
// new artboard, or a new document.
class VectorizationSheet : public BaseSheet,
                           public ECVectorizationControllerDelegate,
                           public ECDocumentCanvasViewDelegate {
    Q_OBJECT
public:
    // These keys are written by propertiesControlChanged() and read by interfaceDidLoad();
    // renaming one loses the user's stored value. This one holds the simplification factor, not
    // the details factor shown by the slider.
    static inline const QString SimplificationKey
        = QStringLiteral("VectorizationSheet_segmentationSimplificationFactor");
    static inline const QString UseGradientsKey = QStringLiteral("VectorizationSheet_useGradientsForVectorization");
    static inline const QString CurveSmoothingKey
        = QStringLiteral("VectorizationSheet_curveSmoothingFactorForVectorization");
    static inline const QString ShouldAddContoursKey = QStringLiteral("VectorizationSheet_shouldAddContours");
    static inline const QString ContoursBaseWidthKey = QStringLiteral("VectorizationSheet_contoursBaseWidth");
    static inline const QString GroupMatchingKey = QStringLiteral("VectorizationSheet_groupMatchingPathObjects");
    static inline const QString UseWaifuKey = QStringLiteral("VectorizationSheet_useWaifu");
    // Sliders work in steps of these.
    static constexpr double DetailsSliderStep = 0.01;
    // Position 250 stands for a smoothing factor of 0.25.
    static constexpr double SmoothingSliderStep = 0.001;
    // Position 30 stands for a line width of 1.5.
    static constexpr double WidthSliderStep = 0.05;
    // At this value the simplification factor reaches 0, as 1.86 - 1.55 * 1.2 = 0; a larger
    // maximum would make it negative.
    static constexpr double MaximumDetailsFactor = 1.2;

    // From a selected image object (results go into that document).
    VectorizationSheet(ECDocumentCanvasView* documentCanvasView, ECImageObject* imageObject,
                       ECVectorizationController* controller = nullptr);
    // From an image (canvas view null: the result becomes a new document).
    VectorizationSheet(ECDocumentCanvasView* documentCanvasView, const ECImageDescriptor& image,
                       const QString& proposedGroupName, ECVectorizationController* controller = nullptr);
    ~VectorizationSheet() override;

    static void registerInterface();
    // The two conversions are inverses of each other and do not clamp, so callers must keep the
    // input in range.
    static double simplificationFactorForDetailsFactor(double details);
    static double detailsFactorForSimplificationFactor(double simplification);

    QString title() const override;
    // Must stay the same string under which registerInterface() registers the builder.
    QString interfaceName() const override { return QStringLiteral("VectorizationSheet"); }
    bool isResizable() const override { return true; }
    QSize initialSize() const override;
    // Also the fallback of initialSize() when there is neither a parent window nor a screen.
    QSize minSheetSize() const override { return QSize(1000, 600); }
    QSize maxSheetSize() const override { return QSize(3000, 2000); }
    // Goes through cancel(), so the running update is cancelled before the sheet closes.
    void cancelOperation() override { cancel(); }

    ECVectorizationController* vectorizationController() const { return m_controller; }
    // Null until interfaceDidLoad() has created the canvas.
    ECDocumentCanvasView* previewDocumentCanvasView() const { return m_previewCanvas; }

    void propertiesControlChanged();
    void previewZoomSliderChanged();
    // The sender arguments of these four actions are not used; the default lets the button
    // handlers call them without one.
    Q_INVOKABLE void addToCurrentObjectsContainer(QObject* sender = nullptr);
    Q_INVOKABLE void addAsNewObjectsContainer(QObject* sender = nullptr);
    Q_INVOKABLE void createDocument(QObject* sender = nullptr);
    Q_INVOKABLE void cancel(QObject* sender = nullptr);
    // Reads everything from the controller and returns early while there are no widgets.
    void updateForChangedState();

    void vectorizationControllerDidChangeState(ECVectorizationController* controller) override;
    void vectorizationControllerDidUpdateProgress(ECVectorizationController* controller) override;
    // Keeps the zoom slider in step with the canvas, with the slider's signals blocked to avoid a
    // loop.
    void zoomFactorOfDocumentsCanvasViewDidChange(ECDocumentCanvasView* canvas) override;

    // Controls (tests).
    QWidget* mainContentView() const { return m_mainContentView; }
    QWidget* progressContentView() const { return m_progressContentView; }
    SpinnerView* mainContentViewProgressIndicator() const { return m_mainSpinner; }
    QSlider* documentCanvasViewPreviewZoomSlider() const { return m_zoomSlider; }
    QSlider* propertiesDetailsSlider() const { return m_detailsSlider; }
    QCheckBox* propertiesUseGradientsCheckbox() const { return m_gradientsCheckbox; }
    QSlider* propertiesCurveSmoothingFactorSlider() const { return m_smoothingSlider; }
    QCheckBox* propertiesShouldAddContoursCheckbox() const { return m_contoursCheckbox; }
    QSlider* propertiesContoursBaseWidthSlider() const { return m_widthSlider; }
    QCheckBox* propertiesGroupMatchingPathObjectsCheckbox() const { return m_groupCheckbox; }
    QCheckBox* propertiesUseWaifuCheckbox() const { return m_waifuCheckbox; }
    QLabel* pathsUsedLabel() const { return m_pathsUsedLabel; }
    QLabel* pathsUsedCountLabel() const { return m_pathsUsedCountLabel; }
    QPushButton* addToCurrentArtboardButton() const { return m_addToCurrentButton; }
    QPushButton* addToNewArtboardButton() const { return m_addToNewButton; }
    QPushButton* createDocumentButton() const { return m_createDocumentButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetDidAppear() override;
    // May run more than once, as the destructor calls it too; only the first call acts.
    void teardown() override;

private:
    void adoptController();
    void setControlsFromController();

    // The caller's view, not owned. It becomes null when the view is destroyed, which the add
    // methods check before using it.
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    // Set by both constructors and owned as a child object, so most methods use it without a null
    // check.
    ECVectorizationController* m_controller = nullptr;
    QPointer<ECDocumentCanvasView> m_previewCanvas;
    bool m_tornDown = false;
    // True only while setControlsFromController() runs, to keep its changes from being taken for
    // the user's.
    bool m_settingControls = false;

    // The widgets from here on belong to the tree made by the builder. QPointer turns each to null
    // when its widget is deleted, so late callbacks can test for that.
    QPointer<QWidget> m_mainContentView;
    QPointer<QWidget> m_canvasContainer;
    QPointer<QSlider> m_zoomSlider;
    QPointer<SpinnerView> m_mainSpinner;
    QPointer<QScrollArea> m_propertiesScrollView;
    QPointer<QSlider> m_detailsSlider;
    QPointer<QCheckBox> m_gradientsCheckbox;
    QPointer<QSlider> m_smoothingSlider;
    QPointer<QCheckBox> m_contoursCheckbox;
    QPointer<QSlider> m_widthSlider;
    QPointer<QCheckBox> m_groupCheckbox;
    QPointer<QCheckBox> m_waifuCheckbox;
    QPointer<QLabel> m_pathsUsedLabel;
    QPointer<QLabel> m_pathsUsedCountLabel;
    QPointer<QWidget> m_progressContentView;
    QPointer<QProgressBar> m_progressBar;
    QPointer<SpinnerView> m_progressSpinner;
    QPointer<QPushButton> m_addToCurrentButton;
    QPointer<QPushButton> m_addToNewButton;
    QPointer<QPushButton> m_createDocumentButton;
    QPointer<QPushButton> m_cancelButton;
    // Kept only so that interfaceDidLoad() can narrow the button spacing when there is no canvas
    // view.
    QPointer<QLayout> m_buttonsLayout;
};
