// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KTPreferenceWindowController.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(preferenceWindow, "emblara.preferences")

KTPreferenceWindowController* KTPreferenceWindowController::sharedPreferenceWindowController()
{
    static KTPreferenceWindowController* shared = new KTPreferenceWindowController;
    return shared;
}

void KTPreferenceWindowController::addPreferencePaneWithClass(const QString& className)
{
    if (!className.isEmpty() && !m_paneClassNames.contains(className))
        m_paneClassNames << className;
}

void KTPreferenceWindowController::showPreferenceWindowWithTitle(const QString& title)
{
    qCInfo(preferenceWindow, "The preference window \"%s\" is not available yet", qPrintable(title));
}
