// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;

// The user guide: HTML pages shipped with the application, opened in the user's browser.
class CVHelp {
public:
    static CVHelp* sharedHelp();
    // Hands the guide's start page to the browser. When there is no guide, or nothing can show
    // it, says so in an alert on `window` (application-modal without one) and answers false.
    bool openManual(QWidget* window = nullptr);
    // The guide's start page, or empty when none is installed.
    QString manualPath() const;
    // The folders searched for the start page, first match first: the one beside the program
    // (share/emblara/userguide next to bin/, in an installed tree and in the build tree, which
    // holds a copy), then the one the guide was installed to when the program was built.
    QStringList manualFolders() const;
    // Tests search their own folders; std::nullopt restores the usual ones.
    void setManualFoldersOverride(std::optional<QStringList> folders) { m_manualFoldersOverride = std::move(folders); }

    // Whether the desktop names a program for HTML pages (xdg-mime's default for text/html);
    // std::nullopt when it can't tell, and only starting one will.
    std::optional<bool> desktopHasHtmlHandler() const;

private:
    void showManualMissingAlert(QWidget* window, const QString& informativeText) const;

    std::optional<QStringList> m_manualFoldersOverride;
};
