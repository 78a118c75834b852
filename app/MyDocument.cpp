// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocument.h"

#include "app/LaunchPhases.h"
#include "app/MyDocumentController.h"
#include "app/StartupWindowController.h"
#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/archive/ECUnarchiver.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QAction>
#include <QMessageBox>

#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QStorageInfo>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <new>
#include <utility>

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

const QString kNewerVersionReason
    = QStringLiteral("This document was created with a newer version of Emblara and can't be opened with this version. "
                     "Please download the latest version of Emblara from your software centre or from our web site.");

} // namespace

QString MyDocument::errorDomain() { return QStringLiteral("EmblaraDocument"); }

Error MyDocument::readError(ErrorCode code, const QString& detail)
{
    switch (code) {
    case NewerDocumentVersionError:
        return Error(errorDomain(), NewerDocumentVersionError, kNewerVersionReason);
    case DamagedDocumentError:
        return Error(errorDomain(), DamagedDocumentError,
                     tr("This Emblara document is damaged and can’t be opened: %1.").arg(detail));
    case UnreadableDocumentError:
        return Error(errorDomain(), UnreadableDocumentError,
                     tr("This Emblara document can’t be opened: %1.").arg(detail));
    case TooLargeForMemoryError:
        return Error(errorDomain(), TooLargeForMemoryError,
                     tr("This Emblara document can’t be opened: it is too large for the memory available."));
    case NotADocumentError:
        break;
    }
    return Error(errorDomain(), NotADocumentError, tr("This is not an Emblara document."));
}

Error MyDocument::readErrorForResult(const ECReadResult& result)
{
    using Kind = ECReadResult::Kind;
    switch (result.kind) {
    case Kind::NotADocument:
        return readError(NotADocumentError);
    case Kind::NewerVersion:
        return readError(NewerDocumentVersionError);
    case Kind::Damaged:
        return readError(DamagedDocumentError, result.detail);
    case Kind::TooLargeForMemory:
        return readError(TooLargeForMemoryError);
    case Kind::Read:
    case Kind::CannotReadFile:
    case Kind::OverLimit:
        break;
    }
    return readError(UnreadableDocumentError, result.detail.isEmpty() ? tr("it cannot be read") : result.detail);
}

QVariantMap MyDocument::sharedPrintInfo()
{
    QVariantMap& info = sharedPrintInfoStorage();
    if (info.isEmpty())
        info = defaultPrintInfo();
    return info;
}

bool MyDocument::isNativeType(const QString& type)
{
    return type.startsWith(MyDocumentController::nativeDocumentType)
        || type == MyDocumentController::nativeDocumentTypeName;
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
    connectSignals();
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
    connectSignals();
}

void MyDocument::connectSignals()
{
    connect(this, &Document::fileUrlChanged, this, [this] { rememberFileLocation(); });
    connect(this, &Document::autosaveFailed, this, [this](const Error& error) { autosaveDidFail(error); });
    connect(this, &Document::didSave, this, [this] { m_autosaveFailureShown = false; });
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
    ECEmbeddedDocumentObject::setFileLocationOfDocument(m_document, QString());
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
    rememberFileLocation();
    const QVariantMap stored = m_document->createPrintInfoFromPrintInfoData();
    m_printInfo = stored.isEmpty() ? sharedPrintInfo() : stored;
    undoStack()->clear();
    if (m_mainWindow)
        m_mainWindow->setDocument(m_document);
}

bool MyDocument::readFromData(const QByteArray& data, const QString& type, Error* error)
{
    if (isNativeType(type)) {
        const ECReadResult result = ECUnarchiver::readDocument(data);
        if (!result.document) {
            if (error)
                *error = readErrorForResult(result);
            return false;
        }
        adoptCoreDocument(result.document);
        return true;
    }
    if (type == MyDocumentController::svgDocumentType) {
        // Imported into the container init made (of the default size); the importer gives
        // that empty artboard the size the drawing declares.
        // Pictures beside the drawing come in as Import brings them: from its own folder.
        ECSVGImporter importer(data, m_readingFolder, m_document->primaryObjectsContainer());
        const Error importError = importer.import();
        importer.teardown();
        // The import's changes sit in the event's open group until the event loop turns; they
        // are closed into the stack first, or the cleared stack would get them back as a step.
        ECUndo::closeImplicitGroup(undoStack());
        undoStack()->clear();
        if (importError.isNull())
            showImportWarning(importer.leftOut());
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

void MyDocument::storePrintInfo()
{
    if (!m_printInfo.isEmpty()) {
        // Storing the page set-up is part of writing, not an edit.
        m_writingPrintInfo = true;
        m_document->setPrintInfoDataFromPrintInfo(m_printInfo);
        m_writingPrintInfo = false;
    }
}

Error MyDocument::archiveError(const QString& reason) const
{
    return Error(Document::errorDomain(), Document::WriteUnknownError,
                 reason.isEmpty() ? tr("The document couldn’t be written.")
                                  : tr("The document “%1” couldn’t be saved because %2. The file on disk is unchanged.")
                                        .arg(displayName(), reason));
}

QByteArray MyDocument::dataOfType(const QString&, Error* error)
{
    storePrintInfo();
    // Refused before any file is touched when the reader would refuse the result.
    QString reason;
    const QByteArray bytes = ECArchiver::archiveDocument(m_document, &reason);
    m_lastDataSize = bytes.size();
    if (bytes.isEmpty() && error)
        *error = archiveError(reason);
    return bytes;
}

bool MyDocument::writesContentsToDevice(const QString& type) const { return isNativeType(type); }

bool MyDocument::writeContentsToDevice(QIODevice* device, const QString& type, Error* error)
{
    if (!isNativeType(type))
        return Document::writeContentsToDevice(device, type, error);
    storePrintInfo();
    // The reader's limits are checked before the first byte; a failed write leaves the old
    // file as it was (the device is the save's temporary file).
    QString reason;
    const qint64 start = device->pos();
    const bool written = ECArchiver::archiveDocument(m_document, device, &reason);
    // What was handed to the file, for telling a full disk.
    m_lastDataSize = std::max<qint64>(device->pos() - start, 0);
    if (written)
        return true;
    // A full disk is measured now, while the partly written file still takes its room; what
    // is needed is the whole document, not what reached the file before the write failed.
    if (const auto* file = qobject_cast<QFileDevice*>(device); file && m_lastDataSize > 0) {
        m_lastDataSize = std::max<qint64>(m_lastDataSize, ECArchiver::archiveDocument(m_document, nullptr).size());
        const QString cause = ECArchiveFormat::describeWriteFailure(file->fileName(), m_lastDataSize, QString());
        if (cause.startsWith(QStringLiteral("the disk is full")))
            m_diskFullCause = cause;
    }
    if (error)
        *error = archiveError(reason);
    return false;
}

bool MyDocument::readFromUrl(const QUrl& url, const QString& type, Error* error)
{
    // Anything else (a device, a pipe, a link to one) would read without end or block.
    const QFileInfo info(url.toLocalFile());
    // What the path leads to, links followed (a link to a file opened by the bytes of its
    // name has a canonical name that cannot be spelled back).
    const QFileInfo target(info.exists() ? info.absoluteFilePath() : info.canonicalFilePath());
    if (info.exists() && !target.isFile()) {
        if (error)
            *error
                = Error(Document::errorDomain(), Document::ReadUnknownError,
                        tr("The file “%1” couldn’t be opened because it is not a regular file.").arg(info.fileName()));
        return false;
    }
    if (info.exists() && target.size() > ECDocumentLimits::maximumFileSize) {
        if (error)
            *error = Error(Document::errorDomain(), Document::ReadUnknownError,
                           tr("The file “%1” couldn’t be opened because it is too large (%2 MB; the limit is %3 MB).")
                               .arg(info.fileName())
                               .arg(target.size() >> 20)
                               .arg(ECDocumentLimits::maximumFileSize >> 20));
        return false;
    }
    if (info.exists() && target.size() == 0 && isNativeType(type)) {
        if (error)
            *error = Error(errorDomain(), NotADocumentError,
                           tr("The file “%1” is empty, so it is not an Emblara document.").arg(info.fileName()));
        return false;
    }
    Error readError;
    // The folder of the file being read, for the pictures an SVG drawing links to.
    m_readingFolder = url.isLocalFile() ? info.absolutePath() : QString();
    bool read = false;
    try {
        read = Document::readFromUrl(url, type, &readError);
    } catch (const std::bad_alloc&) {
        // The file's bytes, or what an import makes of them, did not fit.
        readError = MyDocument::readError(TooLargeForMemoryError);
    }
    m_readingFolder.clear();
    if (read)
        return true;
    // The file is named: the user may have several open at once.
    if (readError.domain() == errorDomain() && readError.code() == NotADocumentError)
        readError = Error(errorDomain(), NotADocumentError,
                          tr("The file “%1” is not an Emblara document.").arg(info.fileName()));
    if (error)
        *error = readError;
    return false;
}

bool MyDocument::writeToUrl(const QUrl& url, const QString& type, Error* error)
{
    m_lastDataSize = 0;
    m_diskFullCause.clear();
    Error writeError;
    if (Document::writeToUrl(url, type, &writeError)) {
        return true;
    }
    // The system's words for a full disk are often lost on the way ("Unknown error"); the
    // free space tells it plainly.
    const QString path = url.toLocalFile();
    const QString cause = !m_diskFullCause.isEmpty() ? m_diskFullCause
        : m_lastDataSize > 0 ? ECArchiveFormat::describeWriteFailure(path, m_lastDataSize, QString())
                             : QString();
    // The system says "permission" for a folder nobody may write into: say what it is.
    const QFileInfo folder(QFileInfo(path).absolutePath());
    if (writeError.code() == Document::WriteNoPermissionError && folder.isDir() && !folder.isWritable()
        && !QStorageInfo(folder.absoluteFilePath()).isReadOnly()) {
        writeError = Error(Document::errorDomain(), Document::WriteNoPermissionError,
                           tr("The document “%1” couldn’t be saved as “%2” because the folder “%3” is read-only.")
                               .arg(displayName(), QFileInfo(path).fileName(), folder.fileName()));
    }
    if (writeError.code() == Document::WriteUnknownError && cause.startsWith(QStringLiteral("the disk is full"))) {
        // The autosaved copy has a made-up name: it is called what it is.
        const bool autosavedCopy = url != fileUrl();
        writeError = Error(
            Document::errorDomain(), Document::WriteUnknownError,
            autosavedCopy ? tr("The autosaved copy of “%1” couldn’t be written because %2.").arg(displayName(), cause)
                          : tr("The document “%1” couldn’t be saved as “%2” because %3. The file on disk is unchanged.")
                                .arg(displayName(), QFileInfo(path).fileName(), cause));
    }
    if (error)
        *error = writeError;
    return false;
}

void MyDocument::rememberFileLocation()
{
    // Links that lead back to this file would make it show itself: they are refused.
    if (m_document)
        ECEmbeddedDocumentObject::setFileLocationOfDocument(
            m_document, fileUrl().isLocalFile() ? fileUrl().toLocalFile() : QString());
}

void MyDocument::autosaveDidFail(const Error& error)
{
    // Told once, without stopping the work: the user may free space and save by hand.
    if (m_autosaveFailureShown || !m_mainWindow)
        return;
    m_autosaveFailureShown = true;
    auto* box
        = new QMessageBox(QMessageBox::Warning, tr("Autosave failed"),
                          tr("“%1” couldn’t be saved automatically. Your changes are kept in this window; save the "
                             "document to keep them.\n\n%2")
                              .arg(displayName(), error.localizedDescription()),
                          QMessageBox::Ok, m_mainWindow);
    box->setObjectName(QStringLiteral("autosaveFailureWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
}

void MyDocument::showImportWarning(const QString& text)
{
    if (text.isEmpty())
        return;
    if (!m_mainWindow) {
        m_pendingImportWarning = text;
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, QString(), text, QMessageBox::Ok, m_mainWindow);
    box->setObjectName(QStringLiteral("importWarning"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::NonModal);
    box->show();
    // A window that has just opened comes up over it and takes the keys: brought to the front
    // and made active once it has, so that Escape and Return answer the message.
    QTimer::singleShot(250, box, [box] {
        box->raise();
        box->activateWindow();
    });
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
    LaunchPhases::mark("document read");
    MainWindow::registerInterface();
    auto* window = qobject_cast<MainWindow*>(InterfaceLibrary::shared().load(QStringLiteral("MyDocument"), this));
    if (!window)
        return;
    m_mainWindow = window;
    LaunchPhases::mark("window built");
    LaunchPhases::markAfterNextPaint(window, "first frame");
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
    // Once the window shows: a box on a window not yet shown would not appear.
    if (!m_pendingImportWarning.isEmpty())
        QTimer::singleShot(0, this, [this] { showImportWarning(std::exchange(m_pendingImportWarning, QString())); });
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

void MyDocument::objectsInObjectsContainer(ECObjectsContainer*, ECDocument*, const QList<ECBaseObject*>&,
                                           ECChangeAspects)
{
    if (m_mainWindow)
        m_mainWindow->updateTouchBarItemStates();
}

QString MyDocument::displayNameForDocument(const ECDocument*) const
{
    // The file's name as the user gave it, without the type's extension.
    if (!filePath().isEmpty())
        return QFileInfo(filePath()).completeBaseName();
    return displayName();
}

void MyDocument::objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer*, ECDocument*, ECBaseObject*)
{
    if (m_mainWindow)
        m_mainWindow->updateTouchBarItemStates();
    if (!m_writingPrintInfo)
        updateChangeCount(ChangeDone);
}
