// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/DocumentCommands.h"
#include "controls/StartupWindowPresence.h"

// The application's answers to what features ask of its documents and its startup window.
class AppFeatureServices final : public DocumentCommands, public StartupWindowPresence {
public:
    // Makes these the shared document commands and startup window presence.
    static void install();

    QList<ECBaseObject*> groupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas) override;
    void ungroupObjects(const QList<ECBaseObject*>& objects, ECDocumentCanvasView* canvas) override;
    bool openDocumentAtUrl(const QUrl& url, QWidget* windowForErrors) override;
    bool openEmbeddedDocument(ECDocument* embedder, ECDocument* embedded) override;
    void openNewDocumentWithECDocument(ECDocument* core) override;

    QWidget* startupWindow() const override;
    void hideStartupWindow() override;
    void showStartupWindowLaterWhenNoDocuments() override;
};
