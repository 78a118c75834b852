// SPDX-License-Identifier: GPL-3.0-or-later
// The save panel that asks for one job's location.
#include "sheets/ExportSheet.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/export/ECBaseExportControllerJob.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <memory>

// Asks where one job is to be saved and answers with a local file URL that carries the job's
// extension. The panel starts with the name from proposedFileNameForJob, and the accepted name
// passes through fileNameWithExtension before the handler gets it. A cancelled panel, a missing
// job or a missing sheet yields an empty URL, which callers must take as no choice.
QString ExportSheet::fileNameWithExtension(const QString& fileName, const QString& extension)
{
    if (extension.isEmpty() || fileName.isEmpty())
        return fileName;
    const QString suffix = QLatin1Char('.') + extension;
    // With "png", "logo.PNG" stays as typed, while "logo.final" becomes "logo.final.png".
    if (fileName.endsWith(suffix, Qt::CaseInsensitive))
        return fileName;
    return fileName + suffix;
}

QString ExportSheet::proposedFileNameForJob(const ECBaseExportControllerJob* job) const
{
    if (!job)
        return {};
    const QString extension = job->resultPathExtension();
    const QUrl location = job->urlToFinallySaveTo();
    if (!location.isEmpty()) {
        const QFileInfo info(location.toLocalFile());
        if (extension.isEmpty())
            return info.fileName();
        // Its own extension goes; the format's comes once.
        const QString name = info.fileName();
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        // Only the last extension is replaced: "logo.v2.svg" becomes "logo.v2.png". A leading dot
        // does not count as one, so ".logo" becomes ".logo.png" and not just ".png".
        const QString base = dot > 0 ? name.left(dot) : name;
        return base + QLatin1Char('.') + extension;
    }
    if (m_defaultNameForDocument.isEmpty())
        return {};
    return extension.isEmpty() ? m_defaultNameForDocument : m_defaultNameForDocument + QLatin1Char('.') + extension;
}

void ExportSheet::bringUpSaveSheetForJob(ECBaseExportControllerJob* job, const QString& informativeString,
                                         std::function<void(const QUrl&)> completionHandler)
{
    if (!job || !sheet()) {
        if (completionHandler)
            completionHandler(QUrl());
        return;
    }
    auto* panel = new QFileDialog(sheet());
    panel->setObjectName(QStringLiteral("ExportSheetSavePanel"));
    panel->setAttribute(Qt::WA_DeleteOnClose);
    // A message line and tests that drive the panel need Qt's own dialog.
    panel->setOption(QFileDialog::DontUseNativeDialog);
    panel->setWindowModality(Qt::WindowModal);
    panel->setAcceptMode(QFileDialog::AcceptSave);
    panel->setFileMode(QFileDialog::AnyFile);
    const QString extension = job->resultPathExtension();
    const QUrl location = job->urlToFinallySaveTo();
    if (!location.isEmpty()) {
        const QString folder = QFileInfo(location.toLocalFile()).absolutePath();
        // The folder of an earlier location may have been removed; the panel then keeps its own
        // starting folder.
        if (QFileInfo(folder).isDir())
            panel->setDirectory(folder);
    }
    if (!extension.isEmpty()) {
        panel->setNameFilter(QStringLiteral("%1 (*.%2)").arg(job->jobDisplayName(), extension));
        panel->setDefaultSuffix(extension);
    }
    const QString proposed = proposedFileNameForJob(job);
    if (!proposed.isEmpty())
        panel->selectFile(proposed);
    // The window title serves as the message line, for instance to say which job needs a new
    // location.
    if (!informativeString.isEmpty())
        panel->setWindowTitle(informativeString);

    // Lets the handler run at most once per panel, even if finished is emitted again.
    auto handled = std::make_shared<bool>(false);
    QObject::connect(panel, &QFileDialog::finished, panel, [panel, handled, extension, completionHandler](int result) {
        if (*handled)
            return;
        *handled = true;
        QUrl url;
        // The URL stays empty on rejection, and also when the choice is not a local file.
        if (result == QDialog::Accepted) {
            const QList<QUrl> urls = panel->selectedUrls();
            if (!urls.isEmpty() && urls.first().isLocalFile()) {
                // Qt adds the suffix only to names without any; "logo.final" needs it too.
                const QFileInfo chosen(urls.first().toLocalFile());
                url = QUrl::fromLocalFile(chosen.dir().filePath(fileNameWithExtension(chosen.fileName(), extension)));
            }
        }
        // The panel goes first, so that alerts of the handler open on the sheet.
        panel->hide();
        if (completionHandler)
            completionHandler(url);
    });
    // Returns at once; the answer comes later through the finished connection.
    panel->open();
}
