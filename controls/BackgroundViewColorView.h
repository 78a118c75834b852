// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// Fills itself with one plain colour (nothing for an invalid colour).
class BackgroundViewColorView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundViewColorView(QWidget* parent = nullptr);
    ~BackgroundViewColorView() override;

    QColor backgroundColor() const { return m_backgroundColor; }
    // Stores and repaints only when the colour differs.
    void setBackgroundColor(const QColor& color);
    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_backgroundColor;
};
