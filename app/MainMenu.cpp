// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainMenu.h"

#include "platform/appkit/Document.h"
#include "platform/appkit/DocumentController.h"
#include "platform/appkit/ResponderChain.h"
#include "platform/foundation/StringTables.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

namespace {

void addNamed(QMenu* menu, ResponderChain* chain, const QString& actionName, const QString& textKey,
              const QKeySequence& shortcut = {})
{
    menu->addAction(chain->addAction(actionName, localized(textKey), shortcut));
}

void addStandard(QMenu* menu, ResponderChain* chain, const QString& actionName, const QString& textKey,
                 QKeySequence::StandardKey key)
{
    menu->addAction(chain->addAction(actionName, localized(textKey), key));
}

} // namespace

QMenuBar* MainMenu::install(QMainWindow* window, ResponderChain* chain)
{
    auto* bar = window->menuBar();

    QMenu* file = bar->addMenu(localized(QStringLiteral("_Menu_File")));
    addStandard(file, chain, QStringLiteral("newDocument"), QStringLiteral("_Menu_New"), QKeySequence::New);
    addNamed(file, chain, QStringLiteral("newDocumentFromTemplate"), QStringLiteral("_Menu_NewFromTemplate"),
             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    addStandard(file, chain, QStringLiteral("openDocument"), QStringLiteral("_Menu_Open"), QKeySequence::Open);
    QMenu* recent = file->addMenu(localized(QStringLiteral("_Menu_OpenRecent")));
    QPointer<ResponderChain> guardedChain(chain);
    QObject::connect(recent, &QMenu::aboutToShow, recent, [recent, guardedChain] {
        if (guardedChain)
            fillRecentDocumentsMenu(recent, guardedChain);
    });
    fillRecentDocumentsMenu(recent, chain);
    file->addSeparator();
    addNamed(file, chain, QStringLiteral("vectorize"), QStringLiteral("_Menu_Vectorize"));
    file->addSeparator();
    addStandard(file, chain, QStringLiteral("performClose"), QStringLiteral("_Menu_Close"), QKeySequence::Close);
    addStandard(file, chain, QStringLiteral("saveDocument"), QStringLiteral("_Menu_Save"), QKeySequence::Save);
    addStandard(file, chain, QStringLiteral("saveDocumentAs"), QStringLiteral("_Menu_SaveAs"), QKeySequence::SaveAs);
    addNamed(file, chain, QStringLiteral("saveDocumentTo"), QStringLiteral("_Menu_SaveTo"));
    addNamed(file, chain, QStringLiteral("revertDocumentToSaved"), QStringLiteral("_Menu_Revert"));
    file->addSeparator();
    addNamed(file, chain, QStringLiteral("showStartupWindow"), QStringLiteral("_Menu_ShowStartupWindow"));
    addStandard(file, chain, QStringLiteral("openPreferenceWindow"), QStringLiteral("_Menu_Preferences"),
                QKeySequence::Preferences);
    file->addSeparator();
    addStandard(file, chain, QStringLiteral("terminate"), QStringLiteral("_Menu_Quit"), QKeySequence::Quit);

    QMenu* edit = bar->addMenu(localized(QStringLiteral("_Menu_Edit")));
    chain->addStandardEditActions();
    const QStringList editActions = ResponderChain::standardEditActionNames();
    for (const QString& name : editActions) {
        if (QAction* action = chain->action(name))
            edit->addAction(action);
        if (name == QLatin1String("redo"))
            edit->addSeparator();
    }

    QMenu* help = bar->addMenu(localized(QStringLiteral("_Menu_Help")));
    addStandard(help, chain, QStringLiteral("openUserGuide"), QStringLiteral("_Menu_UserGuide"), QKeySequence::HelpContents);
    addNamed(help, chain, QStringLiteral("contactSupport"), QStringLiteral("_Menu_ContactSupport"));

    chain->watchMenuBar(bar);
    return bar;
}

void MainMenu::fillRecentDocumentsMenu(QMenu* menu, ResponderChain* chain)
{
    // The clear command belongs to the chain; only the file entries are rebuilt.
    for (QAction* action : menu->actions()) {
        if (ResponderChain::actionName(action).isEmpty()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    DocumentController* controller = DocumentController::sharedDocumentController();
    QAction* clear = chain->action(QStringLiteral("clearRecentDocuments"));
    if (!clear)
        clear = chain->addAction(QStringLiteral("clearRecentDocuments"), localized(QStringLiteral("_Menu_ClearRecent")));
    menu->removeAction(clear);
    const QList<QUrl> urls = controller ? controller->recentDocumentUrls() : QList<QUrl>();
    for (const QUrl& url : urls) {
        QAction* entry = menu->addAction(QFileInfo(url.toLocalFile()).fileName());
        entry->setToolTip(url.toLocalFile());
        QObject::connect(entry, &QAction::triggered, entry, [url] {
            DocumentController* shared = DocumentController::sharedDocumentController();
            if (!shared)
                return;
            shared->openDocumentWithContentsOfUrl(url, true, [](Document*, bool, const Error& error) {
                if (DocumentController* current = DocumentController::sharedDocumentController())
                    current->presentError(error);
            });
        });
    }
    if (!urls.isEmpty())
        menu->addSeparator();
    menu->addAction(clear);
    chain->validate(clear);
}
