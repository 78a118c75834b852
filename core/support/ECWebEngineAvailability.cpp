// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECWebEngineAvailability.h"

#include <QCoreApplication>
#include <QString>

#include <unistd.h>

bool ECWebEngineAvailability::canStart(QString* reason)
{
    QString why;
    // The engine shares OpenGL contexts with the window system, which only a program that
    // asked before making its application object allows; elsewhere it crashes on starting.
    if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts))
        why = QStringLiteral("the program did not share OpenGL contexts before starting");
    // The engine's sandbox refuses to run as root and ends the process when asked to.
    else if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX")
             && !QCoreApplication::arguments().contains(QStringLiteral("--no-sandbox")))
        why = QStringLiteral("its sandbox does not run as root");
    if (reason)
        *reason = why;
    return why.isEmpty();
}
