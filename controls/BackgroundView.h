// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QBrush>
#include <QPointer>
#include <QWidget>

class BackgroundViewColorView;
class BackgroundViewContentView;
class BackgroundViewPatternColorView;
class BackgroundViewWindowObserver;
class VisualEffectView;

// Paints one of twelve backgrounds behind its content. Callers add their widgets with
// addSubview(), which puts them into the permanent content view (viewForSubViews()) that
// sits on the one background child the mode needs: a colour view, a pattern view or a
// material view.
//
// Modes: 0 none, 1 white, 2 checkerboard, 3 opaque background, 4 control background,
// 5 alternate control background, 6 translucent opaque background, 7-11 materials
// (sidebar, light, medium light, dark, ultra dark). Other numbers paint like 0.
class BackgroundView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int backgroundMode READ backgroundMode WRITE setBackgroundMode)
public:
    explicit BackgroundView(QWidget* parent = nullptr);
    ~BackgroundView() override;

    int backgroundMode() const { return m_backgroundMode; }
    void setBackgroundMode(int mode);

    QWidget* viewForSubViews() const;
    // Into the content view, except while a mode change rebuilds the view's children.
    void addSubview(QWidget* view);

    // The colour of the current mode, computed afresh: Qt::NoBrush for the modes without
    // one (0, 7-11 and unknown numbers), a texture brush for the checkerboard.
    QBrush principalBackgroundColor() const;
    static QBrush principalBackgroundColorForMode(int mode, bool windowIsActive);
    // The material painted for a mode (0 when the mode has none).
    static int materialForMode(int mode);
    static QBrush checkerboardPattern();

    // Hands the current colour to the background child; subclasses extend it.
    virtual void principalBackgroundColorDidChange();

    BackgroundViewColorView* colorView() const;
    BackgroundViewPatternColorView* patternColorView() const;
    VisualEffectView* visualEffectView() const;
    // Whichever of the three exists.
    QWidget* backgroundChild() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void appearanceDidChange();
    void internalWindowDidChangeMain();
    void placeContent(QWidget* background);

    int m_backgroundMode = 0;
    QPointer<VisualEffectView> m_visualEffectView;
    QPointer<BackgroundViewColorView> m_colorView;
    QPointer<BackgroundViewPatternColorView> m_patternColorView;
    BackgroundViewContentView* m_contentView = nullptr;
    bool m_shouldRedirectAddSubView = true;
    NotificationCenter::Token m_tintObservation;
};
