// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppFeatureServices.h"

#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "app/MyEmbeddedDocument.h"
#include "app/StartupWindowController.h"

#include <QPointer>
#include <QTimer>
#include <QUrl>

// Answers feature code's requests about documents and the startup window by passing them to the
// document classes and controllers. One static object serves both interfaces and lasts until the
// program ends, so the shared pointers set here stay valid and a repeated call sets the same ones.
// The controllers are looked up at each request, not here, so installing needs none of them to
// exist yet.
void AppFeatureServices::install()
{
    static AppFeatureServices services;
    DocumentCommands::setShared(&services);
    StartupWindowPresence::setShared(&services);
}

QList<ECBaseObject*> AppFeatureServices::groupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas)
{
    return MyDocument::groupObjects(objects, canvas);
}

void AppFeatureServices::ungroupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas)
{
    MyDocument::ungroupObjects(objects, canvas);
}

// True means that the request was passed on, not that the document opened: a failure is reported
// later through the callback. False means there is no controller.
bool AppFeatureServices::openDocumentAtUrl(const QUrl& url, QWidget* windowForErrors)
{
    MyDocumentController* controller = MyDocumentController::sharedController();
    if (!controller)
        return false;
    // The window may be closed before the callback runs; the guarded pointer then reads null
    // instead of dangling.
    QPointer<QWidget> window(windowForErrors);
    controller->openDocumentWithContentsOfUrl(url, true, [window, controller](Document*, bool, const Error& error) {
        if (error)
            controller->presentError(error, window);
    });
    return true;
}

// The embedder has to belong to a document the controller knows; otherwise nothing opens and the
// answer is false.
bool AppFeatureServices::openEmbeddedDocument(ECDocument* embedder, ECDocument* embedded)
{
    MyDocumentController* controller = MyDocumentController::sharedController();
    MyDocument* document = controller ? controller->documentForECDocument(embedder) : nullptr;
    if (!document)
        return false;
    MyEmbeddedDocument::openEmbeddedDocumentForEmbedderDocument(document, embedded);
    return true;
}

void AppFeatureServices::openNewDocumentWithECDocument(ECDocument* core)
{
    auto* document = new MyDocument(core);
    // The document joins the controller before its windows are made. Without a controller it still
    // gets its windows.
    if (DocumentController* controller = DocumentController::sharedDocumentController())
        controller->addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    // Never saved: closing it must ask.
    document->updateChangeCount(Document::ChangeDone);
}

QWidget* AppFeatureServices::startupWindow() const
{
    StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
    return startup ? startup->window() : nullptr;
}

void AppFeatureServices::hideStartupWindow() { StartupWindowController::sharedStartupWindowController()->hide(); }

void AppFeatureServices::showStartupWindowLaterWhenNoDocuments()
{
    StartupWindowController* startup = StartupWindowController::sharedStartupWindowController();
    // The documents are counted at the next turn of the event loop, so one opened or closed during
    // the rest of this turn is taken into account.
    QTimer::singleShot(0, startup, [startup] {
        const DocumentController* controller = DocumentController::sharedDocumentController();
        if (!controller || controller->documents().isEmpty())
            startup->show();
    });
}
