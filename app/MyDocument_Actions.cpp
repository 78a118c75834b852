// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocument.h"

#include "controls/BaseFloatingWidget.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/import/ECImporterRegistry.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECEditingOperations.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "core/support/KTRandomHelper.h"
#include "panels/layers/LayersContentView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Beep.h"

#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMimeData>
#include <QSet>

// Carries out the document's editing commands on the canvas and its active artboard: adding
// objects, pasteboard work, filters, alignment, stacking and groups. A command looks up the
// canvas, and the active container where it needs one, gives up when it is missing, and opens a
// KTUndoGroupGuard so that its changes make one undo step. The shape commands share standardAdd(),
// which also selects the new object and asks the layers panel to reveal it. Where a question or a
// file panel comes first, the work is finished in a callback that holds the document by QPointer.
// Grouping makes its checks for all artboards before it changes the first one.
Q_LOGGING_CATEGORY(lcDocumentActions, "emblara.document.actions")

namespace {

QString undoName(const QString& key) { return localized(key); }

// Callers post this after the object has been added to its container, so that there is something
// to reveal. No sender is named; the object in the user info is all a listener has to go by.
void postReveal(ECBaseObject* object)
{
    NotificationCenter::defaultCenter().post(LayersContentView::RevealObjectNotification, nullptr,
                                             { { LayersContentView::ObjectToRevealKey, QVariant::fromValue(object) } });
}

// An edit that would leave a document the writer refuses is not made: the user hears and
// reads why.
void refuseEdit(QWidget* window, const QString& message, const QString& reason)
{
    // The reason goes to the log, while the alert explains the nesting limit with its number. That
    // makes this function fit for nesting refusals alone; paste() builds its own alert for other
    // reasons.
    qCInfo(lcDocumentActions).noquote() << message << reason;
    beep();
    Alert alert;
    alert.setMessageText(message);
    alert.setInformativeText(
        localized(QStringLiteral("_MyDocument_NestingRefused")).arg(ECDocumentLimits::maximumObjectNesting));
    alert.beginSheetModalForWindow(window, {});
}

} // namespace

void MyDocument::runOpenPanel(QWidget* window, const QString& message, const QStringList& nameFilters,
                              std::function<void(const QUrl&)> completion)
{
    // The panel deletes itself when it closes, and open() returns at once. Callers therefore go on
    // before a file is chosen, and completion runs later with the first chosen file, or not at all
    // when the user cancels.
    auto* panel = new QFileDialog(window);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    panel->setFileMode(QFileDialog::ExistingFile);
    panel->setAcceptMode(QFileDialog::AcceptOpen);
    panel->setNameFilters(nameFilters);
    if (!message.isEmpty())
        panel->setWindowTitle(message);
    QObject::connect(panel, &QFileDialog::accepted, panel, [panel, completion] {
        const QList<QUrl> urls = panel->selectedUrls();
        // The panel goes first, so that alerts of the command open on the window.
        panel->hide();
        if (!urls.isEmpty())
            completion(urls.first());
    });
    panel->open();
}

// --- Adding

bool MyDocument::respondsToAction(const QString& actionName) const
{
    // Both names are C++ keywords and cannot be method names (the delete command is delete_()), so
    // they are answered for by hand.
    if (actionName == QLatin1String("delete") || actionName == QLatin1String("export"))
        return true;
    return Document::respondsToAction(actionName);
}

// Makes an object of the named kind in the active artboard and gives it back, or nullptr when
// there is no artboard or the kind is unknown. The order is fixed: create, setUp, add, select,
// reveal. As setUp comes before addNewlyCreatedObject(), what the container applies to a new
// object, such as the style of a recent one, wins over what setUp chose.
ECBaseObject* MyDocument::standardAdd(const QString& className, const QString& undoKey,
                                      const std::function<void(ECBaseObject*)>& setUp)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return nullptr;
    // Opened first: setting up an object made for the artboard is part of the same step.
    KTUndoGroupGuard group(undoStack(), localized(undoKey).arg(ECBaseObject::kindDisplayName(className)));
    ECBaseObject* object = ECBaseObject::createObjectOfKind(className, container);
    if (!object) {
        qCWarning(lcDocumentActions) << "No object kind" << className;
        return nullptr;
    }
    if (setUp)
        setUp(object);
    container->addNewlyCreatedObject(object, canvas, true, true, true, true);
    canvas->setSelectedObjects({ object });
    postReveal(object);
    return object;
}

// The kind is turned into a string and looked up at run time, so a misspelt one still compiles:
// the command would then add nothing and leave a warning in the log.
#define EC_SHAPE_ACTION(action, kind)                                                                                  \
    void MyDocument::action(QObject*)                                                                                  \
    {                                                                                                                  \
        standardAdd(QStringLiteral(#kind), QStringLiteral("_MyDocument_Undo_AddObject"));                              \
    }

EC_SHAPE_ACTION(addText, ECTextObject)
EC_SHAPE_ACTION(addTextBox, ECTextBoxObject)
EC_SHAPE_ACTION(addRect, ECRectObject)
EC_SHAPE_ACTION(addStrokedRect, ECStrokedRectObject)
EC_SHAPE_ACTION(addTriangle, ECTriangleObject)
EC_SHAPE_ACTION(addStrokedTriangle, ECStrokedTriangleObject)
EC_SHAPE_ACTION(addEllipse, ECEllipseObject)
EC_SHAPE_ACTION(addStrokedEllipse, ECStrokedEllipseObject)
EC_SHAPE_ACTION(addLine, ECLineObject)
EC_SHAPE_ACTION(addStar, ECStarObject)
EC_SHAPE_ACTION(addShine, ECShineObject)
EC_SHAPE_ACTION(addFlower, ECFlowerObject)
EC_SHAPE_ACTION(addCogwheel, ECCogwheelObject)
EC_SHAPE_ACTION(addCloud, ECCloudObject)
EC_SHAPE_ACTION(addRadioactive, ECRadioactiveObject)
EC_SHAPE_ACTION(addRegularConvex, ECRegularConvexObject)
EC_SHAPE_ACTION(addDotCircle, ECDotCircleObject)
EC_SHAPE_ACTION(addLoopedRect, ECLoopedRectObject)
EC_SHAPE_ACTION(addCrown, ECCrownObject)
EC_SHAPE_ACTION(addAtom, ECAtomObject)
EC_SHAPE_ACTION(addSnowFlake, ECSnowFlakeObject)
EC_SHAPE_ACTION(addWave, ECWaveObject)
EC_SHAPE_ACTION(addSpiderWeb, ECSpiderWebObject)
EC_SHAPE_ACTION(addWhirl, ECWhirlObject)
EC_SHAPE_ACTION(addArc, ECArcObject)
EC_SHAPE_ACTION(addArrow, ECArrowObject)

#undef EC_SHAPE_ACTION

void MyDocument::addPath(QObject*)
{
    // A path with no nodes shows nothing and gives Edit Path nothing to work on: it starts
    // as a curve across its standard frame (a recent path's shape still takes precedence).
    const QString kind = QStringLiteral("ECPathObject");
    // Capturing by reference is fine here, because standardAdd() calls the function before it
    // returns and does not keep it. The frame and the path elements are made from the same size,
    // so the curve fits the frame.
    standardAdd(kind, QStringLiteral("_MyDocument_Undo_AddObject"), [&](ECBaseObject* object) {
        if (auto* path = qobject_cast<ECPathObject*>(object)) {
            const QSizeF size = ECBaseObject::standardSizeForKind(kind);
            path->setScale(size);
            path->setPathElements(ECPathObject::newPathElementsForFrameSize(size));
        }
    });
}
void MyDocument::addInstance(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    const QList<ECBaseObject*> selected = canvas->selectedObjects();
    // An instance shows one object, so the command does nothing with an empty or a multiple
    // selection.
    if (selected.size() != 1)
        return;
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_AddInstance")));
    ECBaseObject* root = selected.first();
    auto* instance = new ECInstanceObject(container);
    // When the instance does not accept the object as its root, it has not been added to the
    // artboard yet and can simply be deleted.
    if (!instance->setRootObjectOfInstance(root)) {
        delete instance;
        beep();
        return;
    }
    // Standard size, not scaled to the zoom.
    container->addNewlyCreatedObject(instance, canvas, true, true, true, true, false);
    // The recent instance gives its styles, never what it shows. Without styles of its own
    // the instance draws its root as the root is drawn.
    if (instance->rootObjectIdentifier() != root->uniqueIdentifier())
        instance->setRootObjectOfInstance(root);
    canvas->setSelectedObjects({ instance });
    postReveal(instance);
}

void MyDocument::addBackground(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    bool hasBackground = false;
    // Looks at the artboard's top level and not inside groups, which is enough because backgrounds
    // do not join groups.
    for (ECBaseObject* object : container->objects())
        hasBackground = hasBackground || qobject_cast<ECBackgroundObject*>(object);
    if (!hasBackground) {
        finallyAddBackground();
        return;
    }
    Alert alert;
    alert.setMessageText(localized(QStringLiteral("_MoreThanOneBackgroundAlertMessage")));
    alert.setInformativeText(localized(QStringLiteral("_MoreThanOneBackgroundAlertInformative")));
    alert.addButton(localized(QStringLiteral("_Common_Add")));
    alert.addButton(localized(QStringLiteral("_Common_Cancel")));
    // The sheet is answered after this method has returned, and the document may be closed by
    // then. finallyAddBackground() also looks up the canvas and the artboard anew instead of using
    // the ones found here.
    QPointer<MyDocument> self(this);
    alert.beginSheetModalForWindow(windowForSheet(), [self](int returnCode, bool) {
        if (self && returnCode == Alert::FirstButtonReturn)
            self->finallyAddBackground();
    });
}

void MyDocument::finallyAddBackground()
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    // The guard lives to the end of the method, so the background, its place at the back and its
    // gradient or preset are undone together.
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_AddBackground")));
    auto* background = new ECBackgroundObject(container);
    container->addNewlyCreatedObject(background);
    // Index 0 is the back of the stacking order, where a background has to lie to leave the other
    // objects visible.
    container->reorderObject(background, 0);
    canvas->setSelectedObjects({ background });
    postReveal(background);

    // A colour of the artboard that is neither nearly black nor nearly white.
    ECColor* chosen = nullptr;
    float sum = 0;
    if (ECColorsContainer* colors = container->colorsContainer()) {
        // The sum of the three components runs from 0 for black to 3 for white. Pure red, with 1,
        // qualifies; a grey of 0.05 each, with 0.15, is too dark. The first colour in the order of
        // use that is opaque and within the limits is taken.
        for (ECColor* color : colors->colorsSortedByUsage()) {
            const float s = color->r() + color->g() + color->b();
            if (color->isOpaque() && s > 0.25f && s < 2.5f) {
                chosen = color;
                sum = s;
                break;
            }
        }
    }
    if (chosen) {
        const float r = chosen->r(), g = chosen->g(), b = chosen->b();
        auto* filter = new ECFillWithGradientFilter(nullptr);
        ECGradient* gradient = filter->gradient();
        // The steps the new gradient comes with are removed first, or they would stay mixed in
        // with the two added below. The list is asked for again each time round, as it shrinks.
        while (!gradient->gradientSteps().isEmpty())
            gradient->removeGradientStep(gradient->gradientSteps().last());
        // A light colour is darkened and a dark one brightened. With (0.8, 0.6, 0.4) the sum is
        // 1.8, giving (0.4, 0.3, 0.2) at position 1 and (0.2, 0.15, 0.1) at 0. With (0.2, 0.1,
        // 0.1) the sum is 0.4, giving (0.6, 0.3, 0.3) at 1 and (0.4, 0.2, 0.2) at 0.
        const bool light = sum >= 1.0f;
        const struct {
            double position;
            float factor;
        } steps[] = {
            { 1.0, light ? 0.5f : 3.0f },
            { 0.0, light ? 0.25f : 2.0f },
        };
        for (const auto& entry : steps) {
            ECGradientStep* step = gradient->addGradientStep();
            step->setPosition(entry.position);
            // If the step has no handle, or the handle no colour, the colour is set through a
            // QColor and capped here: 0.4 times 3 becomes 1, not 1.2.
            ECColorHandle* handle = step->colorHandle();
            // The colour setter keeps the components in range (×3 may pass 1).
            if (ECColor* color = handle ? handle->color() : nullptr)
                color->setR(r * entry.factor, g * entry.factor, b * entry.factor, 1.0f, handle);
            else
                step->setColor(QColor::fromRgbF(qMin(1.0f, r * entry.factor), qMin(1.0f, g * entry.factor),
                                                qMin(1.0f, b * entry.factor)));
        }
        background->addFilter(filter);
        return;
    }
    // Reached when the artboard has no fitting colour: a random preset from a random category is
    // applied. Should the category list or the chosen category be empty, the background stays as
    // it was created.
    const QVariantList categories = ECFilterPreset::allFilterPresetsValidForObjects({ background }, false);
    if (categories.isEmpty())
        return;
    const QVariantList presets = categories.at(KTRandomHelper::randomIndex(int(categories.size())))
                                     .toMap()
                                     .value(QStringLiteral("filterPresets"))
                                     .toList();
    if (presets.isEmpty())
        return;
    const ECFilterPresetRef preset
        = presets.at(KTRandomHelper::randomIndex(int(presets.size()))).value<ECFilterPresetRef>();
    if (preset)
        preset->applyToObject(background);
}

void MyDocument::addImage(QObject*)
{
    if (!documentCanvasView() || !documentCanvasView()->activeObjectsContainer())
        return;
    // The document may be closed while the panel is open, so the callback checks it before going
    // on.
    QPointer<MyDocument> self(this);
    runOpenPanel(windowForSheet(), localized(QStringLiteral("_AddImage_OpenPanelMessage")),
                 ECImporterRegistry::shared().nameFilters(localized(QStringLiteral("_AddImage_OpenPanelFilter"))),
                 [self](const QUrl& url) {
                     if (self)
                         self->addImagePanelDidEnd(url, 1);
                 });
}

void MyDocument::addImagePanelDidEnd(const QUrl& url, int returnCode)
{
    // 1 is the code for an accepted panel, as addImage() passes it. Addresses that are not local
    // files are dropped, since the importers work on a path.
    if (returnCode != 1 || !url.isLocalFile())
        return;
    // Looked up again and not handed over from addImage(): the active artboard may have changed
    // while the panel was open.
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    const QString path = url.toLocalFile();
    const QFileInfo info(path);
    // The importer has to be known before the undo group is opened, because the name of the undo
    // step comes from it.
    const ECImporter* importer = ECImporterRegistry::shared().importerForPath(path);
    if (!importer) {
        presentError(Error(errorDomain(), NotADocumentError,
                           localized(QStringLiteral("_AddImage_CannotReadFile")).arg(info.fileName())));
        return;
    }
    KTUndoGroupGuard group(undoStack(), undoName(importer->undoNameKey()));
    // There are three outcomes: an error, a drawing the importer has placed itself, or loose
    // objects that are still to be added below. A warning can come with either of the last two, so
    // it is shown before they are told apart.
    const ECImportResult result = importer->importFile(path, container);
    if (result.error) {
        presentError(Error(errorDomain(), NotADocumentError, result.error.localizedFailureReason()));
        return;
    }
    showImportWarning(result.warning);
    // An importer that lays out a drawing of its own has placed it already.
    if (result.placed || result.objects.isEmpty())
        return;
    {
        // The inner block ends the batch before the selection is set, so the canvas selects
        // objects of an artboard that has finished changing.
        ECObjectsContainer::Batch batch(container);
        for (ECBaseObject* object : result.objects)
            container->addNewlyCreatedObject(object, canvas);
    }
    canvas->setSelectedObjects(result.objects);
    // Each object made from the file is named after it, without the last extension: logo.v2.png
    // gives logo.v2.
    for (ECBaseObject* object : result.objects) {
        postReveal(object);
        object->setUserName(info.completeBaseName());
    }
}

void MyDocument::addClipart(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    UserDefaults* defaults = ECPreferenceController::userDefaults();
    const QString category
        = defaults ? defaults->stringValue(ECPreferenceController::LastSelectedClipartCategoryKey) : QString();
    ECPathClipartObject* clipart = nullptr;
    {
        // The block closes the undo group before the tool mode is entered, so that adding the
        // clipart is a step of its own and later picks do not fall into it.
        KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_AddClipart")));
        clipart = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(category, container);
        if (!clipart) {
            beep();
            return;
        }
        container->addNewlyCreatedObject(clipart, canvas);
        canvas->setSelectedObjects({ clipart });
        postReveal(clipart);
    }
    // The clipart picker mode, never whatever mode was asked for last.
    if (!canvas->enterSingleObjectToolModeForObject(clipart, 6))
        qCInfo(lcDocumentActions) << "The canvas refused the clipart tool mode";
}

void MyDocument::importSVG(QObject*)
{
    if (!documentCanvasView() || !documentCanvasView()->activeObjectsContainer())
        return;
    QPointer<MyDocument> self(this);
    const ECImporterRegistry& registry = ECImporterRegistry::shared();
    // Offers the files of the SVG importer alone, whereas addImage() offers those of the whole
    // registry.
    runOpenPanel(windowForSheet(), QString(), { registry.nameFilter(registry.importer(QStringLiteral("svg"))) },
                 [self](const QUrl& url) {
                     if (self)
                         self->importAndPlaceSVGFromURL(url);
                 });
}

// Errors are shown to the user here, so a caller must not show the returned one again. A null
// error does not prove that something was imported: it is also what comes back when no artboard is
// active.
Error MyDocument::importAndPlaceSVGFromURL(const QUrl& url)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return {};
    Error error;
    {
        KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_ImportSVG")));
        ECSVGImporter importer(url, container);
        // teardown() follows a failed import as well as a successful one, and leftOut() is asked
        // after it. The error is presented below, when the importer is gone and the undo group is
        // closed.
        error = importer.import();
        importer.teardown();
        if (error.isNull())
            showImportWarning(importer.leftOut());
    }
    if (!error.isNull())
        presentError(error);
    return error;
}

// --- Selection and pasteboard

void MyDocument::selectAll(QObject*)
{
    // Locked objects are left out, but members are selected along with their groups. Commands that
    // must not treat a member twice, such as cut() and duplicate(), therefore reduce the selection
    // to its root objects.
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (canvas && canvas->activeObjectsContainer())
        canvas->setSelectedObjects(canvas->activeObjectsContainer()->allUnlockedObjectsIncludingSubObjects());
}

void MyDocument::deselectAll(QObject*)
{
    if (ECDocumentCanvasView* canvas = documentCanvasView())
        canvas->setSelectedObjects({});
}

bool MyDocument::copySelectionToPasteboard()
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    const QByteArray data
        = container ? container->dataToWriteToPasteboardForCopyingObjects(canvas->selectedObjects()) : QByteArray();
    // Empty data stands for everything that leaves nothing to copy, a missing artboard included.
    // The clipboard keeps its former content then, and cut() relies on the false to remove
    // nothing.
    if (data.isEmpty()) {
        beep();
        return false;
    }
    auto* mime = new QMimeData;
    // The data is offered under the application's own type alone, with no picture or text beside
    // it. The clipboard takes ownership of the mime object.
    mime->setData(ECObjectsContainer::objectsPasteboardMimeType, data);
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

void MyDocument::copy(QObject*) { copySelectionToPasteboard(); }

void MyDocument::cut(QObject*)
{
    // Nothing is removed unless it is safely on the pasteboard.
    if (!copySelectionToPasteboard())
        return;
    // A group takes its members along when it is removed, so they must not be removed once more by
    // themselves. The canvas needs no check here: the copy could not have succeeded without one.
    const QList<ECBaseObject*> selected
        = ECObjectsContainer::rootObjectsOfObjects(documentCanvasView()->selectedObjects());
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_Cut")));
    for (ECBaseObject* object : selected) {
        if (ECObjectsContainer* container = object->objectsContainer())
            container->removeObject(object);
    }
}

void MyDocument::paste(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    const QMimeData* pasteboard = QGuiApplication::clipboard()->mimeData();
    if (!canvas->canAddObjectsFromPasteboard(pasteboard))
        return;
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_Paste")));
    // An empty result is explained by the reason, which also decides between the two alerts below:
    // too deep a nesting is told with the limit, anything else with the reason itself.
    QString reason;
    const QList<ECBaseObject*> added
        = ECEditingOperations::addObjectsFromPasteboard(pasteboard, canvas->activeObjectsContainer(), &reason);
    if (!added.isEmpty()) {
        canvas->setSelectedObjects(added);
        return;
    }
    // Nothing pasted is always said, with the reason: the pasteboard may hold anything.
    if (reason == ECDocumentLimits::nestingTooDeepReason()) {
        refuseEdit(canvas, localized(QStringLiteral("_MyDocument_CannotPaste")), reason);
        return;
    }
    qCInfo(lcDocumentActions).noquote() << "Paste refused:" << reason;
    beep();
    Alert alert;
    alert.setMessageText(localized(QStringLiteral("_MyDocument_CannotPaste")));
    alert.setInformativeText(localized(QStringLiteral("_MyDocument_PasteUnreadable")).arg(reason));
    alert.beginSheetModalForWindow(canvas, {});
}

void MyDocument::delete_(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!canvas)
        return;
    const QList<ECBaseObject*> selected = canvas->selectedObjects();
    // The question is asked when instances would lose the object they show. It is skipped in a
    // single object tool mode, where the canvas alone decides what deleting means.
    if (!canvas->isInSingleObjectToolMode() && container
        && container->needsToWarnAboutOrphanedInstancesWhenDeletingObjects(selected)) {
        Alert alert;
        alert.addButton(localized(QStringLiteral("_Common_Delete")));
        alert.addButton(localized(QStringLiteral("_Common_Cancel")));
        alert.setMessageText(
            localized(QStringLiteral("_MyDocument_ObjectsAboutToDeleteAreReferencedByInstances_Message")));
        alert.setInformativeText(
            localized(QStringLiteral("_MyDocument_ObjectsAboutToDeleteAreReferencedByInstances_Informative")));
        // The canvas and the document can both be gone by the time the sheet is answered. The
        // objects need no such guard, since deleteSelection() goes by the canvas's own selection
        // and not by the list made above.
        QPointer<ECDocumentCanvasView> guardedCanvas(canvas);
        QPointer<MyDocument> self(this);
        alert.beginSheetModalForWindow(windowForSheet(), [guardedCanvas, self](int returnCode, bool) {
            if (!self || !guardedCanvas || returnCode != Alert::FirstButtonReturn)
                return;
            KTUndoGroupGuard group(self->undoStack(), undoName(QStringLiteral("_MyDocument_Undo_Delete")));
            guardedCanvas->deleteSelection();
        });
        return;
    }
    // An open floating widget may be working on one of the objects about to go, so the widgets are
    // closed first.
    BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_Delete")));
    canvas->deleteSelection();
}

void MyDocument::duplicate(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    // Root objects are copied whole, members included; copying a selected member as well would
    // duplicate it twice.
    const QList<ECBaseObject*> roots = canvas ? canvas->allSelectedRootObjects() : QList<ECBaseObject*>();
    if (roots.isEmpty()) {
        if (!container) {
            beep();
            return;
        }
        // With nothing selected the artboard itself is duplicated.
        KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_DuplicateArtboard")));
        // The new artboard becomes the selected one, so the next command works on the copy. When
        // no copy could be made, the selection is left alone.
        if (ECObjectsContainer* copy = m_document->duplicateAndAddObjectsContainer(container))
            canvas->setDirectlySelectedObjectsContainer(copy, true);
        return;
    }
    if (!container)
        return;
    const QString prefix = localized(QStringLiteral("_MyDocument_ObjectCopyPrefix"));
    QList<ECBaseObject*> copies;
    for (ECBaseObject* object : roots) {
        ECBaseObject* copy = object->copy();
        if (!copy)
            continue;
        // The prefix is added once. If it reads "Copy", an object named Star becomes "Copy Star",
        // and a duplicate of that keeps the name. Objects without a name stay without one.
        const QString name = copy->userName();
        if (!name.isEmpty() && !name.startsWith(prefix))
            copy->setUserName(QStringLiteral("%1 %2").arg(prefix, name));
        copies.append(copy);
    }
    if (copies.isEmpty())
        return;
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_Duplicate")));
    // Has to come before the copies are added: until now they carry the identifiers of their
    // originals, and the artboard must not hold two objects with the same one.
    container->reassignUniqueIDForPasteOrDuplicateInObjects(copies);
    const bool single = copies.size() == 1;
    {
        // The batch ends inside the undo group opened above, so whatever it does on closing
        // belongs to the same step. Of several copies just the first is revealed, which spares the
        // layers panel from jumping through all of them.
        ECObjectsContainer::Batch batch(container);
        for (qsizetype i = 0; i < copies.size(); ++i) {
            container->addNewlyCreatedObject(copies.at(i), canvas, true, false, single, false);
            if (i == 0)
                postReveal(copies.at(i));
        }
    }
    canvas->setSelectedObjects(copies);
}

// --- Filters

void MyDocument::copyFilters(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    const QList<ECBaseObject*> selected = canvas ? canvas->selectedObjects() : QList<ECBaseObject*>();
    // A preset is taken from one object, so an empty or a multiple selection leaves the pasteboard
    // unchanged.
    if (selected.size() == 1)
        ECFilterPreset::copyFilterPresetToPasteboardFromObject(selected.first());
}

void MyDocument::pasteFilters(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    // Opened around the loop, so that one undo takes the filters off all the selected objects
    // again.
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_PasteFilters")));
    for (ECBaseObject* object : canvas->selectedObjects())
        ECFilterPreset::applyFilterPresetFromPasteboardFromObject(object);
}

void MyDocument::clearAllFilters(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_ClearFilters")));
    for (ECBaseObject* object : canvas->selectedObjects())
        object->flushFilters();
}

void MyDocument::saveFiltersAsPreset(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    const QList<ECBaseObject*> selected = canvas ? canvas->selectedObjects() : QList<ECBaseObject*>();
    // Needs exactly one object, and one that has filters, as an empty preset would be of no use.
    if (selected.size() != 1 || !selected.first()->hasFilters())
        return;
    const ECFilterPresetRef preset = ECFilterPreset::presetFromObjectFilters(selected.first());
    if (!preset)
        return;
    // A preset that could not be stored is reported with the reason filled in by the save; success
    // is silent.
    QString reason;
    if (!ECFilterPreset::saveFilterPresetToUserPresets(preset, &reason))
        presentError(Error(errorDomain(), 0, reason));
}

bool MyDocument::areAllSelectedObjectsSupportingDistorters() const
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    // No canvas or an empty selection gives true as well, because no object speaks against it. A
    // caller that needs a selection must check for one separately.
    if (!canvas)
        return true;
    for (ECBaseObject* object : canvas->selectedObjects()) {
        if (!ECBaseObject::supportsDistorter(object))
            return false;
    }
    return true;
}

// --- Shape and order

void MyDocument::convertToPath(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_ConvertToPath")));
    // Held in a list of its own, because the conversion puts path objects in place of the selected
    // ones and may change the canvas's selection while it works.
    const QList<ECBaseObject*> selected = canvas->selectedObjects();
    canvas->convertObjectsToPathObjects(selected);
}

void MyDocument::mirrorSelection(bool horizontal)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    KTUndoGroupGuard group(undoStack(),
                           undoName(horizontal ? QStringLiteral("_MyDocument_Undo_MirrorHorizontal")
                                               : QStringLiteral("_MyDocument_Undo_MirrorVertical")));
    for (ECBaseObject* object : canvas->selectedObjects()) {
        // Objects that cannot be mirrored are passed over and do not stop the others in the
        // selection.
        if (!ECBaseObject::canMirrorObject(object))
            continue;
        if (horizontal)
            object->mirrorHorizontal();
        else
            object->mirrorVertical();
    }
}

void MyDocument::mirrorHorizontal(QObject*) { mirrorSelection(true); }
void MyDocument::mirrorVertical(QObject*) { mirrorSelection(false); }

// The shared body of the align and distribute commands, which differ just in the container method
// and the undo name handed in. The method gets the root objects, so a selected group moves as a
// whole and its members are not moved a second time.
void MyDocument::arrangeSelection(void (ECObjectsContainer::*call)(const QList<ECBaseObject*>&), const QString& undoKey)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECObjectsContainer* container = canvas ? canvas->activeObjectsContainer() : nullptr;
    if (!container)
        return;
    KTUndoGroupGuard group(undoStack(), undoName(undoKey));
    (container->*call)(canvas->allSelectedRootObjects());
}

void MyDocument::alignLeft(QObject*)
{
    arrangeSelection(&ECObjectsContainer::alignObjectsToLeft, QStringLiteral("_MyDocument_Undo_Align"));
}
void MyDocument::alignCenter(QObject*)
{
    arrangeSelection(&ECObjectsContainer::alignObjectsToCenter, QStringLiteral("_MyDocument_Undo_Align"));
}
void MyDocument::alignRight(QObject*)
{
    arrangeSelection(&ECObjectsContainer::alignObjectsToRight, QStringLiteral("_MyDocument_Undo_Align"));
}
void MyDocument::alignTop(QObject*)
{
    arrangeSelection(&ECObjectsContainer::alignObjectsToTop, QStringLiteral("_MyDocument_Undo_Align"));
}
void MyDocument::alignMiddle(QObject*)
{
    arrangeSelection(&ECObjectsContainer::alignObjectsToMiddle, QStringLiteral("_MyDocument_Undo_Align"));
}
void MyDocument::alignBottom(QObject*)
{
    arrangeSelection(&ECObjectsContainer::alignObjectsToBottom, QStringLiteral("_MyDocument_Undo_Align"));
}
void MyDocument::distributeHorizontal(QObject*)
{
    arrangeSelection(&ECObjectsContainer::distributeObjectsHorizontal, QStringLiteral("_MyDocument_Undo_Distribute"));
}
void MyDocument::distributeVertical(QObject*)
{
    arrangeSelection(&ECObjectsContainer::distributeObjectsVertical, QStringLiteral("_MyDocument_Undo_Distribute"));
}
void MyDocument::distributeEvenly(QObject*)
{
    arrangeSelection(&ECObjectsContainer::distributeObjectsEvenly, QStringLiteral("_MyDocument_Undo_Distribute"));
}

// The counterpart of arrangeSelection() for the stacking commands. These are static functions that
// get nothing but the list, so no active artboard is needed, and the selection is passed as it is,
// not reduced to root objects.
void MyDocument::restackSelection(void (*call)(const QList<ECBaseObject*>&))
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    KTUndoGroupGuard group(undoStack(), undoName(QStringLiteral("_MyDocument_Undo_Arrange")));
    call(canvas->selectedObjects());
}

void MyDocument::bringToFront(QObject*) { restackSelection(&ECObjectsContainer::bringToFront); }
void MyDocument::sendToBack(QObject*) { restackSelection(&ECObjectsContainer::sendToBack); }
void MyDocument::moveOneCloserToFront(QObject*) { restackSelection(&ECObjectsContainer::moveOneCloserToFront); }
void MyDocument::moveOneCloserToBack(QObject*) { restackSelection(&ECObjectsContainer::moveOneCloserToBack); }

void MyDocument::focus(QObject*)
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    if (!canvas)
        return;
    // One command serves both directions: it leaves focus mode when the canvas is in it, whatever
    // is selected, and otherwise enters it with the current selection.
    if (canvas->isInFocusMode())
        canvas->exitFocusMode();
    else
        canvas->enterFocusModeForObjects(canvas->selectedObjects());
}

// --- Groups

void MyDocument::addGroup(QObject*)
{
    if (ECDocumentCanvasView* canvas = documentCanvasView()) {
        const QList<ECBaseObject*> selected = canvas->selectedObjects();
        // An empty selection must stop here, because groupObjects() takes an empty list as the
        // wish for an empty group.
        if (!selected.isEmpty())
            groupObjects(selected, canvas);
    }
}

void MyDocument::addEmptyGroupWithoutGroupingSelection(QObject*)
{
    if (ECDocumentCanvasView* canvas = documentCanvasView())
        groupObjects({}, canvas);
}

void MyDocument::ungroup(QObject*)
{
    if (ECDocumentCanvasView* canvas = documentCanvasView())
        ungroupObjects(canvas->selectedObjects(), canvas);
}

// Makes one group for each artboard that has objects in the list and returns the new groups. It
// works in two passes: the first decides what each group takes and may refuse the whole command,
// the second makes the changes. An empty list adds one empty group to the active artboard. An
// empty result means that the command was refused or that nothing could be grouped.
QList<ECBaseObject*> MyDocument::groupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas)
{
    if (!canvas)
        return {};
    ECDocument* document = canvas->document();
    if (objects.isEmpty() && !canvas->activeObjectsContainer())
        return {};
    const auto map = ECDocument::sortObjectsToMapTableByObjectsContainer(objects);
    // What each artboard's new group takes: a listed group is grouped whole, its own members
    // are not taken one by one; objects that never join a group (backgrounds) stay where
    // they are.
    QList<QList<ECBaseObject*>> taken;
    for (const auto& entry : map) {
        QSet<ECBaseObject*> inside;
        for (ECBaseObject* object : entry.second) {
            if (auto* group = qobject_cast<ECGroupObject*>(object)) {
                for (ECBaseObject* member : group->collectAllSubObjectsRecursively())
                    inside.insert(member);
            }
        }
        // If a group G is listed together with its members A and B and a loose object C, inside
        // holds A and B, and working becomes G and C. Objects listed twice are taken once.
        QList<ECBaseObject*> working;
        for (ECBaseObject* object : entry.second) {
            if (!inside.contains(object) && !working.contains(object)
                && object->canBeIncludedAsSubObjectInGroup(nullptr))
                working.append(object);
        }
        // The group goes where the first object is: an instance that would land inside what
        // it shows refuses the whole command before anything is recorded.
        ECGroupObject* destination = working.isEmpty() ? nullptr : working.first()->enclosingGroupObject();
        for (ECBaseObject* object : working) {
            if (ECInstanceObject::wouldCloseCycleInGroup(object, destination)) {
                beep();
                return {};
            }
        }
        // The members sit one level below the new group, which takes the first one's place:
        // a document nested deeper than the writer takes could not be saved.
        QString tooDeep;
        // If the first object is at level 2, the new group takes that level and the members are
        // measured from level 3, including whatever is nested in them.
        if (!working.isEmpty()
            && !ECDocumentLimits::fitsNesting(working, ECDocumentLimits::objectLevel(working.first()) + 1, &tooDeep)) {
            refuseEdit(canvas, localized(QStringLiteral("_MyDocument_CannotGroup")), tooDeep);
            return {};
        }
        // Appended even when it is empty: the second pass finds the list of an artboard by its
        // index in map, so the two must keep the same length and order.
        taken.append(working);
    }
    KTUndoGroupGuard undoGroup(document ? document->undoManager() : nullptr,
                               undoName(QStringLiteral("_MyDocument_Undo_Group")));
    // Each begin is matched by an end in the loop further down. Refusals belong in the pass above;
    // a return between the two loops would leave the artboards in the altering state.
    for (const auto& entry : map)
        entry.first->beginAlteringObjectStructure();
    QList<ECBaseObject*> result;
    for (qsizetype i = 0; i < map.size(); ++i) {
        ECObjectsContainer* container = map.at(i).first;
        const QList<ECBaseObject*>& working = taken.at(i);
        if (working.isEmpty())
            continue;
        auto* group = new ECGroupObject(container);
        ECBaseObject* anchor = working.first();
        if (ECGroupObject* parent = anchor->enclosingGroupObject()) {
            parent->addSubObject(group, parent->subObjects().indexOf(anchor));
        } else {
            // The index is read before the group joins the same list. With A, B, C and B as the
            // anchor, it is 1: the group is moved there, giving A, G, B, C, and once B has moved
            // into it, A, G, C remain.
            const int index = int(container->objects().indexOf(anchor));
            container->addNewlyCreatedObject(group);
            container->reorderObject(group, index);
        }
        // Moved front to back, each to the group's back, so the stacking order stays.
        const QSet<ECBaseObject*> workingSet(working.cbegin(), working.cend());
        // The order comes from the artboard and not from the selection. If X, Y, Z lie from back
        // to front, the list is Z, Y, X, and putting each at the group's back gives X, Y, Z again,
        // in whatever order they were selected.
        QList<ECBaseObject*> reversed;
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            if (workingSet.contains(object))
                reversed.prepend(object);
        }
        for (ECBaseObject* object : reversed)
            container->moveObject(object, group);
        result.append(group);
    }
    // No artboard has objects in the list, so an empty group is added to the active one, within
    // the undo group opened above.
    if (map.isEmpty()) {
        if (ECObjectsContainer* container = canvas->activeObjectsContainer()) {
            auto* group = new ECGroupObject(container);
            container->addNewlyCreatedObject(group, canvas);
            result.append(group);
        }
    }
    for (const auto& entry : map)
        entry.first->endAlteringObjectStructure();
    // Set after the structure changes have ended. With no new group, the former selection stays.
    if (!result.isEmpty())
        canvas->setSelectedObjects(result);
    return result;
}

void MyDocument::ungroupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas)
{
    if (!canvas)
        return;
    ECDocument* document = canvas->document();
    KTUndoGroupGuard undoGroup(document ? document->undoManager() : nullptr,
                               undoName(QStringLiteral("_MyDocument_Undo_Ungroup")));
    const auto map = ECDocument::sortObjectsToMapTableByObjectsContainer(objects);
    for (const auto& entry : map)
        entry.first->beginAlteringObjectStructure();
    QSet<ECBaseObject*> removed;
    for (ECBaseObject* object : objects) {
        auto* group = qobject_cast<ECGroupObject*>(object);
        ECObjectsContainer* container = group ? group->objectsContainer() : nullptr;
        // Passes over objects that are not groups and groups no longer in their artboard. The
        // check is made at each turn, because earlier turns of the loop change the structure.
        if (!container || !container->containsObject(group))
            continue;
        ECGroupObject* parent = group->enclosingGroupObject();
        const int index = group->indexInParent();
        // The list is taken before the first move, since each move takes a member out of the
        // group.
        const QList<ECBaseObject*> members = group->subObjects();
        for (int k = 0; k < members.size(); ++k) {
            ECBaseObject* member = members.at(k);
            // The members end up where the group was, in their old order. With the group at index
            // 2 of its parent, two members go to 3 and 4, behind which the group is still at 2; at
            // the top level they go to 2 and 3 and push the group to 4. Once it is removed, both
            // cases leave them at 2 and 3.
            if (parent) {
                container->moveObject(member, parent);
                parent->reorderSubObject(member, index + 1 + k);
            } else {
                container->moveObject(member, nullptr);
                container->reorderObject(member, index + k);
            }
            // A member that leaves a focused group is no longer covered by it, so it is made a
            // root of the focus mode itself.
            canvas->addToObjectFocusModeRootObjects({ member });
        }
        // Removed last, when its members have moved out, so that none of them goes with it.
        container->removeObject(group);
        removed.insert(group);
    }
    for (const auto& entry : map)
        entry.first->endAlteringObjectStructure();
    // Removed groups must not stay selected.
    canvas->removeObjectsFromSelectedObjects(removed);
}

// --- Undo

// Refused while a named group is open; a still open event group is closed first.
void MyDocument::undo(QObject*) { ECUndo::undo(undoStack()); }
void MyDocument::redo(QObject*) { ECUndo::redo(undoStack()); }
