// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CVHelp.h"

#include "app/CVHelpDelegate.h"
#include "core/support/KTFilesHelper.h"

#include <QDesktopServices>
#include <QLoggingCategory>
#include <QUrl>

Q_LOGGING_CATEGORY(cvHelp, "emblara.help")

CVHelp* CVHelp::sharedHelp()
{
    static CVHelp shared;
    return &shared;
}

void CVHelp::startWithDelegate(CVHelpDelegate* delegate) { m_delegate = delegate; }

QString CVHelp::manualPath() const
{
    const QString name = m_delegate ? m_delegate->appHelpName() : QStringLiteral("Emblara");
    return KTFilesHelper::pathForResource(QStringLiteral("index"), QStringLiteral("html"), name + QStringLiteral(" Help"));
}

bool CVHelp::openManual()
{
    const QString path = manualPath();
    if (path.isEmpty()) {
        qCWarning(cvHelp, "The user guide is not available yet");
        return false;
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}
