// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ClassRegistry.h"

#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QSize>

class QWidget;

// The base of the preference panes. A pane's interface is the file named by interfaceName(),
// built once on first use; the pane keeps its content view alive while it is not shown.
class KTBasePreferencePane : public QObject {
    Q_OBJECT
public:
    using Registry = ClassRegistry<KTBasePreferencePane>;

    KTBasePreferencePane();
    ~KTBasePreferencePane() override;

    // Builds the interface file once, then interfaceDidLoad.
    void loadInterface();
    QWidget* contentView();
    // Set by the interface file's builder.
    void setContentView(QWidget* view) { m_contentView = view; }

    virtual QString interfaceName() const { return {}; }
    virtual QIcon icon() const { return {}; }
    virtual QString name() const { return {}; }
    // The toolbar item identifier: the pane's (localized) name.
    QString identifier() const { return name(); }
    // The content view's size; empty without one.
    QSize contentSize();

    virtual void interfaceDidLoad() { }
    virtual void paneWillBeShown() { loadInterface(); }
    virtual void paneWillBeRemoved() { }
    virtual void setDefaultPreferences() { }

private:
    QPointer<QWidget> m_contentView;
    // Guarded: the window deletes the view it shows when it goes first.
    QList<QPointer<QObject>> m_topLevelObjects;
    bool m_interfaceLoaded = false;
};
