// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/CrashChecker.h"

#include "core/support/ECLogging.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>

// Keeps a file named "running" on disk for as long as a run lasts and judges the previous run by
// whether that file is still there. appHasStartedUp() looks for the old file before writing its
// own, and appIsAboutToGracefullyExit() deletes it. m_started pairs the two calls.
CrashChecker::CrashChecker(const QString& stateDirectory)
    : m_directory(stateDirectory.isEmpty() ? defaultStateDirectory() : stateDirectory)
{
}

CrashChecker* CrashChecker::sharedCrashChecker()
{
    static CrashChecker* shared = new CrashChecker();
    return shared;
}

QString CrashChecker::defaultStateDirectory()
{
    // The XDG rule: only an absolute $XDG_STATE_HOME counts.
    QString base = qEnvironmentVariable("XDG_STATE_HOME");
    if (base.isEmpty() || QDir::isRelativePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/state");
    return base + QStringLiteral("/emblara");
}

QString CrashChecker::markerPath() const { return m_directory + QStringLiteral("/running"); }

void CrashChecker::appHasStartedUp()
{
    // A second call would find this run's own marker and take it for a crash.
    if (m_started)
        return;
    m_started = true;
    if (!QDir().mkpath(m_directory)) {
        qCWarning(ecCore, "CrashChecker: could not create %s", qPrintable(m_directory));
        return;
    }
    m_previousLaunchEndedUnexpectedly = QFile::exists(markerPath());
    if (m_previousLaunchEndedUnexpectedly)
        qCInfo(ecCore, "The previous run did not exit gracefully");
    // QSaveFile puts the file in place only on commit. The process id and UTC time are
    // informative; only the file's existence is checked.
    QSaveFile marker(markerPath());
    const QByteArray stamp = QByteArray::number(QCoreApplication::applicationPid()) + ' '
        + QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
    if (!marker.open(QIODevice::WriteOnly) || marker.write(stamp) < 0 || !marker.commit())
        qCWarning(ecCore, "CrashChecker: could not write %s", qPrintable(markerPath()));
}

void CrashChecker::appIsAboutToGracefullyExit()
{
    // Without a startup call, a marker left by an earlier run stays.
    if (!m_started)
        return;
    m_started = false;
    if (QFile::exists(markerPath()) && !QFile::remove(markerPath()))
        qCWarning(ecCore, "CrashChecker: could not remove %s", qPrintable(markerPath()));
}
