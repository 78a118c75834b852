// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

#include <QGraphicsOpacityEffect>
class QVariantAnimation;
#include <QWidget>

// A widget's alpha value: an opacity effect on the widget, with a signal when the value
// changes, so that others can follow a view that fades itself. One helper per widget,
// made on first use and owned by the widget.
class OpacityHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(qreal alphaValue READ alphaValue WRITE setAlphaValue NOTIFY alphaValueChanged)
public:
    // The widget's helper, made when missing (nullptr for nullptr).
    static OpacityHelper* forWidget(QWidget* widget);
    // The helper when one exists.
    static OpacityHelper* existingForWidget(const QWidget* widget);
    // 1.0 for a widget that never had its alpha set.
    static qreal alphaValue(const QWidget* widget);
    static void setAlphaValue(QWidget* widget, qreal alpha);
    // Animates to alpha over durationMs; at once when the duration is 0 or animations are off.
    static void animateAlphaValue(QWidget* widget, qreal alpha, int durationMs = 250);

    // Interface animations (the application follows its preference; tests turn them off).
    static bool animationsEnabled();
    static void setAnimationsEnabled(bool enabled);

    QWidget* widget() const { return m_widget; }
    qreal alphaValue() const { return m_alpha; }
    // Stops a running animation and sets the value.
    void setAlphaValue(qreal alpha);
    void animateTo(qreal alpha, int durationMs);
    bool isAnimating() const;

signals:
    void alphaValueChanged(qreal alpha);

private:
    explicit OpacityHelper(QWidget* widget);
    void apply(qreal alpha);

    QPointer<QWidget> m_widget;
    QPointer<QGraphicsOpacityEffect> m_effect;
    QVariantAnimation* m_animation = nullptr;
    qreal m_alpha = 1.0;
};
