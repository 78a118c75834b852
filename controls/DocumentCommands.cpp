// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/DocumentCommands.h"

#include "core/model/ECDocument.h"

#include <QLoggingCategory>

// Keeps the pointer to the installed document commands and provides the fallback behaviour used
// while none is set. The pointer is read at each shared() call, so a change takes effect at the
// next lookup. The fallback methods log a warning or return false.
Q_LOGGING_CATEGORY(lcDocumentCommands, "emblara.documentcommands")

namespace {
// Returns a reference so that setShared() can write the same static that shared() reads.
DocumentCommands*& installed()
{
    static DocumentCommands* commands = nullptr;
    return commands;
}
} // namespace

DocumentCommands& DocumentCommands::shared()
{
    static DocumentCommands standIn;
    DocumentCommands* commands = installed();
    return commands ? *commands : standIn;
}

// The object must outlive its installation: pass nullptr before destroying it, or shared() returns
// a dangling reference.
void DocumentCommands::setShared(DocumentCommands* commands) { installed() = commands; }

QList<ECBaseObject*> DocumentCommands::groupObjects(const QList<ECBaseObject*>&, ECDocumentCanvasView*)
{
    qCWarning(lcDocumentCommands) << "No documents in this program to group in";
    return {};
}

void DocumentCommands::ungroupObjects(const QList<ECBaseObject*>&, ECDocumentCanvasView*)
{
    qCWarning(lcDocumentCommands) << "No documents in this program to ungroup in";
}

bool DocumentCommands::openDocumentAtUrl(const QUrl&, QWidget*) { return false; }

bool DocumentCommands::openEmbeddedDocument(ECDocument*, ECDocument*) { return false; }

void DocumentCommands::openNewDocumentWithECDocument(ECDocument* core)
{
    // Taken over: without a document to take it, nobody else would free it.
    qCWarning(lcDocumentCommands) << "No documents in this program to open a new one";
    delete core;
}
