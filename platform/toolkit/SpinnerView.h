// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTimer;

// A small indeterminate progress indicator: spokes around a centre, the brightest one stepping
// round while animating. When stopped it shows the still spokes or nothing, as chosen.
class SpinnerView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool animating READ isAnimating NOTIFY animatingChanged)
    Q_PROPERTY(bool displayedWhenStopped READ isDisplayedWhenStopped WRITE setDisplayedWhenStopped)
public:
    static constexpr int kSpokeCount = 12;

    explicit SpinnerView(QWidget* parent = nullptr);

    bool isAnimating() const;
    bool isDisplayedWhenStopped() const { return m_displayedWhenStopped; }
    void setDisplayedWhenStopped(bool displayed);
    // Which spoke is brightest now (0 … kSpokeCount - 1).
    int step() const { return m_step; }

    QSize sizeHint() const override;

public slots:
    void startAnimation();
    void stopAnimation();

signals:
    void animatingChanged(bool animating);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void advance();

    QTimer* m_timer = nullptr;
    int m_step = 0;
    bool m_displayedWhenStopped = true;
};
