// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BackgroundView.h"
#include "controls/BaseFloatingWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "platform/foundation/NotificationCenter.h"
#include "sheets/ConfigurableObjectsContainerPresetWindowControllerBottomBar.h"

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>

class QTimer;

// The window in which the user configures one configurable preset and makes a document of
// it. Made with the preset's class name; open() builds and shows the window and keeps the
// controller alive until the window closes. The preset, and its document until Create
// Document takes it, belong to the controller.
class ConfigurableObjectsContainerPresetWindowController : public QObject,
                                                           public ECBaseConfigurableObjectsContainerPresetDelegate {
    Q_OBJECT
public:
    static constexpr int DesignedWindowWidth = 880;
    static constexpr int DesignedWindowHeight = 620;
    static constexpr int MinimumWindowWidth = 480;
    static constexpr int MinimumWindowHeight = 400;
    static constexpr int BottomBarHeight = 52;
    // Resize events closer together than this count as one live resize.
    static constexpr int ZoomToFitDelay = 150;

    explicit ConfigurableObjectsContainerPresetWindowController(const QString& presetClassName,
                                                                QObject* parent = nullptr);
    ~ConfigurableObjectsContainerPresetWindowController() override;
    static ConfigurableObjectsContainerPresetWindowController* initWithPresetClass(const QString& presetClassName);

    QString presetClassName() const { return m_presetClassName; }
    // Nothing while open. A class that makes no preset opens nothing (logged) and releases
    // the controller.
    void open();
    bool isOpen() const { return m_isOpen; }

    QWidget* window() const { return m_window; }
    BackgroundView* backgroundView() const { return m_backgroundView; }
    QWidget* mainContentView() const { return m_mainContentView; }
    QWidget* canvasViewContainerView() const { return m_canvasViewContainerView; }
    ECDocumentCanvasView* canvasView() const { return m_canvasView; }
    ConfigurableObjectsContainerPresetWindowControllerBottomBar* bottomBar() const { return m_bottomBar; }
    ECBaseConfigurableObjectsContainerPreset* preset() const { return m_preset; }
    ECBaseConfigurableObjectsContainerPresetPointOfInterest lastClickedPointOfInterest() const
    {
        return m_lastClickedPointOfInterest;
    }
    QTimer* zoomToFitTimer() const { return m_zoomToFitTimer; }

    // A fresh preset of the class replaces the current one (and its document).
    void createPreset();

    Q_INVOKABLE void reset(QObject* sender = nullptr);
    Q_INVOKABLE void discard(QObject* sender = nullptr);
    Q_INVOKABLE void createDocument(QObject* sender = nullptr);
    // From the clipart picker: the piece's outline or its library name ("category/piece").
    Q_INVOKABLE void didSelectClipartPath(const QVariant& path);
    void appearanceChanged();

    // ECBaseConfigurableObjectsContainerPresetDelegate
    void configurableObjectsContainerPresetPointOfInterestHasBeenClicked(
        ECBaseConfigurableObjectsContainerPreset* preset,
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& point) override;
    void configurableObjectsContainerPresetRequestsClipart(ECBaseConfigurableObjectsContainerPreset* preset) override;

    // Tests watch what open() is asked for.
    using OpenObserver = std::function<void(ConfigurableObjectsContainerPresetWindowController*)>;
    static void setOpenObserver(OpenObserver observer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ConfigurableObjectsContainerPresetWindow;
    void windowDidLoad();
    void createViews();
    void layoutViews();
    void applyInitialWidth();
    void windowWillClose();
    void closeOwnWidgets();
    void teardown();

    QString m_presetClassName;
    QPointer<QWidget> m_window;
    QPointer<BackgroundView> m_backgroundView;
    QPointer<QWidget> m_mainContentView;
    QPointer<QWidget> m_canvasViewContainerView;
    QPointer<ECDocumentCanvasView> m_canvasView;
    QPointer<ConfigurableObjectsContainerPresetWindowControllerBottomBar> m_bottomBar;
    ECBaseConfigurableObjectsContainerPreset* m_preset = nullptr;
    ECBaseConfigurableObjectsContainerPresetPointOfInterest m_lastClickedPointOfInterest;
    QPointer<BaseFloatingWidget> m_pointOfInterestWidget;
    QPointer<BaseFloatingWidget> m_clipartWidget;
    QTimer* m_zoomToFitTimer = nullptr;
    NotificationCenter::Token m_tintObserver;
    bool m_isOpen = false;
    bool m_tornDown = false;
};
