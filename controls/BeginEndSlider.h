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

    QObject* beginTarget() const { return m_beginTarget; }
    void setBeginTarget(QObject* target) { m_beginTarget = target; }
    QString beginAction() const { return m_beginAction; }
    void setBeginAction(const QString& action) { m_beginAction = action; }
    QObject* endTarget() const { return m_endTarget; }
    void setEndTarget(QObject* target) { m_endTarget = target; }
    QString endAction() const { return m_endAction; }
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
