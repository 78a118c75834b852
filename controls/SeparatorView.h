// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

// A filled separator in the look's separator colour for the window's state.
class SeparatorView : public QWidget {
    Q_OBJECT
public:
    explicit SeparatorView(QWidget* parent = nullptr);
    ~SeparatorView() override;

    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QMetaObject::Connection> m_connections;
};
