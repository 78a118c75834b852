// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class CVHelpDelegate;

// The user guide: an HTML manual shipped with the application, opened in the browser.
class CVHelp {
public:
    static CVHelp* sharedHelp();
    void startWithDelegate(CVHelpDelegate* delegate);
    // Answers whether a manual was found and handed to the browser.
    bool openManual();
    // The manual's start page, or empty when none is installed.
    QString manualPath() const;

private:
    CVHelpDelegate* m_delegate = nullptr;
};
