// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/ImageEnhanceSheet.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <cmath>

// ---------------------------------------------------------------------------------------
// Preview

ImageEnhanceSheetPreviewView::ImageEnhanceSheetPreviewView(ImageEnhanceSheet* sheet, QWidget* parent)
    : QWidget(parent)
    , m_sheet(sheet)
{
    setObjectName(QStringLiteral("ImageEnhanceSheetPreviewView"));
    // Move events are needed without a pressed button, as the magnifier follows the bare pointer.
    setMouseTracking(true);
    setMinimumSize(200, 200);
}

// Fetches both images from the controller and rebuilds everything derived from them. It hides
// QWidget::update, so a plain update() in this class means the full reload; a mere repaint has to
// be written as QWidget::update().
void ImageEnhanceSheetPreviewView::update()
{
    ECImageEnhanceController* controller = m_sheet ? m_sheet->imageEnhanceController() : nullptr;
    auto original = controller ? controller->originalImageDescriptor() : nullptr;
    auto result = controller ? controller->resultImageDescriptor() : nullptr;
    // A missing descriptor becomes a null image, which blanks the preview and removes the
    // magnifier further down.
    m_original = original ? original->image() : QImage();
    m_result = result ? result->image() : QImage();
    rebuildDisplayImage();
    QWidget::update();
    updateOverlayView();
}

// The place of the image within the view, inside the margin. Scaling, painting and the magnifier
// all ask here, so the pixels under the pointer match the ones magnified. Without a result the
// rectangle is empty.
QRectF ImageEnhanceSheetPreviewView::imageRect() const
{
    if (m_result.isNull())
        return {};
    return KTGeometryHelper::scaledRectInBounds(QRectF(rect()).adjusted(Inset, Inset, -Inset, -Inset),
                                                QSizeF(m_result.size()));
}

void ImageEnhanceSheetPreviewView::rebuildDisplayImage()
{
    const QRectF r = imageRect();
    const qreal ratio = devicePixelRatioF();
    if (m_result.isNull() || r.isEmpty()) {
        m_display = QPixmap();
        return;
    }
    // The pixmap is made in device pixels: a 300 by 200 rectangle at ratio 2 gives 600 by 400, and
    // the ratio set below shows it at 300 by 200 again. The lower bound of one pixel keeps very
    // thin images from vanishing.
    const QSize size((r.size() * ratio).toSize().expandedTo(QSize(1, 1)));
    m_display = QPixmap::fromImage(m_result.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    m_display.setDevicePixelRatio(ratio);
}

void ImageEnhanceSheetPreviewView::paintEvent(QPaintEvent*)
{
    if (m_display.isNull())
        return;
    QPainter painter(this);
    // The scaling was done beforehand, so a repaint only copies the pixmap.
    painter.drawPixmap(imageRect().topLeft(), m_display);
}

void ImageEnhanceSheetPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Both the scaled pixmap and the side on which the magnifier opens depend on the view's size.
    rebuildDisplayImage();
    updateOverlayView();
}

void ImageEnhanceSheetPreviewView::mouseMoveEvent(QMouseEvent* event)
{
    setMousePositionForOverlayView(event->position().toPoint());
}

void ImageEnhanceSheetPreviewView::enterEvent(QEnterEvent* event)
{
    setMousePositionForOverlayView(event->position().toPoint());
}

void ImageEnhanceSheetPreviewView::leaveEvent(QEvent*) { setMousePositionForOverlayView(QPoint(-1, -1)); }

void ImageEnhanceSheetPreviewView::setMousePositionForOverlayView(const QPoint& point)
{
    // A negative coordinate on either axis means that the pointer is outside, and it is stored as
    // one mark: (-3, 40) becomes (-1, -1).
    m_mouse = (point.x() < 0 || point.y() < 0) ? QPoint(-1, -1) : point;
    updateOverlayView();
}

// Creates, moves or removes the magnifier to suit the pointer and the images. It exists only while
// the pointer is inside and both images are present.
void ImageEnhanceSheetPreviewView::updateOverlayView()
{
    const QPoint m = m_mouse;
    if (m.x() < 0 || m.y() < 0 || m_result.isNull() || m_original.isNull()) {
        delete m_overlay.data();
        return;
    }
    if (!m_overlay) {
        m_overlay = new ImageEnhanceSheetPreviewViewOverlayView(QRect(), this);
        m_overlay->show();
    }
    const QRect b = rect();
    const QRectF r = imageRect();
    // Right of and below the pointer, unless that would leave the view.
    const int dx
        = b.width() < m.x() + OverlaySize.width() + OverlayGap ? -(OverlaySize.width() + OverlayGap) : OverlayGap;
    const int dy
        = b.height() < m.y() + OverlaySize.height() + OverlayGap ? -(OverlaySize.height() + OverlayGap) : OverlayGap;
    // Each axis flips on its own. Were the magnifier 200 wide with a gap of 10, a pointer at x 400
    // in a 600 wide view would flip it, as 610 exceeds 600, and its left edge would be at 190.
    m_overlay->setGeometry(QRect(QPoint(m.x() + dx, m.y() + dy), OverlaySize));
    m_overlay->raise();
    // The mapping below divides by the width and height of this rectangle.
    if (r.isEmpty())
        return;
    // The point is given in pixels of the original, whatever the size of the result. With the
    // image drawn from x 20 at a width of 400 and an original 800 wide, a pointer at 120 gives
    // 200. Over the margin the point lies outside the image.
    m_overlay->setPointInOriginalImage(
        QPointF((m.x() - r.x()) * m_original.width() / r.width(), (m.y() - r.y()) * m_original.height() / r.height()));
}

// ---------------------------------------------------------------------------------------
// Magnifier

ImageEnhanceSheetPreviewViewOverlayView::ImageEnhanceSheetPreviewViewOverlayView(
    const QRect& frame, ImageEnhanceSheetPreviewView* previewView)
    : QWidget(previewView)
    , m_previewView(previewView)
{
    setObjectName(QStringLiteral("ImageEnhanceSheetPreviewViewOverlayView"));
    setGeometry(frame);
    // The pointer stays over the preview, not over the magnifier.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageEnhanceSheetPreviewViewOverlayView::setPointInOriginalImage(const QPointF& point)
{
    m_point = point;
    QWidget::update();
}

// Draws the original over the whole magnifier and then the result over the right half, so the
// centre line divides before from after at the same spot of the picture.
void ImageEnhanceSheetPreviewViewOverlayView::paintEvent(QPaintEvent*)
{
    if (!m_previewView)
        return;
    const QImage& original = m_previewView->originalCGImageRef();
    const QImage& result = m_previewView->resultCGImageRef();
    const ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    painter.save();
    painter.setClipPath(frame);
    painter.fillRect(rect(), appearance->opaqueBackgroundColor());
    // Nearest neighbour: the point is to see the pixels.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);

    const double k = Magnification;
    const QPointF centre(width() / 2.0, height() / 2.0);
    const QSizeF sourceSize(width() / k, height() / k);
    // The part of the original to show, centred on the point. At a Magnification of 4, a magnifier
    // 160 wide would cover 40 original pixels.
    const QRectF source(m_point - QPointF(sourceSize.width() / 2, sourceSize.height() / 2), sourceSize);
    // Image point → magnifier point; pixels outside the image leave the background showing.
    auto target = [&](const QRectF& imageRect) {
        return QRectF(centre + (imageRect.topLeft() - m_point) * k, imageRect.size() * k);
    };
    if (!original.isNull()) {
        // Widened to whole pixels so that those at the edge are drawn at full size and cut by the
        // clip, then limited to the image so that nothing outside it is read.
        const QRectF pixels = QRectF(source.toAlignedRect()) & QRectF(original.rect());
        if (pixels.width() > 0 && pixels.height() > 0)
            painter.drawImage(target(pixels), original, pixels);
        if (!result.isNull()) {
            // Result pixels per original pixel, taken from the widths alone; the result must have
            // the original's proportions for the halves to line up.
            const double f = double(result.width()) / original.width();
            const QRectF scaled
                = QRectF(KTGeometryHelper::scaleRect(source, f).toAlignedRect()) & QRectF(result.rect());
            if (scaled.width() > 0 && scaled.height() > 0) {
                // Intersecting keeps the rounded frame in force; replacing the clip would let the
                // result paint over the corners.
                painter.setClipRect(QRectF(width() / 2.0, 0, width() / 2.0, height()), Qt::IntersectClip);
                // Back to original pixels, the unit that target expects. With a result twice as
                // wide, f is 2, and what is read at result x 100 is placed at original x 50.
                const QRectF inOriginal(scaled.topLeft() / f, scaled.size() / f);
                painter.drawImage(target(inOriginal), result, scaled);
            }
        }
    }
    // The clips have to end before the outline is drawn: they would cut off the outer half of its
    // stroke and, with a result shown, its left side.
    painter.restore();
    QColor line = appearance->lineArtworkColor();
    line.setAlphaF(0.4f);
    painter.setPen(QPen(line, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
    line.setAlphaF(0.3f);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(line, 1));
    painter.drawLine(QPointF(width() / 2.0, 1), QPointF(width() / 2.0, height() - 1));
}

// ---------------------------------------------------------------------------------------
// Sheet

void ImageEnhanceSheet::registerInterface()
{
    // Each sheet's constructor calls this, but the builder is registered only once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<ImageEnhanceSheet>(
        QStringLiteral("ImageEnhanceSheet"), [](ImageEnhanceSheet* owner) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("ImageEnhanceSheetContentView"));
            root->resize(950, 560);
            auto* layout = new QVBoxLayout(root);
            layout->setContentsMargins(12, 8, 12, 12);
            layout->setSpacing(8);

            auto* top = new QHBoxLayout;
            top->addWidget(new QLabel(localized(QStringLiteral("_ImageEnhanceSheet_Scale")), root));
            auto* scale = new QComboBox(root);
            scale->setObjectName(QStringLiteral("scalePopupButton"));
            // The item data holds the value given to the controller, so the texts can change
            // freely. The first entry, 1, stands for no enlargement.
            scale->addItem(localized(QStringLiteral("_ImageEnhanceSheet_ScaleNone")), 1);
            scale->addItem(localized(QStringLiteral("_ImageEnhanceSheet_Scale2")), 2);
            scale->addItem(localized(QStringLiteral("_ImageEnhanceSheet_Scale3")), 3);
            scale->addItem(localized(QStringLiteral("_ImageEnhanceSheet_Scale4")), 4);
            top->addWidget(scale);
            top->addSpacing(16);
            top->addWidget(new QLabel(localized(QStringLiteral("_ImageEnhanceSheet_Denoise")), root));
            auto* denoise = new QComboBox(root);
            denoise->setObjectName(QStringLiteral("denoisePopupButton"));
            denoise->addItem(localized(QStringLiteral("_ImageEnhanceSheet_DenoiseNone")), 0);
            denoise->addItem(localized(QStringLiteral("_ImageEnhanceSheet_DenoiseLow")), 1);
            denoise->addItem(localized(QStringLiteral("_ImageEnhanceSheet_DenoiseMedium")), 2);
            denoise->addItem(localized(QStringLiteral("_ImageEnhanceSheet_DenoiseHigh")), 3);
            top->addWidget(denoise);
            top->addSpacing(16);
            auto* note = new QLabel(localized(QStringLiteral("_ImageEnhanceSheet_MethodNote")), root);
            note->setWordWrap(true);
            note->setEnabled(false);
            top->addWidget(note, 1);
            layout->addLayout(top);

            auto* preview = new ImageEnhanceSheetPreviewView(owner, root);
            layout->addWidget(preview, 1);

            auto* bottom = new QHBoxLayout;
            auto* progress = new QProgressBar(root);
            progress->setRange(0, 100);
            progress->setTextVisible(false);
            progress->setFixedWidth(240);
            bottom->addWidget(progress);
            auto* status = new QLabel(root);
            status->setObjectName(QStringLiteral("statusLabel"));
            bottom->addWidget(status, 1);
            auto* cancel = new QPushButton(localized(QStringLiteral("_ImageEnhanceSheet_Cancel")), root);
            auto* apply = new QPushButton(localized(QStringLiteral("_ImageEnhanceSheet_Apply")), root);
            apply->setDefault(true);
            bottom->addWidget(cancel);
            bottom->addWidget(apply);
            layout->addLayout(bottom);

            // The sheet's pointers to its controls are set only here, which is why its methods
            // test them before use.
            owner->m_previewView = preview;
            owner->m_progressIndicator = progress;
            owner->m_applyButton = apply;
            owner->m_cancelButton = cancel;
            owner->m_scalePopupButton = scale;
            owner->m_denoisePopupButton = denoise;
            owner->m_statusLabel = status;
            // activated reports choices made by the user only, so the setCurrentIndex calls in
            // sheetWillAppear do not come back as changes.
            QObject::connect(scale, &QComboBox::activated, owner, [owner](int) { owner->propertiesControlChanged(); });
            QObject::connect(denoise, &QComboBox::activated, owner,
                             [owner](int) { owner->propertiesControlChanged(); });
            QObject::connect(apply, &QPushButton::clicked, owner, [owner] { owner->apply(); });
            QObject::connect(cancel, &QPushButton::clicked, owner, [owner] { owner->close(); });
            return root;
        });
}

ImageEnhanceSheet::ImageEnhanceSheet(ECDocumentCanvasView* documentCanvasView, ECImageObject* imageObject,
                                     ECImageEnhanceController* controller)
    : m_documentCanvasView(documentCanvasView)
    , m_imageObject(imageObject)
    , m_controller(controller)
{
    // The builder has to be known before the interface is loaded.
    registerInterface();
    if (!m_controller)
        m_controller
            = new ECImageEnhanceController(ECImageDescriptor(imageObject ? imageObject->imageRef() : QImage()));
    // The sheet becomes the parent of a controller passed in as well as of one made here, and so
    // deletes it.
    m_controller->setParent(this);
    m_controller->setDelegate(this);
}

// Virtual calls no longer reach derived classes in a destructor, and the qualified name makes that
// plain. A second teardown after the regular one does nothing.
ImageEnhanceSheet::~ImageEnhanceSheet() { ImageEnhanceSheet::teardown(); }

QString ImageEnhanceSheet::title() const { return localized(QStringLiteral("_ImageEnhanceSheet_Title")); }

void ImageEnhanceSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    // Factors the image cannot take are offered but disabled.
    if (m_scalePopupButton && m_controller) {
        // With a maximum of 2, the entries for 3 and 4 stay visible but cannot be chosen.
        const int maximum = m_controller->maximumScaleForImage();
        auto* model = qobject_cast<QStandardItemModel*>(m_scalePopupButton->model());
        for (int i = 0; model && i < m_scalePopupButton->count(); ++i)
            if (QStandardItem* item = model->item(i))
                item->setEnabled(m_scalePopupButton->itemData(i).toInt() <= maximum);
    }
}

void ImageEnhanceSheet::sheetWillAppear()
{
    // findData gives -1 for a value that is not in the menu; the first entry is selected then.
    if (m_scalePopupButton)
        m_scalePopupButton->setCurrentIndex(std::max(0, m_scalePopupButton->findData(m_controller->scale())));
    if (m_denoisePopupButton)
        m_denoisePopupButton->setCurrentIndex(std::max(0, m_denoisePopupButton->findData(m_controller->denoise())));
    updateForChangedState();
}

// The work starts only once the sheet is shown; sheetWillAppear has set up the controls by then.
void ImageEnhanceSheet::sheetDidAppear() { m_controller->start(); }

void ImageEnhanceSheet::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    if (m_controller) {
        // The delegate goes first, so that a state change reported while stopping does not reach a
        // sheet that is being taken down.
        m_controller->setDelegate(nullptr);
        m_controller->stop();
    }
}

void ImageEnhanceSheet::propertiesControlChanged()
{
    if (!m_controller || m_tornDown)
        return;
    // Both menus are passed on whichever one changed, so the controller also gets values it
    // already has.
    if (m_scalePopupButton)
        m_controller->setScale(m_scalePopupButton->currentData().toInt());
    if (m_denoisePopupButton)
        m_controller->setDenoise(m_denoisePopupButton->currentData().toInt());
}

// Brings all controls in line with the controller's state, both when the sheet appears and on each
// state change. It needs a controller, while the controls themselves may be missing.
void ImageEnhanceSheet::updateForChangedState()
{
    const int state = m_controller->state();
    const bool working
        = state == ECImageEnhanceController::StatePreparing || state == ECImageEnhanceController::StateProcessing;
    if (m_progressIndicator) {
        // Rounded, not cut off: 0.29 times 100 is slightly below 29 in floating point and would
        // show as 28.
        m_progressIndicator->setValue(int(std::lround(m_controller->progress() * 100)));
        m_progressIndicator->setVisible(working);
    }
    // The cancel button is left out, so the user can leave while the work goes on.
    for (QWidget* control :
         { static_cast<QWidget*>(m_applyButton.data()), static_cast<QWidget*>(m_scalePopupButton.data()),
           static_cast<QWidget*>(m_denoisePopupButton.data()) })
        if (control)
            control->setEnabled(!working);
    if (m_statusLabel) {
        // A failure does not count as working, so the menus are enabled again and other values can
        // be tried beside the message.
        if (state == ECImageEnhanceController::StateFailed)
            m_statusLabel->setText(
                localized(QStringLiteral("_ImageEnhanceSheet_Failed")).arg(m_controller->failureReason()));
        else if (working)
            m_statusLabel->setText(localized(QStringLiteral("_ImageEnhanceSheet_Working")));
        else
            m_statusLabel->clear();
    }
    if (m_previewView)
        m_previewView->update();
}

void ImageEnhanceSheet::imageEnhanceControllerDidChangeState(ECImageEnhanceController*) { updateForChangedState(); }

void ImageEnhanceSheet::imageEnhanceControllerDidUpdateProgress(ECImageEnhanceController* controller)
{
    // Only the bar moves here. A full update would fetch and rescale the images at every step.
    if (m_progressIndicator)
        m_progressIndicator->setValue(int(std::lround(controller->progress() * 100)));
}

void ImageEnhanceSheet::apply(QObject*)
{
    if (m_imageObject && m_controller && !m_tornDown) {
        // Stays null when neither enlargement nor denoising is chosen. That null image is then
        // stored and takes the place of an earlier enhanced one.
        QImage image;
        bool store = true;
        if (m_controller->scale() >= 2 || m_controller->denoise() >= 1) {
            // The result counts only in the ready state; after a failure nothing is stored and the
            // object keeps the image it has.
            auto result = m_controller->state() == ECImageEnhanceController::StateReady
                ? m_controller->resultImageDescriptor()
                : nullptr;
            if (result)
                image = result->createCGImageRef();
            else
                store = false; // nothing finished: nothing to store
        }
        // An image equal to the stored one is not set again, so no undo step without effect
        // appears.
        if (store && image != m_imageObject->enhancedImageRef()) {
            QUndoStack* stack = m_imageObject->undoManager();
            // The group gives the change its name in the undo list and has to be ended on the same
            // stack.
            KTUndoManagerHelper::beginUndoGroup(stack, localized(QStringLiteral("_ImageEnhanceSheet_UndoName")));
            m_imageObject->setEnhancedImageRef(image);
            KTUndoManagerHelper::endUndoGroup(stack);
        }
    }
    // The sheet closes in every case, also when nothing was stored.
    close();
}
