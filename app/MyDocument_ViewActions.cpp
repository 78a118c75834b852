// SPDX-License-Identifier: GPL-3.0-or-later
// Artboard, view and opening commands: artboards, switches, guides, render mode, zoom, the
// sheets and popovers of the document, copy as picture and the print hint.
#include "app/MyDocument.h"

#include "controls/BaseFloatingWidget.h"
#include "controls/CombinePreviewWidget.h"
#include "controls/ObjectTemplatesWidget.h"
#include "controls/SnappingConfigurationWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECCompositorImage.h"
#include "core/support/ECUndo.h"
#include "core/support/KTImageHelper.h"
#include "design/ColorSuggestionsSheet.h"
#include "design/TypographySuggestionsSheet.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Beep.h"
#include "propertyeditor/GridConfigurationWidget.h"
#include "sheets/CanvasLabelsConfigurationWidget.h"
#include "sheets/EditCanvasSheet.h"
#include "sheets/EditLabelsSheet.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QToolBar>

#include <algorithm>
#include <cmath>

// Carries out the document's artboard, view, picture and print commands, mostly by finding the
// canvas view, asking it for the active artboard and acting on one of them. Either may be absent,
// and a command then usually returns without effect. Artboard changes run under an undo guard with
// a localized title, while sheets and popovers are built around the current artboard or view and
// shown at the document's window or the sender. Copying composes the artboard into an image,
// encodes it as PNG and hands it to the clipboard. Printing may first show a hint, whose callback
// then starts the print operation.
Q_LOGGING_CATEGORY(lcViewActions, "emblara.document.view")

namespace {

// The largest picture side, as for exports: a hand-edited resolution must not exhaust memory.
constexpr double kMaximumPictureSide = 15000;

} // namespace

// Null when there is no canvas view or the view has no active artboard. A non-null result also
// proves that documentCanvasView() was non-null, which several callers below rely on.
ECObjectsContainer* MyDocument::activeObjectsContainer() const
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    return canvas ? canvas->activeObjectsContainer() : nullptr;
}

// --- Artboards

void MyDocument::addNewObjectsContainer(QObject*)
{
    if (!m_document)
        return;
    // The guard lives until the function returns, so adding the artboard and selecting it both
    // happen within its scope.
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_AddArtboard")));
    ECObjectsContainer* added = m_document->addNewObjectsContainer();
    if (ECDocumentCanvasView* canvas = documentCanvasView(); canvas && added)
        canvas->setDirectlySelectedObjectsContainer(added, true);
}

void MyDocument::deleteObjectsContainer(QObject*)
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container || !m_document)
        return;
    // The core would remove the last artboard too; a shortcut or a script must not.
    if (m_document->objectsContainersCount() < 2) {
        // Checked before the guard is created, so a refused deletion touches no undo group.
        beep();
        return;
    }
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_DeleteArtboard")));
    m_document->removeObjectsContainer(container);
}

void MyDocument::duplicateObjectsContainer(QObject*)
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container || !m_document)
        return;
    KTUndoGroupGuard group(undoStack(), localized(QStringLiteral("_MyDocument_Undo_DuplicateArtboard")));
    // The view needs no null test because the source artboard came from it. A failed duplication
    // returns null and leaves the selection as it was.
    if (ECObjectsContainer* copy = m_document->duplicateAndAddObjectsContainer(container))
        documentCanvasView()->setDirectlySelectedObjectsContainer(copy, true);
}

// --- Switches and guides

void MyDocument::toggleContainerFlag(bool (ECObjectsContainer::*get)() const, void (ECObjectsContainer::*set)(bool),
                                     const QString& undoKey)
{
    // The member pointers let the three switches share one path: read the flag, then set its
    // opposite. The getter and setter must belong to the same flag, or the command would stop
    // alternating.
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return;
    KTUndoGroupGuard group(undoStack(), localized(undoKey));
    (container->*set)(!(container->*get)());
}

void MyDocument::toggleSnapping(QObject*)
{
    toggleContainerFlag(&ECObjectsContainer::snappingEnabled, &ECObjectsContainer::setSnappingEnabled,
                        QStringLiteral("_MyDocument_Undo_ToggleSnapping"));
}

void MyDocument::toggleRulers(QObject*)
{
    toggleContainerFlag(&ECObjectsContainer::showRulers, &ECObjectsContainer::setShowRulers,
                        QStringLiteral("_MyDocument_Undo_ToggleRulers"));
}

void MyDocument::toggleRulerGuides(QObject*)
{
    toggleContainerFlag(&ECObjectsContainer::showRulerGuides, &ECObjectsContainer::setShowRulerGuides,
                        QStringLiteral("_MyDocument_Undo_ToggleRulerGuides"));
}

void MyDocument::addRulerGuide(bool horizontal)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    // Each lookup depends on the one before, so this single null test covers a missing view,
    // artboard or layer.
    ECObjectsContainerLayer* layer = container ? canvas->objectsContainerLayerForObjectsContainer(container) : nullptr;
    if (!layer)
        return;
    // A horizontal guide holds a y position: it crosses the vertical middle of the view. The
    // view is not clipped to the artboard, so a view beside it puts the guide on the nearer edge.
    const QRectF visible = layer->unclippedVisibleRectInObjectSpace();
    const double middle = horizontal ? visible.center().y() : visible.center().x();
    // The cast drops the fraction, so a height of 599.7 allows positions up to 599.
    const int extent = int(horizontal ? container->size().height() : container->size().width());
    int position = 0;
    // Converting NaN or infinity to int is undefined, so such a middle leaves the guide at 0. On
    // an artboard 800 wide, a middle of -50 gives 0, 400.6 gives 400 and 1200 gives 800.
    if (std::isfinite(middle))
        position = int(std::clamp(middle, 0.0, double(extent)));
    KTUndoGroupGuard group(undoStack(),
                           localized(horizontal ? QStringLiteral("_MyDocument_Undo_AddHorizontalGuide")
                                                : QStringLiteral("_MyDocument_Undo_AddVerticalGuide")));
    // The guide gets its direction, position and artboard before it is added, so the artboard
    // receives it complete.
    auto* guide = new ECObjectsContainerRulerGuide;
    guide->setIsHorizontal(horizontal);
    guide->setPosition(position);
    guide->setObjectsContainer(container);
    container->addRulerGuide(guide);
    // A guide added while guides are hidden would not be seen, so they are switched on, still
    // within the guard's scope.
    if (!container->showRulerGuides())
        container->setShowRulerGuides(true);
}

void MyDocument::addHorizontalRulerGuide(QObject*) { addRulerGuide(true); }
void MyDocument::addVerticalRulerGuide(QObject*) { addRulerGuide(false); }

// --- Render mode and zoom

void MyDocument::setRenderMode(QObject* sender)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas || !sender)
        return;
    // The mode comes from the action's data, the combo box's current data or a selectedSegment
    // property, in that order. The flag stays false for any other sender and for a value that does
    // not convert to int, and the render mode is then left alone.
    bool ok = false;
    int mode = 0;
    if (auto* action = qobject_cast<QAction*>(sender))
        mode = action->data().toInt(&ok);
    else if (auto* combo = qobject_cast<QComboBox*>(sender))
        mode = combo->currentData().toInt(&ok);
    else if (const QVariant segment = sender->property("selectedSegment"); segment.isValid())
        mode = segment.toInt(&ok);
    if (ok)
        canvas->setRenderingMode(mode);
}

// Defines a slot that passes its sender to the canvas method of the same name, so both classes
// must declare that name. Without a canvas the slot does nothing.
#define EC_ZOOM_FORWARD(name)                                                                                          \
    void MyDocument::name(QObject* sender)                                                                             \
    {                                                                                                                  \
        if (ECDocumentCanvasView* canvas = documentCanvasView())                                                       \
            canvas->name(sender);                                                                                      \
    }

EC_ZOOM_FORWARD(canvasCenter)
EC_ZOOM_FORWARD(canvasZoomIn)
EC_ZOOM_FORWARD(canvasZoomOut)
EC_ZOOM_FORWARD(canvasZoom100Percent)
EC_ZOOM_FORWARD(canvasZoomSizeToFitButNotOver100Percent)
EC_ZOOM_FORWARD(canvasZoomSizeToFit)
EC_ZOOM_FORWARD(canvasZoomSizeToFitToNearestLevel)

#undef EC_ZOOM_FORWARD

// --- Sheets

void MyDocument::canvas(QObject*)
{
    ECDocumentCanvasView* view = documentCanvasView();
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return;
    // The view is non-null here because the container was obtained through it.
    auto* sheet = KTBaseSheet::create<EditCanvasSheet>(container, m_document, view);
    sheet->openAsSheetModalForWindow(windowForSheet());
}

void MyDocument::editAvailableLabels(QObject*)
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return;
    auto* sheet = KTBaseSheet::create<EditLabelsSheet>(container, m_document);
    sheet->openAsSheetModalForWindow(windowForSheet());
}

void MyDocument::colorSuggestions(QObject*)
{
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return;
    // Tested before the sheet is created, so an artboard that offers no colours gets an alert
    // instead of a sheet.
    if (!ColorSuggestionsSheet::canSuggestColorsForObjectsContainer(container)) {
        ColorSuggestionsSheet::displayCantSuggestColorsAlertForSheetWindow(windowForSheet());
        return;
    }
    auto* sheet = KTBaseSheet::create<ColorSuggestionsSheet>(container, m_document);
    // A new artboard is placed right of the others, often out of sight.
    connect(sheet, &ColorSuggestionsSheet::objectsContainerAdded, this, [this](ECObjectsContainer* added) {
        // The view is looked up again when the signal arrives, as it may have changed while the
        // sheet was open. With this document as the context object, the connection ends when the
        // document is destroyed.
        if (ECDocumentCanvasView* canvas = documentCanvasView())
            canvas->setDirectlySelectedObjectsContainer(added, true);
    });
    sheet->openAsSheetModalForWindow(windowForSheet());
}

void MyDocument::typographySuggestions(QObject*)
{
    ECDocumentCanvasView* view = documentCanvasView();
    if (!view)
        return;
    auto* sheet = KTBaseSheet::create<TypographySuggestionsSheet>(view);
    sheet->openAsSheetModalForWindow(windowForSheet());
}

// --- Popovers

template <typename Widget> void MyDocument::showPopover(Widget* widget, QObject* sender, int preferredEdge)
{
    // A widget as sender gives the popover something to attach to; other senders, such as a
    // QAction or null, fall through to the cursor position.
    if (auto* view = qobject_cast<QWidget*>(sender)) {
        // The tool bar sits at the window's top: opening upwards would cover the title and
        // menu bars, so its buttons get the popover below them.
        for (QWidget* ancestor = view; ancestor; ancestor = ancestor->parentWidget()) {
            // The search begins at the sender itself and climbs through its parents, so a button
            // nested inside another tool bar widget is found too. The edge the caller asked for is
            // then replaced.
            if (qobject_cast<QToolBar*>(ancestor)) {
                preferredEdge = 1;
                break;
            }
        }
        widget->showAttachedToView(view, QSize(), preferredEdge);
        return;
    }
    // From a menu or a key: there is no view to point at, so the mouse position is used.
    QWidget* content = m_mainWindow
        ? (m_mainWindow->centralWidget() ? m_mainWindow->centralWidget() : m_mainWindow.data())
        : windowForSheet();
    // The cursor position is taken within the main window's central widget if there is one, else
    // the main window itself, else the sheet window.
    widget->showAtCursorPositionInView(content);
}

void MyDocument::objectTemplates(QObject* sender)
{
    // Open popovers are closed first, even if no new one can be shown afterwards.
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    if (ECDocumentCanvasView* view = documentCanvasView())
        showPopover(new ObjectTemplatesWidget(view), sender, 2);
}

void MyDocument::grid(QObject* sender)
{
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    if (ECObjectsContainer* container = activeObjectsContainer())
        showPopover(BaseFloatingWidget::create<GridConfigurationWidget>(m_document, container), sender, 3);
}

void MyDocument::labels(QObject* sender)
{
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    if (ECDocumentCanvasView* view = documentCanvasView())
        showPopover(BaseFloatingWidget::create<CanvasLabelsConfigurationWidget>(view, windowForSheet()), sender, 3);
}

void MyDocument::snapping(QObject* sender)
{
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    if (ECObjectsContainer* container = activeObjectsContainer())
        showPopover(new SnappingConfigurationWidget(container), sender, 3);
}

void MyDocument::combine(QObject* sender)
{
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    ECDocumentCanvasView* view = documentCanvasView();
    ECObjectsContainer* container = view ? view->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    // Nothing selected means nothing to combine. One root goes to the constructor taking a single
    // object, several go to the one taking a list.
    const QList<ECBaseObject*> roots = view->allSelectedRootObjects();
    if (roots.isEmpty())
        return;
    auto* widget = roots.size() == 1 ? new CombinePreviewWidget(container, view, roots.first())
                                     : new CombinePreviewWidget(container, view, roots);
    showPopover(widget, sender, 3);
}

// --- Copy as picture

QImage MyDocument::pictureOfActiveObjectsContainer() const
{
    // Returns a null image when there is no active artboard or its size is not positive;
    // copyToClipboard answers that with a beep.
    ECObjectsContainer* container = activeObjectsContainer();
    if (!container)
        return {};
    const double longest = std::max(container->size().width(), container->size().height());
    // Written as a negation so that NaN is rejected as well. The side is a divisor further down
    // and must be above zero.
    if (!(longest > 0))
        return {};
    UserDefaults* defaults = UserDefaults::standard();
    const bool transparent = defaults && defaults->boolValue(QStringLiteral("CopyToClipboardTransparentBackground"));
    double antiAliasing = defaults ? defaults->doubleValue(QStringLiteral("CopyToClipboardAntiAliasing"), 1) : 1;
    // The negated test catches NaN as well as values below 1; both fall back to no supersampling.
    if (!(antiAliasing >= 1))
        antiAliasing = 1;
    double resolution = defaults ? defaults->doubleValue(QStringLiteral("CopyToClipboardResolution"), 72) : 72;
    // Zero, negative and non-finite settings fall back to 72, which draws one pixel per artboard
    // unit.
    if (!std::isfinite(resolution) || resolution <= 0)
        resolution = 72;
    double imageScale = resolution / 72;
    // The longer side decides, so the proportions are kept. A side of 10000 at a resolution of 144
    // has scale 2 and would need 20000 pixels; the scale becomes 15000 / 10000 = 1.5, logged as a
    // resolution of 108.
    if (longest * imageScale > kMaximumPictureSide) {
        imageScale = kMaximumPictureSide / longest;
        qCInfo(lcViewActions) << "Copy as picture: resolution" << resolution << "lowered to" << imageScale * 72
                              << "to stay within" << kMaximumPictureSide << "pixels";
    }
    // The supersampled drawing stays within the same bound.
    antiAliasing = std::max(1.0, std::min(antiAliasing, kMaximumPictureSide / (longest * imageScale)));

    ECCompositor compositor(container, nullptr, 0);
    // The supersampling factor was limited using the final image scale, so the scale had to be
    // settled first. With a longest side of 5000 pixels a factor of 4 is cut to 15000 / 5000 = 3;
    // at 15000 pixels it becomes 1.
    compositor.setContentsScale(antiAliasing);
    // An invalid QColor stands for a transparent background here; otherwise the artboard's own
    // colour is passed. The image scale is an argument of its own, separate from the contents
    // scale set above.
    const ECCompositorImage composite = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects(
        {}, QRectF(), true, transparent ? QColor() : container->backgroundColor(), imageScale);
    // The image is taken before the compositor is torn down; keep this order.
    QImage image = composite.createCGImageRef();
    compositor.teardown();
    return image;
}

void MyDocument::copyToClipboard(QObject*)
{
    const QImage image = pictureOfActiveObjectsContainer();
    const QByteArray png = image.isNull() ? QByteArray() : KTImageHelper::pngDataFromCGImageRef(image);
    // Covers both a missing picture and a failed encoding. The clipboard is untouched at this
    // point, so its earlier contents survive.
    if (png.isEmpty()) {
        beep();
        return;
    }
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("image/png"), png);
    // The clipboard takes ownership of the mime data, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// --- Printing

void MyDocument::printDocument(QObject*)
{
    const QString key = QStringLiteral("DoNotShowPrintOptionsHint");
    UserDefaults* defaults = UserDefaults::standard();
    // Once the hint has been suppressed, or if it was suppressed earlier, printing starts
    // directly. Without a defaults store the hint is shown each time.
    if (defaults && defaults->boolValue(key)) {
        runPrintOperation();
        return;
    }
    Alert alert;
    alert.setMessageText(localized(QStringLiteral("_MyDocument_PrintOptionsHintMessage")));
    alert.setInformativeText(localized(QStringLiteral("_MyDocument_PrintOptionsHintInformative")));
    alert.setShowsSuppressionButton(true);
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    QPointer<MyDocument> self(this);
    // The callback may run after the document is gone, hence the guarded pointer. The suppression
    // choice is stored even then, but printing starts only if the document still exists. The
    // button index is ignored because the alert adds a single button.
    alert.beginSheetModalForWindow(windowForSheet(), [self, key](int, bool suppressed) {
        if (suppressed) {
            if (UserDefaults* current = UserDefaults::standard())
                current->setValue(key, true);
        }
        if (self)
            self->runPrintOperation();
    });
}
