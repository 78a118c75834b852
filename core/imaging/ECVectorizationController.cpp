// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECVectorizationController.h"

#include "core/imaging/ECLatestRunWorker.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/imaging/ECImagingModule.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QLoggingCategory>
#include <QThreadPool>
#include <QUndoStack>

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <numeric>
#include <vector>

// Turns an image into coloured path objects: tracing runs on a worker thread, and its result is
// built into a group inside a preview document. start() and the tracing setters go through
// launch(), whose worker posts progress and the result back to the controller's thread. The
// contour and grouping setters skip the tracing and rebuild the objects from the stored result.
// Callers who want the outcome receive copies of the group, placed beside the image, in a new
// container or in a new document, so the preview stays untouched. The state is stored before the
// delegate is told, so a delegate reads the new one.
Q_LOGGING_CATEGORY(vectorization, "emblara.imaging.vectorize")

namespace {

// The finite test comes first because std::clamp hands NaN back unchanged, and the rounding to a
// colour count would then have no defined answer. Infinity also becomes 0.93 rather than the
// maximum.
double clampedSimplification(double s)
{
    return std::isfinite(s) ? std::clamp(s, 0.0, ECVectorizationController::MaximumSimplificationFactor) : 0.93;
}

} // namespace

// The count falls exponentially, by a factor of 16 over the whole range: factor 0 gives 48
// colours, half the maximum gives 48 / 4 = 12 and the maximum gives 48 / 16 = 3. A higher factor
// therefore means fewer colours.
int ECVectorizationController::numberOfColorsForSimplificationFactor(double s)
{
    s = clampedSimplification(s);
    return std::max(2, int(std::lround(48.0 * std::pow(16.0, -s / MaximumSimplificationFactor))));
}

// Touches no controller state, which lets launch() call it on the worker thread. Without the
// module it returns a default result and puts the user's message in error, if given; launch()
// recognises failure by the invalid imageSize of such a result.
ECVectorizationResult ECVectorizationController::vectorizeImage(const QImage& image,
                                                                const ECVectorizationParameters& parameters,
                                                                const std::function<bool(double)>& progress,
                                                                QString* error)
{
    const ECImagingModule::Functions* module = ECImagingModule::functions();
    if (!module) {
        if (error)
            *error = ECImagingModule::unavailableMessage();
        return ECVectorizationResult();
    }
    return module->vectorizeImage(image, parameters, progress, error);
}

// Without the module the list is empty and no reason is given, unlike vectorizeImage.
QList<QImage> ECVectorizationController::layerBitmapsForImage(const QImage& image,
                                                              const ECVectorizationParameters& parameters)
{
    const ECImagingModule::Functions* module = ECImagingModule::functions();
    return module ? module->layerBitmapsForImage(image, parameters) : QList<QImage>();
}

// ---------------------------------------------------------------------------------------

ECVectorizationController::ECVectorizationController(ECDocument* document, ECImageObject* imageObject,
                                                     const QString& proposedGroupName, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_imageObject(imageObject)
    , m_image(std::make_shared<const ECImageDescriptor>(imageObject ? imageObject->createImageRefWithAppliedMask()
                                                                    : QImage()))
    , m_proposedGroupName(proposedGroupName)
    , m_worker(std::make_unique<ECLatestRunWorker>())
{
}

// With no image object to refer to, a later insertion into a document has no place to copy and is
// centred in the visible area instead.
ECVectorizationController::ECVectorizationController(ECDocument* document, const ECImageDescriptor& image,
                                                     const QString& proposedGroupName, QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_image(std::make_shared<const ECImageDescriptor>(image))
    , m_proposedGroupName(proposedGroupName)
    , m_worker(std::make_unique<ECLatestRunWorker>())
{
}

// The worker must be finished before anything is torn down, since its posts hold plain pointers to
// this controller and to the worker. The preview documents are also children of the controller;
// deleting them here removes them while its members still exist, not later in the QObject
// destructor.
ECVectorizationController::~ECVectorizationController()
{
    stop();
    delete m_previewDocument.data();
    delete m_previousPreviewDocument.data();
}

void ECVectorizationController::setDelegate(ECVectorizationControllerDelegate* delegate) { m_delegate.set(delegate); }

void ECVectorizationController::notifyState()
{
    if (auto* delegate = m_delegate.live())
        delegate->vectorizationControllerDidChangeState(this);
}

void ECVectorizationController::notifyProgress()
{
    if (auto* delegate = m_delegate.live())
        delegate->vectorizationControllerDidUpdateProgress(this);
}

// The delegate is called directly, so a setter that changes the state has already reached the
// delegate by the time it returns.
void ECVectorizationController::setStateAndNotify(int state)
{
    m_state = state;
    notifyState();
}

// A second call does nothing until stop() has cleared the flag. Cancelling an update does not
// clear it, so after cancelCurrentUpdate() a changed tracing parameter launches a run but start()
// does not.
void ECVectorizationController::start()
{
    if (m_started)
        return;
    m_started = true;
    launch();
}

// Cancelling comes first so that the running work can notice the flag while this thread waits; the
// other way round would sit out the whole tracing. The call blocks until the worker is idle. The
// last result is kept.
void ECVectorizationController::stop()
{
    cancelCurrentUpdate();
    m_started = false;
    m_worker->waitForDone();
}

// Goes back to the state before the run without telling the delegate. Parameters changed for the
// cancelled run keep their new values, so they can differ from those the remaining result was
// traced with.
void ECVectorizationController::cancelCurrentUpdate()
{
    m_worker->cancel();
    // A cancelled update leaves the last result (or nothing) in place.
    if (m_state == StateUpdating)
        m_state = StateReady;
    else if (m_state == StatePreparing)
        m_state = StateIdle;
}

// The macro returns from the setter when nothing changed, so it has to be the setter's last
// statement. Before start() the value is only stored, and the first launch picks it up.
#define EC_RESTART_IF_CHANGED(member, value)                                                                           \
    if (member == value)                                                                                               \
        return;                                                                                                        \
    member = value;                                                                                                    \
    if (m_started)                                                                                                     \
        launch();

// A value that is not finite is replaced by the present one, which then compares equal and causes
// no new run. Values out of range are clamped before the comparison, so repeating a value beyond
// the maximum does not restart either.
void ECVectorizationController::setSegmentationSimplificationFactor(double value)
{
    value = std::isfinite(value) ? std::clamp(value, 0.0, MaximumSimplificationFactor)
                                 : m_parameters.segmentationSimplificationFactor;
    EC_RESTART_IF_CHANGED(m_parameters.segmentationSimplificationFactor, value)
}

void ECVectorizationController::setUseGradientsForVectorization(bool flag)
{
    EC_RESTART_IF_CHANGED(m_parameters.useGradientsForVectorization, flag)
}

void ECVectorizationController::setCurveSmoothingFactorForVectorization(double value)
{
    value = std::isfinite(value) ? std::clamp(value, 0.0, MaximumCurveSmoothingFactor)
                                 : m_parameters.curveSmoothingFactorForVectorization;
    EC_RESTART_IF_CHANGED(m_parameters.curveSmoothingFactorForVectorization, value)
}

void ECVectorizationController::setSegmentationUseWaifuImageEnhancement(bool flag)
{
    EC_RESTART_IF_CHANGED(m_parameters.segmentationUseWaifuImageEnhancement, flag)
}
#undef EC_RESTART_IF_CHANGED

// Contours and grouping change only how the traced paths become objects.
#define EC_REBUILD_IF_CHANGED(member, value)                                                                           \
    if (member == value)                                                                                               \
        return;                                                                                                        \
    member = value;                                                                                                    \
    if (m_started && m_result && m_state == StateReady) {                                                              \
        setStateAndNotify(StateUpdating);                                                                              \
        rebuildResultObjects();                                                                                        \
        setStateAndNotify(StateReady);                                                                                 \
    }

// The rebuild runs inside the setter, so the delegate hears of Updating and then Ready before it
// returns. During a tracing run the value is only stored, and the rebuild that follows the result
// reads it then.
void ECVectorizationController::setShouldAddContoursToRuns(bool flag)
{
    EC_REBUILD_IF_CHANGED(m_shouldAddContours, flag)
}

void ECVectorizationController::setRunContoursBaseLineWidth(double width)
{
    width = std::isfinite(width) ? std::clamp(width, MinimumContoursLineWidth, MaximumContoursLineWidth)
                                 : m_contoursWidth;
    EC_REBUILD_IF_CHANGED(m_contoursWidth, width)
}

void ECVectorizationController::setGroupMatchingPathObjects(bool flag) { EC_REBUILD_IF_CHANGED(m_groupMatching, flag) }
#undef EC_REBUILD_IF_CHANGED

// Starts a tracing run with the present parameters; the worker cancels the one before it. An
// earlier result stays available meanwhile, which is what tells Updating from Preparing.
void ECVectorizationController::launch()
{
    m_progress = 0.0;
    m_failureReason.clear();
    setStateAndNotify(m_result ? StateUpdating : StatePreparing);

    // The worker gets copies of the image and parameters, so setters called during the run cannot
    // change what it reads.
    const QImage source = m_image->image();
    const ECVectorizationParameters parameters = m_parameters;
    // The work does not capture the controller and reaches it only through post, whose calls run
    // on the controller's thread. That keeps all members on one thread without locks.
    m_worker->start(this, [source, parameters](const std::atomic_bool& cancel, auto post) {
        // A run overtaken while still queued ends here without tracing anything.
        if (cancel.load())
            return;
        // Answers false once the run is cancelled, and posts no more progress from then on.
        auto progress = [&](double value) {
            if (cancel.load())
                return false;
            post([value](ECVectorizationController* c) {
                c->m_progress = value;
                c->notifyProgress();
            });
            return true;
        };
        QString error;
        auto result
            = std::make_shared<const ECVectorizationResult>(vectorizeImage(source, parameters, progress, &error));
        // Saves posting a result nobody wants. A cancel can still arrive after this check; the
        // worker's generation test then drops the posted call.
        if (cancel.load())
            return;
        // Both branches set the state last, so the delegate finds the reason or the new objects in
        // place. A failure leaves m_result and the preview document of an earlier run as they
        // were.
        post([result, error](ECVectorizationController* c) {
            if (!result->imageSize.isValid()) {
                c->m_failureReason = error;
                qCWarning(vectorization, "Vectorizing the image failed: %s", qPrintable(error));
                c->setStateAndNotify(StateFailed);
                return;
            }
            c->m_result = result;
            c->m_progress = 1.0;
            c->rebuildResultObjects();
            c->setStateAndNotify(StateReady);
        });
    });
}

// Builds the whole preview anew from m_result, without tracing, using the contour and grouping
// settings of the moment. The former group is not altered but replaced together with its document.
void ECVectorizationController::rebuildResultObjects()
{
    if (!m_result)
        return;
    const QSize size = m_result->imageSize;
    auto* container = new ECObjectsContainer();
    container->setSize(QSizeF(size));
    // Built detached and placed at the end: inside a container every insertion would go
    // through the container's bookkeeping.
    auto* group = new ECGroupObject();
    group->setUserName(m_proposedGroupName);
    int paths = 0;
    for (const ECVectorizationLayer& layer : m_result->layers) {
        ECGroupObject* parent = group;
        if (m_groupMatching) {
            // Filled before it joins the group, so the outer frame is not redone per path.
            parent = new ECGroupObject();
            parent->setUserName(layer.color.name());
        }
        for (const ECVectorizationRun& run : layer.runs) {
            ECPathObject* object = ECPathObject::pathObjectWithPainterPath(run.path);
            if (!object)
                continue;
            // With the winding rule off, a contour inside another leaves a hole whatever direction
            // it runs in.
            object->setWindingFill(false);
            if (run.hasGradient) {
                auto* fill = new ECFillWithGradientFilter(object);
                ECGradient* gradient = fill->gradient();
                // Steps the gradient may already hold are removed, so the run's two colours are
                // its only ones.
                gradient->removeAllGradientSteps();
                gradient->addGradientStep(0.0, run.gradientStartColor);
                gradient->addGradientStep(1.0, run.gradientEndColor);
                gradient->setGradientType(ECGradient::Linear);
                gradient->setStartPoint(run.gradientStart);
                gradient->setEndPoint(run.gradientEnd);
                object->addFilter(fill);
            } else {
                auto* fill = new ECFillWithColorFilter(object);
                fill->setColor(layer.color);
                object->addFilter(fill);
            }
            // The contour is the layer's colour at 60 % brightness per channel, for example 200
            // becomes 120. It comes from the layer even when the run is filled with a gradient,
            // and is opaque because no alpha is passed on.
            if (m_shouldAddContours) {
                auto* stroke = new ECStrokeFilter(object);
                const QColor c = layer.color;
                stroke->setColor(QColor::fromRgbF(c.redF() * 0.6f, c.greenF() * 0.6f, c.blueF() * 0.6f));
                stroke->setWidth(m_contoursWidth);
                object->addFilter(stroke);
            }
            parent->addSubObject(object);
            ++paths;
        }
        // A layer that gave no path objects leaves no empty group behind. Without grouping, parent
        // is the outer group itself, which must not be deleted or added to itself here.
        if (parent != group) {
            if (parent->subObjectsCount() == 0)
                delete parent;
            else
                group->addSubObject(parent);
        }
    }
    group->updateFrameFromSubObjects();
    container->addObject(group);
    ECDocument* document = ECDocument::configuredDocumentWithObjectsContainer(container);
    document->setParent(this);
    // The replaced document lives until the next rebuild: after rebuilds A, B and C, A is deleted
    // while C is put in place. A pointer from previewDocument() therefore outlasts one rebuild but
    // not two.
    delete m_previousPreviewDocument.data();
    m_previousPreviewDocument = m_previewDocument;
    m_previewDocument = document;
    m_resultGroup = group;
    m_pathsUsedCount = paths;
}

// The group sits in the preview document, so it must not be moved elsewhere; copyOfResultGroup()
// gives one that can be.
ECGroupObject* ECVectorizationController::resultGroup() const { return m_resultGroup.data(); }

ECDocument* ECVectorizationController::previewDocument() const { return m_previewDocument.data(); }

// Null before the first result. The copy belongs to the caller, who has to insert or delete it.
ECGroupObject* ECVectorizationController::copyOfResultGroup() const
{
    if (!m_resultGroup)
        return nullptr;
    // Each use is added beside the others (an artboard and a new one): identifiers of its own.
    auto* group = qobject_cast<ECGroupObject*>(m_resultGroup->copy());
    if (group)
        group->reassignUniqueIdentifier();
    return group;
}

// The canvas view's document takes precedence over the controller's own. Returns the inserted
// group, or null with the document unchanged when there is no result or nowhere to put it.
ECGroupObject* ECVectorizationController::addToActiveObjectsContainerInDocumentForDocumentCanvasView(
    ECDocumentCanvasView* canvasView)
{
    ECDocument* document = canvasView ? canvasView->document() : m_document.data();
    if (!document)
        return nullptr;
    ECGroupObject* group = copyOfResultGroup();
    if (!group)
        return nullptr;
    QUndoStack* undo = document->undoManager();
    // Every way out from here on has to end this group, including the early return below.
    ECUndo::beginGroup(undo, localized(QStringLiteral("_VectorizationSheet_UndoName")));
    ECImageObject* image = m_imageObject.data();
    ECObjectsContainer* container = image ? image->objectsContainer() : nullptr;
    // The image may have been deleted, taken out of its container or belong to another document
    // than the target; its position means nothing then, and the group is fitted into the view
    // instead.
    if (container && container->document() == document) {
        // Over the image, just above it, at the same place, size and rotation.
        group->setFrame(image->frame());
        group->setRotation(image->rotation());
        auto* parentGroup = qobject_cast<ECGroupObject*>(image->parent());
        // The index counts within the list that holds the image, its parent group's or the
        // container's. An image at index 2 puts the new group at 3.
        const int index
            = parentGroup ? int(parentGroup->subObjects().indexOf(image)) : int(container->objects().indexOf(image));
        container->insertObject(group, parentGroup, index + 1);
    } else {
        container = canvasView ? canvasView->activeObjectsContainer() : document->primaryObjectsContainer();
        if (!container) {
            ECUndo::endGroup(undo);
            delete group;
            return nullptr;
        }
        QRectF visible = canvasView
            ? canvasView->visibleRectInObjectsContainer(QVariant::fromValue<QObject*>(container)).toRectF()
            : QRectF();
        // Without a canvas view, or with nothing of the container visible, the whole container
        // counts as the visible area.
        if (visible.isEmpty())
            visible = QRectF(QPointF(), container->size());
        // Fitted into the visible area, never enlarged.
        QSizeF size = group->frame().size();
        // The tighter direction decides, leaving a margin of at least a tenth. A group of 1600 ×
        // 600 in a visible area of 800 × 600 gets min(1, 720 / 1600, 540 / 600) = 0.45 and becomes
        // 720 × 270. The lower bound of 1 keeps an empty frame from dividing by zero.
        const double fit = std::min({ 1.0, 0.9 * visible.width() / std::max(1.0, size.width()),
                                      0.9 * visible.height() / std::max(1.0, size.height()) });
        size *= fit;
        group->setFrame(QRectF(visible.center() - QPointF(size.width() / 2, size.height() / 2), size));
        container->insertObject(group, nullptr, container->objectsCount());
    }
    ECUndo::endGroup(undo);
    ECUndo::closeImplicitGroup(undo);
    if (canvasView)
        canvasView->setSelectedObjects({ group });
    return group;
}

// Needs the traced result as well as the group, because the new container takes its size from the
// image.
ECObjectsContainer* ECVectorizationController::addToNewObjectsContainerInDocumentInDocumentForDocumentCanvasView(
    ECDocumentCanvasView* canvasView)
{
    ECDocument* document = canvasView ? canvasView->document() : m_document.data();
    if (!document || !m_result)
        return nullptr;
    ECGroupObject* group = copyOfResultGroup();
    if (!group)
        return nullptr;
    QUndoStack* undo = document->undoManager();
    ECUndo::beginGroup(undo, localized(QStringLiteral("_VectorizationSheet_UndoName")));
    auto* container = new ECObjectsContainer();
    container->setSize(QSizeF(m_result->imageSize));
    // The container is as large as the image, so the preview's frame fits without scaling or
    // centring.
    group->setFrame(m_resultGroup->frame());
    container->addObject(group);
    document->addObjectsContainer(container, true);
    ECUndo::endGroup(undo);
    ECUndo::closeImplicitGroup(undo);
    if (canvasView)
        canvasView->setDirectlySelectedObjectsContainer(container, true);
    return container;
}

// Each call builds a separate document from a fresh copy, or returns null without a result. Unlike
// the preview document it gets no parent here, so the caller has to take charge of it.
ECDocument* ECVectorizationController::documentToUseAsNewDocumentForVectorization() const
{
    if (!m_result || !m_resultGroup)
        return nullptr;
    auto* container = new ECObjectsContainer();
    container->setSize(QSizeF(m_result->imageSize));
    ECGroupObject* group = copyOfResultGroup();
    group->setFrame(m_resultGroup->frame());
    container->addObject(group);
    return ECDocument::configuredDocumentWithObjectsContainer(container);
}
