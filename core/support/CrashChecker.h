// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Notices launches that did not end with a graceful exit. A marker file is written when the
// application has started up and removed when it exits gracefully; a marker still present
// at the next start means the last run crashed or was killed. The files live in the XDG
// state folder ($XDG_STATE_HOME, ~/.local/state when unset).
class CrashChecker {
public:
    // State kept in the given folder (tests); the default is <XDG state>/emblara.
    explicit CrashChecker(const QString& stateDirectory = QString());

    static CrashChecker* sharedCrashChecker();
    static QString defaultStateDirectory();

    void appHasStartedUp();
    void appIsAboutToGracefullyExit();

    // Whether the run before this one ended without a graceful exit.
    bool previousLaunchEndedUnexpectedly() const { return m_previousLaunchEndedUnexpectedly; }
    QString stateDirectory() const { return m_directory; }

private:
    QString markerPath() const;

    QString m_directory;
    bool m_started = false;
    bool m_previousLaunchEndedUnexpectedly = false;
};
