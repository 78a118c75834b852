// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QColor>
#include <QFont>
#include <QWidget>

// The document's title in the middle of the toolbar, with " (Edited)" after it while the
// document has unsaved changes; both lighter while the window is inactive.
class MainWindowTitleToolbarView : public QWidget {
    Q_OBJECT
public:
    explicit MainWindowTitleToolbarView(QWidget* parent = nullptr);
    ~MainWindowTitleToolbarView() override;

    QString title() const { return m_title; }
    bool documentIsDirty() const { return m_documentIsDirty; }
    bool windowIsActive() const { return m_windowIsActive; }
    // Each repaints only on a change.
    void setTitle(const QString& title);
    void setDocumentIsDirty(bool dirty);
    void setWindowIsActive(bool active);

    // One run of text in one alpha.
    struct Run {
        QString text;
        double alpha = 1.0;
        bool operator==(const Run& other) const { return text == other.text && qFuzzyCompare(alpha, other.alpha); }
    };
    // What is painted for a state, in order.
    static QList<Run> runsForState(const QString& title, bool dirty, bool active);
    static QFont titleFont();
    // How many times the view was repainted (tests follow needless repaints).
    int paintCount() const { return m_paintCount; }

    QSize sizeHint() const override { return QSize(300, 32); }
    QSize minimumSizeHint() const override { return QSize(40, 32); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_title;
    bool m_documentIsDirty = false;
    bool m_windowIsActive = true;
    int m_paintCount = 0;
    NotificationCenter::Token m_tintObservation;
};
