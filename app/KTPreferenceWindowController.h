// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMainWindow>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QToolBar>
#include <QVariantAnimation>

class KTBasePreferencePane;
class QAction;
class QActionGroup;
class QWidget;

// The one preference window: a toolbar with one item per pane; choosing an item swaps the
// pane's view in and resizes the window around it, keeping the top edge and the centre.
class KTPreferenceWindowController : public QObject {
    Q_OBJECT
public:
    static KTPreferenceWindowController* sharedPreferenceWindowController();
    KTPreferenceWindowController();
    ~KTPreferenceWindowController() override;

    // Makes a pane of the registered class, appends it and lets it write its defaults; an
    // unknown class is logged and skipped.
    KTBasePreferencePane* addPreferencePaneWithClass(const QString& className);
    QList<KTBasePreferencePane*> preferencePanes() const { return m_panes; }
    KTBasePreferencePane* paneForIdentifier(const QString& identifier) const;

    void showPreferenceWindowWithTitle(const QString& title);
    void showPaneWithIdentifier(const QString& identifier);
    void itemClicked(QAction* item);

    QMainWindow* preferenceWindow() const { return m_window; }
    QToolBar* toolbar() const { return m_toolbar; }
    QWidget* currentContentView() const { return m_currentContentView; }
    KTBasePreferencePane* currentPane() const { return m_currentPane; }
    // The window frame for showing content of the size, from the current frame.
    static QRect frameForContentSize(const QRect& currentFrame, const QSize& currentContentSize,
                                     const QSize& newContentSize);

private:
    void makeWindow(const QString& title);
    QSize contentSizeOfPane(KTBasePreferencePane* pane) const;

    QList<KTBasePreferencePane*> m_panes;
    QPointer<QMainWindow> m_window;
    QPointer<QToolBar> m_toolbar;
    QActionGroup* m_actions = nullptr;
    QWidget* m_host = nullptr;
    QPointer<QWidget> m_currentContentView;
    KTBasePreferencePane* m_currentPane = nullptr;
    QPointer<QVariantAnimation> m_animation;
};
