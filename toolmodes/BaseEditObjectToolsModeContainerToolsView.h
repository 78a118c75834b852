// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "panelkit/BaseContainerContentView.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

class BaseEditObjectToolsModeContainerContentView;
class QTimer;

// One tool of the tools bar: its icon with its title below. The button of the canvas's
// current tool is on and pulses while it is.
class BaseEditObjectToolsModeContainerToolsViewButton : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int buttonHeight = 46;
    static constexpr int titleHeight = 14;
    static constexpr int redrawInterval = 50; // ms

    explicit BaseEditObjectToolsModeContainerToolsViewButton(QWidget* parent = nullptr);

    ECDocumentCanvasViewSingleObjectTool* tool() const { return m_tool.data(); }
    void setTool(ECDocumentCanvasViewSingleObjectTool* tool);

    bool isOn() const { return m_on; }
    void setOn(bool on);
    // Seconds the pulse has run, kept across off and on.
    double elapsedTime() const { return m_elapsedTime; }
    bool mouseIsInside() const { return m_mouseIsInside; }
    QTimer* redrawTimer() const { return m_redrawTimer; }
    // The icon's opacity now: pulsing when on, else by hover.
    double currentOpacity() const;

    // Width max(title width, 32) + 8 for a title width, in points.
    static int widthForTitleWidth(int titleWidth);
    static QFont titleFont();
    void sizeToFit();

    // The pointer may have moved while the bar was rebuilt.
    void updateTrackingAreas();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void startTimer();
    void stopTimer();
    void redrawTimerFired();

    QPointer<ECDocumentCanvasViewSingleObjectTool> m_tool;
    QTimer* m_redrawTimer = nullptr;
    QElapsedTimer m_lastFire;
    double m_elapsedTime = 0.0;
    bool m_on = false;
    bool m_mouseIsInside = false;
};

// The tools of the current mode as a flow of buttons; mirrors the canvas's current tool and
// makes a clicked tool current on the canvas.
class BaseEditObjectToolsModeContainerToolsView : public QWidget {
    Q_OBJECT
public:
    static constexpr int contentInset = 12;
    static constexpr int rowSpacing = 8;

    BaseEditObjectToolsModeContainerToolsView(const QRect& frame,
                                              BaseEditObjectToolsModeContainerContentView* contentView,
                                              QWidget* parent = nullptr);
    ~BaseEditObjectToolsModeContainerToolsView() override;

    void teardown();
    void rebuild();
    BaseEditObjectToolsModeContainerToolsViewButton* findButtonForTool(
        ECDocumentCanvasViewSingleObjectTool* tool) const;
    void alignViews();
    int requiredHeightForWidth(int width) const;
    // Flow layout of buttons of the given widths in a bar of the given width: the frames
    // and, through height, the bar's required height.
    static QList<QRect> frameLayout(const QList<QSize>& buttonSizes, int width, int* height = nullptr);
    void setSelectedTool(ECDocumentCanvasViewSingleObjectTool* tool);
    ECDocumentCanvasViewSingleObjectTool* selectedTool() const;
    QList<BaseEditObjectToolsModeContainerToolsViewButton*> toolButtons() const { return m_toolButtons; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void toolButtonClicked(BaseEditObjectToolsModeContainerToolsViewButton* button);

    // The owning panel (a BaseEditObjectToolsModeContainerContentView).
    QPointer<BaseContainerContentView> m_contentView;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QList<BaseEditObjectToolsModeContainerToolsViewButton*> m_toolButtons;
    KeyValueObservation m_currentToolObservation;
};
