// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMouseEvent;

// One category button of the add-filters strip: an icon above a small title. It sends its
// action (a selector name) to its target with itself as the argument, on press or on
// release, and only for a point inside the button.
class StylesContentViewAddFiltersViewButton : public QWidget {
    Q_OBJECT
public:
    StylesContentViewAddFiltersViewButton(const QRect& frame, QObject* target, const QString& action,
                                          const QImage& icon, const QString& title, QWidget* parent = nullptr);

    QObject* target() const { return m_target; }
    QString action() const { return m_action; }
    QImage icon() const { return m_icon; }
    QString title() const { return m_title; }
    void setFiresActionOnDown(bool flag) { m_firesActionOnDown = flag; }
    // The category number.
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag) { m_tag = tag; }
    bool mouseIsDown() const { return m_mouseIsDown; }

    // Sends the action when the event's point lies inside the button.
    void fireActionWithEvent(QMouseEvent* event);

    // The icon's opacity for a window state, the pressed state and the look.
    static double iconOpacity(bool activeWindow, bool pressed, int generalTint);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPointer<QObject> m_target;
    QString m_action;
    QImage m_icon;
    QString m_title;
    bool m_firesActionOnDown = false;
    qint64 m_tag = 0;
    bool m_mouseIsDown = false;
};
