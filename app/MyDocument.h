// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECDocumentDelegate.h"
#include "platform/appkit/Document.h"

#include <QPointer>
#include <QVariantMap>

class ECDocument;
class ECDocumentCanvasView;
#include "mainwindow/MainWindow.h"

// The application's document: one core document and its window. Reads and writes the file
// through the core archive, imports SVG files as untitled documents and shares its undo
// stack with the core document.
class MyDocument : public Document, public ECDocumentDelegate {
    Q_OBJECT
public:
    static QString errorDomain(); // "EmblaraDocument"
    enum ErrorCode { NewerDocumentVersionError = 100, NotADocumentError = 200 };

    // A document around a new core document with one artboard of the default canvas size.
    explicit MyDocument(QObject* parent = nullptr);
    // A document around an existing core document (not registered as its delegate).
    explicit MyDocument(ECDocument* document, QObject* parent = nullptr);
    ~MyDocument() override;

    ECDocument* document() const { return m_document; }
    MainWindow* mainWindow() const { return m_mainWindow; }
    void setMainWindow(MainWindow* window);
    // The canvas of the document's window; nullptr while the document has no window.
    ECDocumentCanvasView* documentCanvasView() const;
    QVariantMap printInfo() const { return m_printInfo; }
    void setPrintInfo(const QVariantMap& printInfo) { m_printInfo = printInfo; }
    // The application's page set-up; new documents and files without one start from a copy.
    static QVariantMap sharedPrintInfo();
    static void setSharedPrintInfo(const QVariantMap& printInfo);

    static bool isNativeType(const QString& type);

    bool readFromData(const QByteArray& data, const QString& type, Error* error) override;
    QByteArray dataOfType(const QString& type, Error* error) override;
    QStringList writableTypes() const override;
    bool autosavesInPlace() const override { return true; }
    virtual bool shouldTeardownECDocumentIfClosed() const { return true; }

    // Undo and redo close the core's open event group first, so the latest change is taken.
    bool validateAction(const QString& actionName, QAction* item) override;
    bool performAction(const QString& actionName, QObject* sender) override;

    void makeWindowControllers() override;
    void close() override;

    // Version browser: nothing enters it on Linux, but the window follows the flag.
    bool hasEnteredVersionsBrowser() const { return m_hasEnteredVersionsBrowser; }
    void windowWillEnterVersionBrowser();
    void windowDidEnterVersionBrowser();
    void windowWillExitVersionBrowser() { }
    void windowDidExitVersionBrowser();

    // ECDocumentDelegate
    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects) override;
    void objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                                          ECBaseObject* withChangedObject) override;

protected:
    // Keeps the core document alive when this document goes (embedded documents).
    void setOwnsCoreDocument(bool owns) { m_ownsCoreDocument = owns; }

private:
    void adoptCoreDocument(ECDocument* document);
    void teardownCoreDocument();
    void applyDefaultCanvasSize();

    ECDocument* m_document = nullptr;
    QPointer<MainWindow> m_mainWindow;
    QVariantMap m_printInfo;
    bool m_hasEnteredVersionsBrowser = false;
    bool m_ownsCoreDocument = true;
    bool m_writingPrintInfo = false;
};
