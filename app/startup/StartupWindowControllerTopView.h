// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QList>
#include <QWidget>

class QLabel;
class QParallelAnimationGroup;
class QSequentialAnimationGroup;
class QVariantAnimation;

// The title band: a warm gradient, a background picture and the letters of the name and
// major version, which fly in when the window comes up.
class StartupWindowControllerTopView : public QWidget {
    Q_OBJECT
public:
    explicit StartupWindowControllerTopView(QWidget* parent = nullptr);

    void animate();
    void layoutLayers();
    void appearanceChanged();

    // The band's two colours (top, bottom) for an active state and a tint.
    static QPair<QColor, QColor> bandColors(bool active, int generalTint);
    // The title artwork at double resolution: the background and the eight letters.
    static QImage backgroundImage();
    static QList<QImage> letterImages();

    QList<QRectF> letterFrames() const { return m_letterFrames; }
    QParallelAnimationGroup* animationGroup() const { return m_group; }
    // Each layer's animation sequence: a pause, then the motion; the background is first.
    QList<QSequentialAnimationGroup*> layerAnimations() const { return m_sequences; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    QImage m_background;
    QList<QImage> m_letters;
    QList<QRectF> m_letterFrames;
    QRectF m_backgroundFrame;
    QLabel* m_versionLabel = nullptr;
    QParallelAnimationGroup* m_group = nullptr;
    QList<QSequentialAnimationGroup*> m_sequences;
    QList<QVariantAnimation*> m_motions; // background, letters…, label
    double m_backgroundOpacity = 0.6;
    QList<double> m_letterProgress;
};

// The half-transparent strip that holds the window's buttons.
class StartupWindowControllerBottomView : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
