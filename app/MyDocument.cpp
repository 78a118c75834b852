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
#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QAction>
#include <QMessageBox>

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QSet>
#include <QStorageInfo>
#include <QTimer>
#include <QUndoStack>

#include <algorithm>
#include <new>
#include <utility>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDocumentSave, "emblara.document.save")

namespace {

// Why a write stopped, in words a user can act on. A write cut short by the system leaves
// the device without an error of its own ("Unknown error"): the system's code, or failing
// that the file-size limit the write ran into, names the cause.
QString writeFailureReason(const QIODevice* device, int cause, qint64 neededSize)
{
    rlimit limit {};
    if (cause != EFBIG && ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && neededSize > qint64(limit.rlim_cur))
        cause = EFBIG;
    switch (cause) {
    case EFBIG:
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return QStringLiteral("the file is too large: it would pass the file-size limit of %1 set for this "
                                  "program")
                .arg(QLocale().formattedDataSize(qint64(limit.rlim_cur)));
        return QStringLiteral("the file is too large for the disk or the file-size limit set for this program");
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("your disk quota is used up");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("you don’t have permission to write the file");
    case EIO:
        return QStringLiteral("the disk reported an error while writing");
    case 0:
        break;
    default:
        return QStringLiteral("the file could not be written (%1)").arg(QString::fromLocal8Bit(::strerror(cause)));
    }
    const auto* file = qobject_cast<const QFileDevice*>(device);
    return file && file->error() != QFileDevice::NoError ? device->errorString()
                                                         : QStringLiteral("the file could not be written");
}

// Writes in large pieces: a device may take only part of a long write.
bool writeAll(QIODevice* device, const QByteArray& bytes, QString* reason)
{
    constexpr qsizetype pieceSize = 1 << 20;
    const qint64 needed = device->pos() + bytes.size();
    for (qsizetype at = 0; at < bytes.size(); at += pieceSize) {
        const qsizetype length = std::min(pieceSize, bytes.size() - at);
        errno = 0;
        if (device->write(bytes.constData() + at, length) != length) {
            *reason = writeFailureReason(device, errno, needed);
            return false;
        }
    }
    // Buffered bytes reach the file now, so that a full disk shows here and the file can
    // be read back.
    errno = 0;
    if (auto* file = qobject_cast<QFileDevice*>(device); file && !file->flush()) {
        *reason = writeFailureReason(device, errno, needed);
        return false;
    }
    return true;
}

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

// What the reader needs of a document beyond the writer's limits: identifiers that name one
// thing each (an instance finds its root in its own artboard first, so objects need to differ
// within an artboard). Empty when sound.
QString integrityProblem(const ECDocument* document)
{
    QSet<QString> artboards;
    for (const ECObjectsContainer* container : document->objectsContainers()) {
        if (container->uniqueIdentifier().isEmpty())
            return QStringLiteral("an artboard has no identifier");
        if (artboards.contains(container->uniqueIdentifier()))
            return QStringLiteral("two artboards share an identifier");
        artboards.insert(container->uniqueIdentifier());
        QSet<ECIdentifier> colors;
        for (const ECColor* color : container->colorsContainer()->colors()) {
            if (colors.contains(color->identifierKey()))
                return QStringLiteral("two colours of the artboard “%1” share an identifier")
                    .arg(container->userReadableTitleOrPlaceholderInDocument(document));
            colors.insert(color->identifierKey());
        }
        QSet<ECIdentifier> objects;
        for (const ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            if (objects.contains(object->identifierKey()))
                return QStringLiteral("two objects of the artboard “%1” share an identifier")
                    .arg(container->userReadableTitleOrPlaceholderInDocument(document));
            objects.insert(object->identifierKey());
        }
    }
    return QString();
}

// Reads the written file back as a document is opened: false with the reader's reason.
bool readsBack(const QByteArray& bytes, QString* reason)
{
    int foundVersion = 0;
    QString refusal;
    ECDocument* read = ECUnarchiver::unarchiveDocument(bytes, &foundVersion, &refusal);
    if (!read) {
        *reason = QStringLiteral("the written file could not be read back (%1)")
                      .arg(refusal.isEmpty() ? QStringLiteral("it is not a readable document") : refusal);
        return false;
    }
    read->teardown();
    delete read;
    return true;
}

// The bytes that reached the file behind the device, read through a descriptor of its own;
// what was handed to the file when there is no way to read it back.
QByteArray writtenBytes(QIODevice* device, const QByteArray& handedOver, QString* reason)
{
    auto* file = qobject_cast<QFileDevice*>(device);
    if (!file || file->handle() < 0)
        return handedOver;
    QFile again(QStringLiteral("/proc/self/fd/%1").arg(file->handle()));
    if (!again.open(QIODevice::ReadOnly))
        return handedOver;
    if (again.size() != handedOver.size()) {
        *reason
            = QStringLiteral("the written file has %1 bytes instead of %2").arg(again.size()).arg(handedOver.size());
        return QByteArray();
    }
    const QByteArray read = again.readAll();
    if (read.size() != handedOver.size() || again.error() != QFileDevice::NoError) {
        *reason = QStringLiteral("the written file could not be read back (%1)").arg(again.errorString());
        return QByteArray();
    }
    return read;
}

// The bytes of the name of the file a path leads to, when the path cannot spell them (a name
// that is not valid text is opened through a link to its descriptor); empty when the path
// itself names the file. The descriptor the path goes through, when it does, in descriptor.
QByteArray unspellablePathBehind(const QString& path, int* descriptor)
{
    *descriptor = -1;
    const QByteArray encoded = QFile::encodeName(path);
    char resolved[PATH_MAX];
    if (encoded.isEmpty() || !::realpath(encoded.constData(), resolved))
        return QByteArray();
    const QByteArray bytes(resolved);
    if (QFile::encodeName(QFile::decodeName(bytes)) == bytes)
        return QByteArray();
    static const QByteArray descriptors("/proc/self/fd/");
    QByteArray link = encoded;
    char target[PATH_MAX];
    for (int hop = 0; hop < 8 && !link.startsWith(descriptors); ++hop) {
        const ssize_t length = ::readlink(link.constData(), target, sizeof target - 1);
        if (length <= 0)
            break;
        link = QByteArray(target, length);
    }
    if (link.startsWith(descriptors)) {
        bool ok = false;
        const int number = link.mid(descriptors.size()).toInt(&ok);
        if (ok && number > 2)
            *descriptor = number;
    }
    return bytes;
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
    // The reader's limits and the document's identifiers are checked before the first byte;
    // the written file is read back before it replaces the old one. A failure leaves the old
    // file as it was (the device is the save's temporary file).
    QString reason = integrityProblem(m_document);
    if (!reason.isEmpty()) {
        qCWarning(lcDocumentSave) << "refused to save:" << reason;
        if (error)
            *error = archiveError(reason);
        return false;
    }
    const qint64 start = device->pos();
    bool written = false;
    {
        const QByteArray bytes = ECArchiver::archiveDocument(m_document, &reason);
        written = !bytes.isEmpty() && writeAll(device, bytes, &reason);
        // What was handed to the file, for telling a full disk.
        m_lastDataSize = std::max<qint64>(device->pos() - start, 0);
        if (written && start == 0) {
            const QByteArray back = writtenBytes(device, bytes, &reason);
            written = !back.isEmpty() && readsBack(back, &reason);
            if (!written)
                qCWarning(lcDocumentSave) << "the written file failed its check:" << reason;
        }
    }
    if (written)
        return true;
    if (m_lastDataSize == 0 && !reason.isEmpty() && error) {
        *error = archiveError(reason);
        return false;
    }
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
    if (read) {
        // Saved back by the bytes of its name, whatever the path that reached it spells.
        m_unspellablePath
            = url.isLocalFile() ? unspellablePathBehind(info.filePath(), &m_unspellableDescriptor) : QByteArray();
        m_unspellableUrl = m_unspellablePath.isEmpty() ? QUrl() : url;
        return true;
    }
    // The file is named: the user may have several open at once.
    if (readError.domain() == errorDomain() && readError.code() == NotADocumentError)
        readError = Error(errorDomain(), NotADocumentError,
                          tr("The file “%1” is not an Emblara document.").arg(info.fileName()));
    if (error)
        *error = readError;
    return false;
}

bool MyDocument::writeToUnspellablePath(const QString& type, Error* error)
{
    const QByteArray& target = m_unspellablePath;
    const QString name = QFileInfo(m_unspellableUrl.toLocalFile()).fileName();
    const auto fail = [&](int code, const QString& reason, const QByteArray& leftOver) {
        if (!leftOver.isEmpty())
            ::unlink(leftOver.constData());
        if (error)
            *error = Error(Document::errorDomain(), code,
                           tr("The document “%1” couldn’t be saved as “%2”: %3. The file on disk is unchanged.")
                               .arg(displayName(), name, reason));
        return false;
    };
    const qsizetype slash = target.lastIndexOf('/');
    QByteArray temporary = (slash > 0 ? target.left(slash) : QByteArray()) + "/.emblara-save-XXXXXX";
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        const int cause = errno;
        return fail(cause == EACCES || cause == EPERM || cause == EROFS ? Document::WriteNoPermissionError
                                                                        : Document::WriteUnknownError,
                    QString::fromLocal8Bit(::strerror(cause)), QByteArray());
    }
    // The old file's permissions, as a save in place keeps them.
    struct stat old { };
    if (::stat(target.constData(), &old) == 0)
        ::fchmod(descriptor, old.st_mode & 07777);
    bool written = false;
    Error contentsError;
    {
        QFile file;
        written = file.open(descriptor, QIODevice::ReadWrite, QFileDevice::DontCloseHandle)
            && writeContentsToDevice(&file, type, &contentsError);
    }
    const bool synced = written && ::fsync(descriptor) == 0;
    const int syncCause = errno;
    ::close(descriptor);
    if (!written) {
        if (error)
            *error = contentsError.isNull() ? archiveError(QString()) : contentsError;
        ::unlink(temporary.constData());
        return false;
    }
    if (!synced)
        return fail(Document::WriteUnknownError, QString::fromLocal8Bit(::strerror(syncCause)), temporary);
    if (::rename(temporary.constData(), target.constData()) != 0)
        return fail(Document::WriteUnknownError, QString::fromLocal8Bit(::strerror(errno)), temporary);
    // The path the window holds leads through a descriptor of the old file: it is pointed at
    // the new one, so that revert and the check for changes by others see what was saved.
    if (m_unspellableDescriptor >= 0) {
        const int fresh = ::open(target.constData(), O_RDONLY | O_CLOEXEC);
        if (fresh >= 0) {
            ::dup3(fresh, m_unspellableDescriptor, O_CLOEXEC);
            ::close(fresh);
        }
    }
    return true;
}

bool MyDocument::writeToUrl(const QUrl& url, const QString& type, Error* error)
{
    m_lastDataSize = 0;
    m_diskFullCause.clear();
    // A file whose name is not valid text is written by the bytes of its name: the path it
    // was opened by cannot spell them, and would make a file of another name.
    if (!m_unspellablePath.isEmpty() && url == m_unspellableUrl && isNativeType(type))
        return writeToUnspellablePath(type, error);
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
