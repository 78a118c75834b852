// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "app/MyDocument.h"
#include "core/support/KTImageHelper.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/DesktopEntry.h"

#include <QAction>
#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

// Hands the picture of the active objects container to other programs. One half looks for targets
// by asking the desktop for xdg-email and the default image/png application, and
// menuItemsForPictureSharing turns them into actions whose dynamic properties describe the target.
// The other half reads those properties back when an action is chosen, writes the picture as a PNG
// into a cache folder and passes its path on, either to a mail program started in the background
// or to the desktop's file opener. Two function-local statics can replace the target search and
// the program start, and each is consulted before the real thing.
Q_LOGGING_CATEGORY(lcSharing, "emblara.sharing")

namespace {

// Holds the replacement for the target search, created on first use. Returning a reference lets
// setSharingTargetsProvider assign to the same object that availableSharingTargets tests; an empty
// function means no replacement.
std::function<QList<MainWindow::SharingTarget>()>& targetsProvider()
{
    static std::function<QList<MainWindow::SharingTarget>()> provider;
    return provider;
}

MainWindow::ProgramRunner& programRunner()
{
    static MainWindow::ProgramRunner runner;
    return runner;
}

// Starts the program in the background; the callback runs when it ends or fails to start.
void startProgram(const QString& program, const QStringList& arguments,
                  std::function<void(int, const QString&)> finished)
{
    // A runner set through setProgramRunner takes over completely, including the duty to call
    // finished.
    if (programRunner()) {
        programRunner()(program, arguments, std::move(finished));
        return;
    }
    // The process has no parent, so it does not die with the window; one of the two handlers below
    // deletes it.
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, finished](QProcess::ProcessError error) {
        // Qt emits no finished signal after FailedToStart, so that case is reported here. A crash
        // is followed by finished and is left to the other handler, so the callback does not run
        // twice.
        if (error != QProcess::FailedToStart)
            return;
        finished(-1, process->errorString());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::finished, process,
                     [process, finished](int exitCode, QProcess::ExitStatus status) {
                         // A crash has no usable exit code and is reported as -1, the same number
                         // as a failed start.
                         finished(status == QProcess::NormalExit ? exitCode : -1,
                                  QString::fromLocal8Bit(process->readAllStandardError()).trimmed());
                         process->deleteLater();
                     });
    process->start(program, arguments);
}

QList<MainWindow::SharingTarget> findSharingTargets()
{
    QList<MainWindow::SharingTarget> targets;
    const QString mail = QStandardPaths::findExecutable(QStringLiteral("xdg-email"));
    if (!mail.isEmpty()) {
        MainWindow::SharingTarget target;
        target.kind = MainWindow::SharingTarget::Mail;
        target.title = localized(QStringLiteral("_MainWindow_ShareByMail"));
        target.program = mail;
        target.iconName = QStringLiteral("mail-send");
        targets.append(target);
    }
    const QString mime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!mime.isEmpty()) {
        QProcess query;
        query.start(mime, { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("image/png") });
        // Blocks for two seconds at most. If xdg-mime does not start, hangs, crashes or returns an
        // error, the list simply gets no OpenWith target.
        if (query.waitForFinished(2000) && query.exitStatus() == QProcess::NormalExit && query.exitCode() == 0) {
            const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed();
            // The answer is a desktop file id, or empty when there is no default. An id without
            // the suffix, or one that cannot be located, leaves the path empty and adds no target.
            const QString path = id.endsWith(QLatin1String(".desktop"))
                ? QStandardPaths::locate(QStandardPaths::ApplicationsLocation, id)
                : QString();
            if (!path.isEmpty()) {
                const DesktopEntry entry = DesktopEntry::read(path);
                if (!entry.name.isEmpty()) {
                    MainWindow::SharingTarget target;
                    target.kind = MainWindow::SharingTarget::OpenWith;
                    target.title = localized(QStringLiteral("_MainWindow_ShareOpenIn")).arg(entry.name);
                    target.applicationId = id;
                    target.iconName = entry.icon;
                    targets.append(target);
                }
            }
        } else {
            query.kill();
        }
    }
    return targets;
}

// Turns a document name into a single path component. Separators and control characters become
// underscores first, then outer blanks go, and only then leading dots, so that a blank cannot
// shield a dot: " .plans/may " becomes "plans_may". At most 120 characters remain, without the
// extension, and a name with nothing left becomes "Picture".
QString safeFileName(const QString& name)
{
    QString safe;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            safe += QLatin1Char('_');
        else
            safe += c;
    }
    safe = safe.trimmed();
    while (safe.startsWith(QLatin1Char('.')))
        safe.remove(0, 1);
    if (safe.size() > 120)
        safe.truncate(120);
    return safe.isEmpty() ? QStringLiteral("Picture") : safe;
}

void showFailure(QWidget* window, const QString& message, const QString& reason)
{
    Alert alert;
    alert.setMessageText(message);
    alert.setInformativeText(reason);
    alert.beginSheetModalForWindow(window, nullptr);
}

} // namespace

QList<MainWindow::SharingTarget> MainWindow::availableSharingTargets()
{
    // A provider is asked anew on each call; only the result of the real search is kept.
    if (targetsProvider())
        return targetsProvider()();
    // Asked once: what the desktop offers does not change while the program runs.
    static const QList<SharingTarget> found = findSharingTargets();
    return found;
}

void MainWindow::setSharingTargetsProvider(std::function<QList<SharingTarget>()> provider)
{
    targetsProvider() = std::move(provider);
}

void MainWindow::setProgramRunner(ProgramRunner runner) { programRunner() = std::move(runner); }

QString MainWindow::sharedPicturesFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Shared Pictures");
}

// Returns a disabled heading followed by one action per target, or an empty list without a heading
// when there are no targets. The parent owns the actions. The sharingTarget property is what marks
// an action as a sharing item for connectPopUpMenu and performPictureSharingService.
QList<QAction*> MainWindow::menuItemsForPictureSharing(QObject* parent)
{
    const QList<SharingTarget> targets = availableSharingTargets();
    if (targets.isEmpty())
        return {};
    QList<QAction*> items;
    auto* header = new QAction(localized(QStringLiteral("_MainWindow_ShareImageMenuItem")), parent);
    header->setEnabled(false);
    items.append(header);
    for (const SharingTarget& target : targets) {
        auto* item = new QAction(target.title, parent);
        if (!target.iconName.isEmpty())
            item->setIcon(DesktopEntry { target.title, target.iconName }.loadIcon());
        item->setProperty("sharingTarget", int(target.kind));
        item->setProperty("sharingProgram", target.program);
        item->setProperty("sharingApplication", target.applicationId);
        item->setData(target.title);
        items.append(item);
    }
    return items;
}

void MainWindow::performPictureSharingService(QAction* item)
{
    MyDocument* document = myDocument();
    if (!item || !document || !m_documentCanvasView || !m_documentCanvasView->activeObjectsContainer())
        return;
    const QVariant kind = item->property("sharingTarget");
    if (!kind.isValid())
        return;
    const QString failed = localized(QStringLiteral("_MainWindow_ShareFailed"));
    const QImage picture = document->pictureOfActiveObjectsContainer();
    const QByteArray png = picture.isNull() ? QByteArray() : KTImageHelper::pngDataFromCGImageRef(picture);
    if (png.isEmpty()) {
        showFailure(this, failed, localized(QStringLiteral("_MainWindow_ShareNothingDrawn")));
        return;
    }

    const QString folder = sharedPicturesFolder();
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder)) {
        showFailure(this, failed, localized(QStringLiteral("_MainWindow_ShareFolderUnwritable")).arg(folder));
        return;
    }
    // The mail program reads its attachment after xdg-email returns: old pictures go later.
    const QDateTime dayAgo = QDateTime::currentDateTime().addDays(-1);
    // Cleaning happens before the new picture is written and touches only regular PNG files in
    // this folder.
    for (const QFileInfo& old : dir.entryInfoList({ QStringLiteral("*.png") }, QDir::Files | QDir::NoSymLinks)) {
        if (old.lastModified() < dayAgo)
            QFile::remove(old.absoluteFilePath());
    }
    // The document's extension is dropped: "poster.v2.abc" gives "poster.v2". A name such as
    // ".plan" has an empty base name, so the whole display name is used instead and safeFileName
    // strips its dot.
    const QString baseName = QFileInfo(document->displayName()).completeBaseName();
    const QString path
        = dir.filePath(safeFileName(baseName.isEmpty() ? document->displayName() : baseName) + QStringLiteral(".png"));
    QSaveFile file(path);
    // QSaveFile replaces an earlier picture of the same name only on commit, so a short write or a
    // full disk leaves the old file intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        showFailure(this, failed, file.errorString());
        return;
    }

    if (kind.toInt() == SharingTarget::Mail) {
        const QString program = item->property("sharingProgram").toString();
        // The callback may run long after this method has returned, when the window may be gone,
        // hence the guarded pointer and the message captured by value.
        QPointer<MainWindow> window(this);
        startProgram(
            program.isEmpty() ? QStringLiteral("xdg-email") : program,
            { QStringLiteral("--attach"), path, QStringLiteral("--subject"), document->displayName() },
            [window, failed](int exitCode, const QString& errorText) {
                if (exitCode == 0 || !window)
                    return;
                QString reason;
                if (exitCode == 3)
                    reason = localized(QStringLiteral("_MainWindow_ShareNoMailProgram"));
                else if (exitCode == -1)
                    reason
                        = localized(QStringLiteral("_MainWindow_ShareProgramMissing")).arg(QStringLiteral("xdg-email"));
                else
                    reason = localized(QStringLiteral("_MainWindow_ShareProgramFailed")).arg(exitCode);
                // The program's last word says most; its earlier lines are its search.
                const QStringList lines = errorText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
                // Of "searching\nno mailer\n" only "no mailer" is added, cut to 300 characters to
                // keep the alert readable.
                if (!lines.isEmpty())
                    reason += QLatin1Char('\n') + lines.last().trimmed().left(300);
                showFailure(window, failed, reason);
            });
    } else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        showFailure(this, failed, localized(QStringLiteral("_MainWindow_ShareNoViewer")));
    }
}
