// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QSlider>

// A slider that reports the start and the end of a drag: the begin action before the
// values of the drag, the end action after them (both called with the slider).
class BeginEndSlider : public QSlider {
    Q_OBJECT
public:
    explicit BeginEndSlider(QWidget* parent = nullptr);

    void setBeginTarget(QObject* target) { m_beginTarget = target; }
    void setBeginAction(const QString& action) { m_beginAction = action; }
    void setEndTarget(QObject* target) { m_endTarget = target; }
    void setEndAction(const QString& action) { m_endAction = action; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointer<QObject> m_beginTarget;
    QString m_beginAction;
    QPointer<QObject> m_endTarget;
    QString m_endAction;
    bool m_tracking = false;
};
