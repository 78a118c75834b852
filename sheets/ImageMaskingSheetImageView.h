// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include <QAbstractButton>
#include <QImage>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QScrollArea>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>
#include <vector>

class ImageMaskingSheet;
class ImageMaskingSheetImageView;
class ECImageSegmentationMaskGenerator;

// The tool indicator drawn over the canvas: the wand or brush circle around the pointer, the
// rectangle or ellipse being dragged, or the lasso. It only computes its frame and paints.
class ImageMaskingSheetImageViewToolLayer {
public:
    explicit ImageMaskingSheetImageViewToolLayer(const ImageMaskingSheetImageView* imageView)
        : m_imageView(imageView)
    {
    }
    static bool shouldShowToolLayerInImageView(const ImageMaskingSheetImageView* imageView);
    // Recomputes the frame (view coordinates).
    void update();
    QRectF frame() const { return m_frame; }
    static QPainterPath createPathRefForFreehandPoints(const QList<QPointF>& points);
    // Paints in the frame's own coordinates (origin at the frame's top-left).
    void drawInContext(QPainter* painter) const;

private:
    double radiusInView() const;
    const ImageMaskingSheetImageView* m_imageView;
    QRectF m_frame;
    QRectF m_freehandBox;
};

// The canvas of the image masking sheet: the image over its 10 % ghost, masked, zoomable
// inside the sheet's scroll area; mouse strokes become generator calls.
class ImageMaskingSheetImageView : public QWidget {
    Q_OBJECT
public:
    static constexpr double MinimumZoom = 0.25;
    static constexpr double MaximumZoom = 20.0;
    static constexpr int Margin = 16;

    explicit ImageMaskingSheetImageView(ImageMaskingSheet* sheet, QWidget* parent = nullptr);
    ~ImageMaskingSheetImageView() override;

    ImageMaskingSheet* imageMaskingSheet() const { return m_sheet; }
    ECImageSegmentationMaskGenerator* generator() const;
    void setScrollView(QScrollArea* scrollView);
    QScrollArea* scrollView() const { return m_scrollView; }

    // Geometry.
    QSizeF zoomedImageSize() const;
    QRectF rectForImage() const;
    double scalingOfImage() const;
    QPointF pointInViewToPointInImage(const QPointF& point) const;
    QPointF pointInImageToPointInView(const QPointF& point) const;
    void updateFrame();
    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double zoom);
    bool alwaysZoomToFit() const { return m_alwaysZoomToFit; }
    void setAlwaysZoomToFit(bool fit);

    // Drawing.
    void createLayers();
    void layoutLayers();
    void updateForUpdatedMask();
    void updateToolLayer();

    // State.
    QPointF mousePosition() const { return m_mousePosition; }
    QPointF shapeStartPoint() const { return m_shapeStartPoint; }
    QPointF shapeEndPoint() const { return m_shapeEndPoint; }
    QList<QPointF> freehandPointValues() const { return m_freehandPoints; }
    std::optional<QPointF> resizeToolRadiusMouseDownPoint() const { return m_resizeToolRadiusMouseDownPoint; }
    bool isToolLayerShown() const { return m_toolLayer.has_value(); }
    QRectF toolLayerFrame() const { return m_toolLayer ? m_toolLayer->frame() : QRectF(); }
    bool anyMouseButtonDown() const { return m_pressedButtons != Qt::NoButton; }

    // Finishing shapes (the shape-mode widget calls these).
    void createShape(int combineMode);
    void resetShapePoints();
    // The widget last opened for a finished shape (tests).
    BaseFloatingWidget* shapeModeWidget() const { return m_shapeModeWidget; }

    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct DisplayLevel {
        QImage image; // the image at this level (premultiplied)
        QImage masked; // the image with the mask as alpha; made on first use
    };
    void handleMouseDown(QMouseEvent* event);
    void handleMouseDragged(QMouseEvent* event);
    void handleMouseUp(QMouseEvent* event);
    void addLabelsMaskWithEvent(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void brushWithEvent(const QPointF& point, Qt::KeyboardModifiers modifiers);
    void continueAfterShapeHasBeenFinishedWithEvent(Qt::KeyboardModifiers modifiers);
    int displayLevelForWidth(double width) const;
    void buildMasked(DisplayLevel& level, int index);
    void updateMasked(DisplayLevel& level, int index, const QRect& imageRect);
    void updatePreviewOverlay();
    void repaintToolArea();
    void watchScreen();

    QPointer<ImageMaskingSheet> m_sheet;
    QPointer<QScrollArea> m_scrollView;
    double m_zoomFactor = 1.0;
    bool m_alwaysZoomToFit = true;
    QPointF m_mousePosition { -1, -1 };
    QPointF m_shapeStartPoint { -1, -1 };
    QPointF m_shapeEndPoint { -1, -1 };
    QList<QPointF> m_freehandPoints;
    QPointF m_lastBrushPoint;
    std::optional<QPointF> m_resizeToolRadiusMouseDownPoint;
    bool m_radiusChangedDuringDrag = false;
    Qt::MouseButton m_strokeButton = Qt::NoButton;
    Qt::MouseButtons m_pressedButtons = Qt::NoButton;
    bool m_strokeOpen = false;
    std::optional<ImageMaskingSheetImageViewToolLayer> m_toolLayer;
    QRectF m_paintedToolFrame;
    QPointer<BaseFloatingWidget> m_shapeModeWidget;

    std::vector<DisplayLevel> m_levels;
    QImage m_previewOverlay; // red, with the preview difference as alpha (display level size)
    double m_previewOpacity = 0.0;
    QPointer<QVariantAnimation> m_previewAnimation;
    qreal m_devicePixelRatio = 0;
    const void* m_layersImage = nullptr;
    QMetaObject::Connection m_screenConnection;
    bool m_tornDown = false;
};

// Asks how a finished shape combines with the mask.
class ImageMaskingSheetShapeModeWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    explicit ImageMaskingSheetShapeModeWidget(ImageMaskingSheetImageView* imageView);
    static void registerInterface();

    Q_INVOKABLE void mask(QObject* sender = nullptr);
    Q_INVOKABLE void invertMask(QObject* sender = nullptr);
    Q_INVOKABLE void removeFromMask(QObject* sender = nullptr);

    QAbstractButton* makeVisibleImageButton() const { return m_makeVisible; }

protected:
    void interfaceDidLoad() override;
    void widgetWillClose() override;

private:
    void choose(int combineMode);
    QPointer<ImageMaskingSheetImageView> m_imageView;
    QPointer<QAbstractButton> m_makeInvisible;
    QPointer<QAbstractButton> m_makeEverythingElseInvisible;
    QPointer<QAbstractButton> m_makeVisible;
};
