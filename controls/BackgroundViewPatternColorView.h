// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QBrush>
#include <QWidget>

// Fills itself with a pattern, then lays the opaque background colour at 0.9 over it, so the
// pattern shows only faintly.
class BackgroundViewPatternColorView : public QWidget {
    Q_OBJECT
public:
    explicit BackgroundViewPatternColorView(QWidget* parent = nullptr);
    ~BackgroundViewPatternColorView() override;

    QBrush patternColor() const { return m_patternColor; }
    void setPatternColor(const QBrush& pattern);
    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush m_patternColor;
};
