// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>

class ECBaseObject;
class ECDocument;
class ECDocumentCanvasView;
class QUrl;
class QWidget;

// What panels and sheets ask of the application's documents: the document commands they
// share with the menus, and new windows for documents. The application installs the
// implementation; until then grouping does nothing and no document opens.
class DocumentCommands {
public:
    virtual ~DocumentCommands() = default;

    static DocumentCommands& shared();
    // Not owned; nullptr goes back to the logging stand-in.
    static void setShared(DocumentCommands* commands);

    // The new group, selected; empty when nothing was grouped.
    virtual QList<ECBaseObject*> groupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas);
    virtual void ungroupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas);
    // False when there is no document controller to open it with; errors go to windowForErrors.
    virtual bool openDocumentAtUrl(const QUrl& url, QWidget* windowForErrors);
    // The embedded document in a window of its own; false when no open document is embedder.
    virtual bool openEmbeddedDocument(ECDocument* embedder, ECDocument* embedded);
    // A new untitled document that takes the core document over, shown and marked changed.
    virtual void openNewDocumentWithECDocument(ECDocument* core);
};
