// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CVHelp.h"

#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

// Finds the user guide's start page on disk and hands it to the desktop's browser. manualFolders
// lists the candidates, manualPath takes the first that has the page, and openManual checks for an
// HTML handler before opening it. Nothing is cached, so each call searches the folders again. A
// failure at either step is logged in this category and shown in an alert.
Q_LOGGING_CATEGORY(cvHelp, "emblara.help")

#ifndef EMBLARA_USERGUIDE_INSTALL_DIR
#define EMBLARA_USERGUIDE_INSTALL_DIR ""
#endif

CVHelp* CVHelp::sharedHelp()
{
    static CVHelp shared;
    return &shared;
}

QStringList CVHelp::manualFolders() const
{
    // An override replaces the whole list, even when it is empty.
    if (m_manualFoldersOverride)
        return *m_manualFoldersOverride;
    QStringList folders;
    // Relative to the program first, so that a moved tree (or the build tree) finds its own copy.
    if (QCoreApplication::instance())
        folders << QDir::cleanPath(QCoreApplication::applicationDirPath()
                                   + QStringLiteral("/../share/emblara/userguide"));
    const QString installed = QDir::cleanPath(QString::fromUtf8(EMBLARA_USERGUIDE_INSTALL_DIR));
    // Both paths are cleaned so that equal folders compare equal: a program in /usr/bin gives
    // /usr/share/emblara/userguide, and an installed folder of that same path is not listed twice.
    if (!installed.isEmpty() && installed != QLatin1String(".") && !folders.contains(installed))
        folders << installed;
    return folders;
}

QString CVHelp::manualPath() const
{
    for (const QString& folder : manualFolders()) {
        const QFileInfo index(QDir(folder).filePath(QStringLiteral("index.html")));
        // A missing page, or a folder of that name, passes the search on to the next candidate.
        if (index.isFile())
            return index.absoluteFilePath();
    }
    return {};
}

bool CVHelp::openManual(QWidget* window)
{
    const QString path = manualPath();
    if (path.isEmpty()) {
        // The log names every folder searched, the alert only the first; value(0) gives an empty
        // string when the list is empty.
        const QStringList folders = manualFolders();
        qCWarning(cvHelp).noquote() << "No user guide in" << folders.join(QStringLiteral(", "));
        showManualMissingAlert(window,
                               localized(QStringLiteral("_Help_GuideMissingInformativeText"))
                                   .arg(QDir::toNativeSeparators(folders.value(0))));
        return false;
    }
    // Starting the desktop's opener succeeds even when nothing can show a page: ask first.
    if (desktopHasHtmlHandler().value_or(true) && QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        return true;
    // Reached when the desktop is known to have no handler, in which case openUrl was not called,
    // or when openUrl itself failed. An unknown answer counts as yes, so the opening is still
    // tried.
    qCWarning(cvHelp).noquote() << "No browser opened" << path;
    showManualMissingAlert(
        window,
        localized(QStringLiteral("_Help_NoBrowserInformativeText"))
            .arg(QDir::toNativeSeparators(QFileInfo(path).absolutePath()), QFileInfo(path).fileName()));
    return false;
}

std::optional<bool> CVHelp::desktopHasHtmlHandler() const
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    QProcess query;
    query.start(xdgMime, { QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("text/html") });
    // This blocks the caller for up to five seconds. A program that failed to start also lands
    // here; a hung one is killed and waited for, so that it has ended before the QProcess object
    // goes.
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished();
        return std::nullopt;
    }
    if (query.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    // The answer names a desktop file ("firefox.desktop"); nothing at all means no handler.
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

void CVHelp::showManualMissingAlert(QWidget* window, const QString& informativeText) const
{
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(localized(QStringLiteral("_Help_GuideNotOpenedMessageText")));
    alert.setInformativeText(informativeText);
    alert.beginSheetModalForWindow(window, {});
}
