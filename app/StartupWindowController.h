// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QThreadPool;
class QTimer;
class BackgroundView;
class StartupWindowControllerSectionsContainerView;
class StartupWindowController;
class StartupWindowControllerTopView;
class TouchBar;

// The home window. It places its sheets itself and can be moved by dragging its background.
class StartupWindow : public QWidget {
    Q_OBJECT
    // How the command strip finds the window's bar.
    Q_PROPERTY(QObject* touchBar READ touchBarObject)
public:
    explicit StartupWindow(StartupWindowController* controller = nullptr, QWidget* parent = nullptr);
    ~StartupWindow() override;

    QObject* touchBarObject() const;

    // Asked by sheets before they show; also applied to the window's own child dialogs.
    Q_INVOKABLE void positionSheet(QObject* sheet);
    void appearanceChanged();

signals:
    void windowWillClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    NotificationCenter::Token m_tintToken;
    QPointer<StartupWindowController> m_controller;
    // A press on the background: where it began and where the window was then.
    bool m_backgroundPressed = false;
    bool m_movingByBackground = false;
    QPoint m_pressGlobalPosition;
    QPoint m_positionAtPress;
};

// Owns the startup window for the whole run: shown when no document is open.
class StartupWindowController : public QObject {
    Q_OBJECT
public:
    static StartupWindowController* sharedStartupWindowController();
    ~StartupWindowController() override;

    // Answers whether a window now shows.
    bool show();
    void hide();
    bool isShown() const;
    QWidget* window() const;

    StartupWindowControllerSectionsContainerView* sectionsContainerView() const { return m_sectionsContainerView; }
    StartupWindowControllerTopView* topView() const { return m_topView; }
    QPushButton* subscribeToNewsletterButton() const { return m_subscribeButton; }
    QPushButton* userGuideButton() const { return m_userGuideButton; }
    QTimer* refreshRecentDocumentsSectionTimer() const { return m_refreshTimer; }
    TouchBar* touchBar();
    QThreadPool* thumbnailThreadPool() const { return m_pool; }

    // Drops the renders not yet started and waits for the running ones (at exit, before the
    // temporary folder goes). Harmless when the controller was never made.
    static void stopThumbnailRendering();

    // Tests replace how the application ends.
    void setTerminateHandler(std::function<void()> handler) { m_terminateHandler = std::move(handler); }

    // The newsletter reminder.
    void hideNewsletterButtonIfNecessary();
    void showNewsletterHint();
    void delayedShowNewsletterHint();

    // Interface builder hooks.
    void setOutlets(StartupWindow* window, BackgroundView* background, QWidget* topContainer,
                    StartupWindowControllerSectionsContainerView* sections, QPushButton* userGuide,
                    QPushButton* subscribe);

public slots:
    void newDocument();
    void open();
    void vectorize();
    void openUserGuide();
    void showNewsletterSheet();
    void quit();

private:
    void cancelThumbnailRenders();
    StartupWindowController();
    bool loadWindow();
    void windowWillClose();
    void terminate();

    QPointer<StartupWindow> m_window;
    BackgroundView* m_backgroundView = nullptr;
    QWidget* m_topViewContainer = nullptr;
    StartupWindowControllerTopView* m_topView = nullptr;
    StartupWindowControllerSectionsContainerView* m_sectionsContainerView = nullptr;
    QPushButton* m_userGuideButton = nullptr;
    QPushButton* m_subscribeButton = nullptr;
    QTimer* m_refreshTimer = nullptr;
    TouchBar* m_touchBar = nullptr;
    QThreadPool* m_pool = nullptr;
    bool m_hiding = false;
    // Where the window was when it last closed: it comes back there.
    std::optional<QRect> m_lastFrame;
    std::function<void()> m_terminateHandler;
};
