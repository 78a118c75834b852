// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QToolButton;

// A select-one row of labelled segments for a touch bar. A click selects its segment and
// then calls the action (a selector) on the target with the control as sender; setting the
// selection in code calls nothing.
class TouchBarSegmentedControl : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int selectedSegment READ selectedSegment WRITE setSelectedSegment NOTIFY selectedSegmentChanged)
public:
    explicit TouchBarSegmentedControl(const QStringList& labels, QWidget* parent = nullptr);

    QToolButton* buttonForSegment(int segment) const;
    // -1 when none is selected.
    int selectedSegment() const { return m_selected; }
    void setSelectedSegment(int segment);
    void setSelectedSegmentBezelColor(const QColor& color);

    void setTarget(QObject* target) { m_target = target; }
    void setAction(const QString& selector) { m_action = selector; }

signals:
    void selectedSegmentChanged(int segment);

private:
    void updateLook();

    QList<QToolButton*> m_buttons;
    int m_selected = -1;
    QColor m_selectedColor;
    QPointer<QObject> m_target;
    QString m_action;
};
