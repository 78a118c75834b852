// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/inspector/InspectorContentView.h"

#include "controls/DocumentCommands.h"
#include "controls/SheetPresenter.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/imaging/ECImagingModule.h"
#include "core/model/ECBaseObject.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECImageObject.h"
#include "core/support/KTImageHelper.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/Beep.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>

// Carries out the inspector's commands on the selected objects: choosing or opening an embedded
// document, editing a brush, dash, mask or path, enhancing or vectorizing an image, and saving an
// image as PNG. A command first checks that the selection gives it something to work on, and
// otherwise beeps or returns quietly; most then open a sheet on the window. The two that need a
// file share one panel whose completion runs later, so they hold guarded pointers and check them
// again. Saving goes from the panel through saveImageOfObjectToPath(), which reports a failure, to
// writeImageAsPNGToPath(), which does the writing.
Q_DECLARE_LOGGING_CATEGORY(inspectorLog)

namespace {

// Masking, enhancing and vectorizing need the imaging module: without it the user is told why
// nothing opens.
bool imagingAvailable(QWidget* window)
{
    if (ECImagingModule::isAvailable())
        return true;
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(ECImagingModule::unavailableMessage());
    alert.beginSheetModalForWindow(window, nullptr);
    // Callers stop on false without a beep, since the alert has already told the user.
    return false;
}

// A window-modal file panel; the completion gets the chosen file after the panel has gone.
void runFilePanel(QWidget* window, QFileDialog::AcceptMode mode, const QString& nameFilter, const QString& proposedName,
                  std::function<void(const QUrl&)> completion)
{
    // Nothing outside keeps a pointer to the panel: it deletes itself once closed.
    auto* panel = new QFileDialog(window);
    panel->setObjectName(QStringLiteral("InspectorFilePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    panel->setAcceptMode(mode);
    // Opening must name a file that exists, while saving may name a new one.
    panel->setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    panel->setNameFilter(nameFilter);
    if (mode == QFileDialog::AcceptSave) {
        // Added only when the typed name has no suffix: "photo" becomes "photo.png", while
        // "photo.jpg" keeps its name.
        panel->setDefaultSuffix(QStringLiteral("png"));
        panel->selectFile(proposedName);
    }
    // Cancelling emits no accepted signal, so the completion is then never called. The lambda owns
    // a copy of it, because runFilePanel() has long returned by the time a file is chosen.
    QObject::connect(panel, &QFileDialog::accepted, panel, [panel, completion] {
        const QList<QUrl> urls = panel->selectedUrls();
        // The panel goes first, so that an alert of the command opens on the window.
        panel->hide();
        if (!urls.isEmpty())
            completion(urls.first());
    });
    // Returns at once, before the user has chosen; work that depends on the file belongs in the
    // completion.
    panel->open();
}

// File names cannot hold path separators; a name made only of them falls back to "Image".
QString fileNameFromDisplayName(const QString& displayName)
{
    QString name = displayName;
    // Separators are replaced before the trim, so " Logo/Dark " gives "Logo-Dark" and "/" gives
    // "-". The fallback is reached by an empty or blank name.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("Image") : name;
}

} // namespace

// The selection is read when the file is chosen, not when the panel opens, so the URL goes to the
// object that is first in the selection at that moment.
void InspectorContentView::selectNewFileForEmbeddedDocument()
{
    // The view can be destroyed while the panel is up; the guarded pointer then turns null and the
    // choice is dropped.
    QPointer<InspectorContentView> self(this);
    runFilePanel(windowForSheets(), QFileDialog::AcceptOpen,
                 localized(QStringLiteral("_InspectorContentView_EmblaraDocumentsFilter")), QString(),
                 [self](const QUrl& url) {
                     if (!self)
                         return;
                     const QList<ECBaseObject*> selection = self->selectedObjects();
                     if (selection.isEmpty() || !selection.first())
                         return;
                     setValueForKey(selection.first(), QStringLiteral("fileURL"), url);
                 });
}

// Works on exactly one selected object and returns silently for none or several. A file URL wins
// over an embedded document; an object with neither gets a beep.
void InspectorContentView::editEmbeddedDocument()
{
    const QList<ECBaseObject*> selection = selectedObjects();
    if (selection.size() != 1 || !selection.first())
        return;
    ECBaseObject* object = selection.first();
    // The property is looked up first because the selected object may be of a kind that has no
    // file URL. An empty URL leads on to the embedded document below.
    const QUrl url = hasPropertyNamed(object, QStringLiteral("fileURL"))
        ? valueForKey(object, QStringLiteral("fileURL")).toUrl()
        : QUrl();
    if (!url.isEmpty()) {
        if (!DocumentCommands::shared().openDocumentAtUrl(url, windowForSheets()))
            qCWarning(inspectorLog) << "No document controller to open" << url;
        // Returns even when opening failed, so a linked file is never replaced by an embedded
        // copy.
        return;
    }
    auto* embedding = qobject_cast<ECEmbeddedDocumentObject*>(object);
    if (embedding && embedding->embeddedDocument()) {
        if (!DocumentCommands::shared().openEmbeddedDocument(document(), embedding->embeddedDocument())) {
            qCWarning(inspectorLog) << "No open document embeds" << object;
            beep();
        }
        return;
    }
    beep();
}

// Takes one brush stroke per object and hands the representative's to the sheet apart from the
// others. If the representative has none the command beeps, even when another selected object has
// one.
void InspectorContentView::editBrush()
{
    // The representative object's first brush stroke, and every other selected object's.
    auto firstBrushFilter = [](const ECBaseObject* object) -> ECPathBrushFilter* {
        if (!object)
            return nullptr;
        for (QObject* filter : object->filters())
            if (auto* brush = qobject_cast<ECPathBrushFilter*>(filter))
                return brush;
        return nullptr;
    };
    ECBaseObject* representative = lastSelectedObject();
    ECPathBrushFilter* filter = firstBrushFilter(representative);
    if (!filter) {
        beep();
        return;
    }
    QList<ECPathBrushFilter*> further;
    for (ECBaseObject* object : selectedObjects()) {
        // Its stroke is already passed as the main filter and must not appear a second time among
        // the others.
        if (object == representative)
            continue;
        if (ECPathBrushFilter* other = firstBrushFilter(object))
            further << other;
    }
    SheetPresenter::shared().openSelectBrushSheet(filter, further, windowForSheets());
}

// Unlike editBrush(), this needs no representative: one stroke anywhere in the selection is
// enough. Three selected objects, one of them without a stroke, give the sheet two strokes.
void InspectorContentView::editLineDash()
{
    // The dash belongs to a stroke: the first stroke of each selected object.
    QList<QObject*> strokes;
    for (ECBaseObject* object : selectedObjects()) {
        if (!object)
            continue;
        for (QObject* filter : object->filters()) {
            if (qobject_cast<ECStrokeFilter*>(filter)) {
                strokes.append(filter);
                break;
            }
        }
    }
    if (strokes.isEmpty()) {
        beep();
        return;
    }
    SheetPresenter::shared().openEditLineDashSheet(strokes, windowForSheets());
}

void InspectorContentView::editImageMask()
{
    auto* image = qobject_cast<ECImageObject*>(lastSelectedObject());
    // Without pixels there is nothing to mask.
    if (!image || image->imageRef().isNull()) {
        beep();
        return;
    }
    // Asked only after the image check, so a selection without an image gives a beep and not the
    // alert about the module.
    if (!imagingAvailable(windowForSheets()))
        return;
    SheetPresenter::shared().openImageMaskingSheet(image, windowForSheets());
}

// Works on the representative object alone, however many are selected, and makes the same checks
// in the same order as editImageMask().
void InspectorContentView::enhanceImage()
{
    auto* image = qobject_cast<ECImageObject*>(lastSelectedObject());
    if (!image || image->imageRef().isNull()) {
        beep();
        return;
    }
    if (!imagingAvailable(windowForSheets()))
        return;
    SheetPresenter::shared().openImageEnhanceSheet(documentCanvasView(), image, windowForSheets());
}

void InspectorContentView::vectorize()
{
    auto* image = qobject_cast<ECImageObject*>(lastSelectedObject());
    // Without pixels there is nothing to trace.
    if (!image || image->imageRef().isNull()) {
        beep();
        return;
    }
    if (!imagingAvailable(windowForSheets()))
        return;
    SheetPresenter::shared().openVectorizationSheet(documentCanvasView(), image, windowForSheets());
}

void InspectorContentView::editPath()
{
    ECDocumentCanvasView* canvas = documentCanvasView();
    ECBaseObject* object = lastSelectedObject();
    // A canvas already in single-object tool mode is left as it is, so repeating the command does
    // not restart an edit in progress.
    if (!canvas || !object || canvas->isInSingleObjectToolMode())
        return;
    if (!canvas->enterSingleObjectToolModeForObject(object, 0))
        qCInfo(inspectorLog) << "The canvas refused to edit the path of" << object;
}

// The masked image is made here only to find out whether there is one. It is made again after the
// panel closes, so changes to the object in the meantime reach the file.
void InspectorContentView::saveImage()
{
    // The object may be deleted while the panel is open; the completion then does nothing.
    QPointer<ECBaseObject> object = lastSelectedObject();
    auto* image = qobject_cast<ECImageObject*>(object.data());
    // Without pixels there is nothing to save: no panel, no file.
    if (!image || image->createImageRefWithAppliedMask().isNull()) {
        qCInfo(inspectorLog) << "No image to save for" << object.data();
        beep();
        return;
    }
    QPointer<InspectorContentView> self(this);
    const QString proposed = fileNameFromDisplayName(object->displayName()) + QStringLiteral(".png");
    runFilePanel(windowForSheets(), QFileDialog::AcceptSave,
                 localized(QStringLiteral("_InspectorContentView_PNGImagesFilter")), proposed,
                 [self, object](const QUrl& url) {
                     // toLocalFile() gives an empty path for a URL that is not a local file, which
                     // writeImageAsPNGToPath() reports as a failure.
                     if (self && object)
                         self->saveImageOfObjectToPath(object, url.toLocalFile());
                 });
}

// An object that is not an image is passed on as a null QImage, so this case fails with a reason
// and an alert like the others. True means that the file is in place.
bool InspectorContentView::saveImageOfObjectToPath(ECBaseObject* object, const QString& path)
{
    auto* image = qobject_cast<ECImageObject*>(object);
    QString reason;
    const bool written
        = writeImageAsPNGToPath(image ? image->createImageRefWithAppliedMask() : QImage(), path, &reason);
    if (!written) {
        qCWarning(inspectorLog).noquote() << QStringLiteral("Saving the image to %1 failed: %2").arg(path, reason);
        Alert alert;
        alert.setAlertStyle(Alert::WarningAlertStyle);
        alert.setMessageText(localized(QStringLiteral("_InspectorContentView_SaveImageFailedMessage")));
        alert.setInformativeText(reason);
        alert.beginSheetModalForWindow(windowForSheets(), nullptr);
    }
    return written;
}

// The reason for a failure goes to errorMessage, which may be null and is left untouched on
// success.
bool InspectorContentView::writeImageAsPNGToPath(const QImage& image, const QString& path, QString* errorMessage)
{
    auto fail = [errorMessage](const QString& reason) {
        if (errorMessage)
            *errorMessage = reason;
        return false;
    };
    if (image.isNull())
        return fail(localized(QStringLiteral("_InspectorContentView_SaveImageNoImage")));
    if (path.isEmpty())
        return fail(localized(QStringLiteral("_InspectorContentView_SaveImageNoFile")));
    // The whole PNG is encoded in memory before the file is opened, so a failed encoding touches
    // nothing on disk.
    const QByteArray data = KTImageHelper::pngDataFromCGImageRef(image);
    if (data.isEmpty())
        return fail(localized(QStringLiteral("_InspectorContentView_SaveImageEncodingFailed")));
    // Written beside the target and moved over it at the end, so a failure keeps an older file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    // Covers both an error, reported as -1, and a short write. The reason is read before
    // cancelWriting(), so that it is still the one from the write.
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return fail(reason);
    }
    // Only the commit puts the new file in place, so success cannot be reported any earlier.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
