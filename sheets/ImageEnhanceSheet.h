// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/imaging/ECImageEnhanceController.h"
#include "core/model/objects/ECImageObject.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QWidget>

// Declares a sheet that runs an enhancement controller on one image object, and the two widgets
// that show the outcome. The controller reports back through the sheet's delegate overrides, while
// the preview view takes the source and result images from it and keeps the result scaled to its
// drawn size. The magnifier holds a pointer to the preview, whose accessors give it both images,
// and a point in the original image. The sheet owns the controller; the canvas view, the image
// object and the child widgets are held through QPointer and read as null once destroyed.
class ECDocumentCanvasView;
class ImageEnhanceSheet;
class ImageEnhanceSheetPreviewViewOverlayView;

// The enhanced image fitted into the sheet, with a before/after magnifier under the pointer.
class ImageEnhanceSheetPreviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Inset = 8;
    static constexpr QSize OverlaySize { 400, 240 };
    static constexpr int OverlayGap = 20;

    ImageEnhanceSheetPreviewView(ImageEnhanceSheet* sheet, QWidget* parent = nullptr);

    // Takes both images from the controller again.
    void update();
    QRectF imageRect() const;
    void updateOverlayView();
    // Returns a reference to the member, so it is valid only while this view lives, and its
    // content changes when the images are taken again. Copy the QImage to keep one; Qt shares the
    // pixels until one side writes.
    const QImage& originalCGImageRef() const { return m_original; }
    const QImage& resultCGImageRef() const { return m_result; }
    ImageEnhanceSheetPreviewViewOverlayView* overlayView() const { return m_overlay; }
    // As pointer events do (tests).
    void setMousePositionForOverlayView(const QPoint& point);

protected:
    // The update() of this class hides QWidget::update(), so scheduling a plain repaint from
    // inside the class needs the qualified call.
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    // The pixmap depends on both the result image and the widget's size, so a change of either
    // makes the stored one stale.
    void rebuildDisplayImage();

    QPointer<ImageEnhanceSheet> m_sheet;
    QImage m_original;
    QImage m_result;
    QPixmap m_display; // the result at its drawn size, not rescaled on every paint
    QPointer<ImageEnhanceSheetPreviewViewOverlayView> m_overlay;
    // Lies outside the widget's rectangle, so no image pixel counts as hovered before the first
    // pointer event.
    QPoint m_mouse { -1, -1 };
};

// The magnifier: original pixels on the left, enhanced pixels of the same spot on the right.
class ImageEnhanceSheetPreviewViewOverlayView : public QWidget {
    Q_OBJECT
public:
    static constexpr int Magnification = 8;

    ImageEnhanceSheetPreviewViewOverlayView(const QRect& frame, ImageEnhanceSheetPreviewView* previewView);
    QPointF pointInOriginalImage() const { return m_point; }
    void setPointInOriginalImage(const QPointF& point);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ImageEnhanceSheetPreviewView> m_previewView;
    QPointF m_point;
};

// Denoises and enlarges one image object; Apply stores the outcome as its enhanced image.
class ImageEnhanceSheet : public BaseSheet, public ECImageEnhanceControllerDelegate {
    Q_OBJECT
public:
    // The controller is made from the object unless one is given (tests); the sheet owns it.
    ImageEnhanceSheet(ECDocumentCanvasView* documentCanvasView, ECImageObject* imageObject,
                      ECImageEnhanceController* controller = nullptr);
    ~ImageEnhanceSheet() override;

    static void registerInterface();

    QString title() const override;
    QString interfaceName() const override { return QStringLiteral("ImageEnhanceSheet"); }
    bool isResizable() const override { return true; }
    QSize initialSize() const override { return initialSizeToFillWindowForSheet(); }
    QSize minSheetSize() const override { return QSize(950, 600); }
    QSize maxSheetSize() const override { return QSize(3000, 2000); }

    ECImageEnhanceController* imageEnhanceController() const { return m_controller; }
    ECImageObject* imageObject() const { return m_imageObject; }

    void propertiesControlChanged();
    Q_INVOKABLE void apply(QObject* sender = nullptr);
    void updateForChangedState();

    void imageEnhanceControllerDidChangeState(ECImageEnhanceController* controller) override;
    void imageEnhanceControllerDidUpdateProgress(ECImageEnhanceController* controller) override;

    // This and the widget accessors below return null until the member is assigned and again after
    // Qt has destroyed the widget.
    ImageEnhanceSheetPreviewView* previewView() const { return m_previewView; }
    QProgressBar* progressIndicator() const { return m_progressIndicator; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QComboBox* scalePopupButton() const { return m_scalePopupButton; }
    QComboBox* denoisePopupButton() const { return m_denoisePopupButton; }
    QLabel* statusLabel() const { return m_statusLabel; }

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetDidAppear() override;
    void teardown() override;

private:
    // The view and the object can be destroyed while the sheet is open, so test both pointers
    // before each use.
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<ECImageObject> m_imageObject;
    // A plain pointer, unlike its neighbours: the sheet owns the controller, and this member would
    // not turn null by itself on deletion.
    ECImageEnhanceController* m_controller = nullptr;
    bool m_tornDown = false;
    QPointer<ImageEnhanceSheetPreviewView> m_previewView;
    QPointer<QProgressBar> m_progressIndicator;
    QPointer<QPushButton> m_applyButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QComboBox> m_scalePopupButton;
    QPointer<QComboBox> m_denoisePopupButton;
    QPointer<QLabel> m_statusLabel;
};
