// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocument.h"

#include "app/MyDocumentController.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "platform/appkit/InterfaceLibrary.h"
#include "app/StartupWindowController.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"

#include <QAction>

#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QLocale>
#include <QUndoStack>

namespace {

QVariantMap& sharedPrintInfoStorage()
{
    static QVariantMap info;
    return info;
}

QVariantMap defaultPrintInfo()
{
    const QLocale::Country country = QLocale().territory();
    const bool letter = country == QLocale::UnitedStates || country == QLocale::Canada;
    const QPageSize page(letter ? QPageSize::Letter : QPageSize::A4);
    return {
        { QStringLiteral("PaperName"), page.key() },
        { QStringLiteral("PaperSize"), page.size(QPageSize::Point) },
        { QStringLiteral("Orientation"), int(QPageLayout::Portrait) },
        { QStringLiteral("Margins"), QRectF(18, 18, 18, 18) },
    };
}

const QString kNewerVersionReason = QStringLiteral(
    "This document was created with a newer version of Emblara and can't be opened with this version. "
    "Please download the latest version of Emblara from your software centre or from our web site.");

} // namespace

QString MyDocument::errorDomain() { return QStringLiteral("EmblaraDocument"); }

Error MyDocument::readError(ErrorCode code)
{
    if (code == NewerDocumentVersionError)
        return Error(errorDomain(), NewerDocumentVersionError, kNewerVersionReason);
    return Error(errorDomain(), NotADocumentError, QStringLiteral("This is not a Emblara document"));
}

QVariantMap MyDocument::sharedPrintInfo()
{
    QVariantMap& info = sharedPrintInfoStorage();
    if (info.isEmpty())
        info = defaultPrintInfo();
    return info;
}

void MyDocument::setSharedPrintInfo(const QVariantMap& printInfo) { sharedPrintInfoStorage() = printInfo; }

bool MyDocument::isNativeType(const QString& type)
{
    return type.startsWith(MyDocumentController::nativeDocumentType) || type == MyDocumentController::nativeDocumentTypeName;
}

MyDocument::MyDocument(QObject* parent)
    : Document(parent)
{
    m_document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    m_document->addDelegate(this);
    m_printInfo = sharedPrintInfo();
    undoStack()->clear();
    applyDefaultCanvasSize();
    m_document->setUndoManager(undoStack());
    undoStack()->setUndoLimit(0);
}

MyDocument::MyDocument(ECDocument* document, QObject* parent)
    : Document(parent)
    , m_document(document)
{
    if (!m_document) {
        m_document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        m_document->addDelegate(this);
    }
    m_printInfo = sharedPrintInfo();
    m_document->setUndoManager(undoStack());
    undoStack()->setUndoLimit(0);
}

MyDocument::~MyDocument()
{
    // Documents are closed and released on the main thread (deleteLater from close).
    if (m_mainWindow) {
        m_mainWindow->teardown();
        delete m_mainWindow;
    }
    teardownCoreDocument();
}

void MyDocument::teardownCoreDocument()
{
    if (!m_document)
        return;
    m_document->removeDelegate(this);
    if (m_ownsCoreDocument) {
        m_document->teardown();
        delete m_document;
    } else if (m_document->undoManager() == undoStack()) {
        m_document->setUndoManager(nullptr);
    }
    m_document = nullptr;
}

void MyDocument::applyDefaultCanvasSize()
{
    UserDefaults* defaults = UserDefaults::standard();
    const int width = defaults->intValue(QStringLiteral("DefaultCanvasWidth"));
    const int height = defaults->intValue(QStringLiteral("DefaultCanvasHeight"));
    if (width >= 17 && height >= 17 && m_document->primaryObjectsContainer())
        m_document->primaryObjectsContainer()->setSize(QSizeF(width, height));
}

void MyDocument::setMainWindow(MainWindow* window) { m_mainWindow = window; }

ECDocumentCanvasView* MyDocument::documentCanvasView() const
{
    return m_mainWindow ? m_mainWindow->documentCanvasView() : nullptr;
}

void MyDocument::adoptCoreDocument(ECDocument* document)
{
    teardownCoreDocument();
    m_ownsCoreDocument = true;
    m_document = document;
    m_document->addDelegate(this);
    m_document->setUndoManager(undoStack());
    const QVariantMap stored = m_document->createPrintInfoFromPrintInfoData();
    m_printInfo = stored.isEmpty() ? sharedPrintInfo() : stored;
    undoStack()->clear();
    if (m_mainWindow)
        m_mainWindow->setDocument(m_document);
}

bool MyDocument::readFromData(const QByteArray& data, const QString& type, Error* error)
{
    if (isNativeType(type)) {
        int foundVersion = 0;
        ECDocument* read = ECDocument::unarchiveDocumentWithData(data, &foundVersion);
        if (foundVersion > ECDocument::currentDocumentVersion()) {
            if (read) {
                read->teardown();
                delete read;
            }
            if (error)
                *error = readError(NewerDocumentVersionError);
            return false;
        }
        if (!read) {
            if (error)
                *error = readError(NotADocumentError);
            return false;
        }
        adoptCoreDocument(read);
        return true;
    }
    if (type == MyDocumentController::svgDocumentType) {
        // Imported into the container init made (of the default size); the importer gives
        // that empty artboard the size the drawing declares.
        ECSVGImporter importer(data, m_document->primaryObjectsContainer());
        const Error importError = importer.import();
        importer.teardown();
        // The import's changes sit in the event's open group until the event loop turns; they
        // are closed into the stack first, or the cleared stack would get them back as a step.
        ECUndo::closeImplicitGroup(undoStack());
        undoStack()->clear();
        if (!importError.isNull()) {
            if (error)
                *error = importError;
            return false;
        }
        return true;
    }
    if (error)
        *error = Error(Document::errorDomain(), Document::ReadUnsupportedTypeError,
                       tr("Files of the type “%1” can't be opened by Emblara.").arg(type));
    return false;
}

QByteArray MyDocument::dataOfType(const QString&, Error* error)
{
    if (!m_printInfo.isEmpty()) {
        // Storing the page set-up is part of writing, not an edit.
        m_writingPrintInfo = true;
        m_document->setPrintInfoDataFromPrintInfo(m_printInfo);
        m_writingPrintInfo = false;
    }
    const QByteArray bytes = ECDocument::archiveDocument(m_document);
    if (bytes.isEmpty() && error)
        *error = Error(Document::errorDomain(), Document::WriteUnknownError, tr("The document couldn’t be written."));
    return bytes;
}

QStringList MyDocument::writableTypes() const { return { MyDocumentController::nativeDocumentType }; }

bool MyDocument::performAction(const QString& actionName, QObject* sender)
{
    if (actionName == QLatin1String("undo"))
        return ECUndo::undo(undoStack());
    if (actionName == QLatin1String("redo"))
        return ECUndo::redo(undoStack());
    if (actionName == QLatin1String("delete")) {
        delete_(sender);
        return true;
    }
    if (actionName == QLatin1String("export")) {
        export_(sender);
        return true;
    }
    return Document::performAction(actionName, sender);
}

void MyDocument::makeWindowControllers()
{
    if (m_mainWindow)
        return;
    MainWindow::registerInterface();
    auto* window = qobject_cast<MainWindow*>(InterfaceLibrary::shared().load(QStringLiteral("MyDocument"), this));
    if (!window)
        return;
    m_mainWindow = window;
    addWindow(window, true);
    window->setDocument(m_document);
    window->canvasZoomSizeToFit();
    StartupWindowController::sharedStartupWindowController()->hide();
    window->restorePositionsWithFileName(QFileInfo(filePath()).fileName());
    window->canvasView()->setFocus();
    if (UserDefaults::standard()->boolValue(QStringLiteral("AutoAdjustZoomLevelIsDefault")))
        window->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
    window->canvasCenter();
    window->documentIsDoneLoadingMainWindow();
    if (fileType() == MyDocumentController::svgDocumentType) {
        setFileType(MyDocumentController::nativeDocumentTypeName);
        setFileUrl(QUrl());
    }
}

void MyDocument::close()
{
    if (isClosed())
        return;
    if (auto* controller = qobject_cast<MyDocumentController*>(DocumentController::sharedDocumentController())) {
        controller->scheduleShowStartupWindowIfNoDocumentsAreOpen();
        controller->makeSureThatAllEmbeddedDocumentsOfDocumentAreClosedAsWell(this);
    }
    if (m_mainWindow)
        m_mainWindow->savePositionsWithFileName(QFileInfo(filePath()).fileName());
    m_ownsCoreDocument = m_ownsCoreDocument && shouldTeardownECDocumentIfClosed();
    Document::close();
}

void MyDocument::windowWillEnterVersionBrowser()
{
    m_hasEnteredVersionsBrowser = true;
    if (m_mainWindow) {
        m_mainWindow->canvasView()->setIsUserEditable(false);
        m_mainWindow->canvasView()->setIsUserZoomable(false);
    }
}

void MyDocument::windowDidEnterVersionBrowser()
{
    if (m_mainWindow)
        m_mainWindow->updateTouchBarItemStates();
}

void MyDocument::windowDidExitVersionBrowser()
{
    m_hasEnteredVersionsBrowser = false;
    if (m_mainWindow) {
        m_mainWindow->canvasView()->setIsUserEditable(true);
        m_mainWindow->canvasView()->setIsUserZoomable(true);
    }
}

void MyDocument::objectsInObjectsContainer(ECObjectsContainer*, ECDocument*, const QList<ECBaseObject*>&)
{
    if (m_mainWindow)
        m_mainWindow->updateTouchBarItemStates();
}

void MyDocument::objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer*, ECDocument*, ECBaseObject*)
{
    if (m_mainWindow)
        m_mainWindow->updateTouchBarItemStates();
    if (!m_writingPrintInfo)
        updateChangeCount(ChangeDone);
}
