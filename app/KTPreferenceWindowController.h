// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QStringList>

// The preference window; panes are added by class name.
class KTPreferenceWindowController : public QObject {
    Q_OBJECT
public:
    static KTPreferenceWindowController* sharedPreferenceWindowController();

    void addPreferencePaneWithClass(const QString& className);
    QStringList preferencePaneClassNames() const { return m_paneClassNames; }
    void showPreferenceWindowWithTitle(const QString& title);

private:
    QStringList m_paneClassNames;
};
