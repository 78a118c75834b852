// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

// A centred, wrapped message where a list or a panel has nothing to show.
class PlaceholderView : public QWidget {
    Q_OBJECT
public:
    static constexpr int FadeInDurationMs = 2500;

    PlaceholderView(const QRect& frame, const QString& message, QWidget* parent = nullptr);

    QString message() const { return m_message; }
    // Repaints only when the text differs.
    void setMessage(const QString& message);
    QColor backgroundColor() const { return m_backgroundColor; }
    // An invalid colour means none; repaints only when the colour differs.
    void setBackgroundColor(const QColor& color);

    static QFont font();
    int requiredHeightForWidth(int width) const;
    void centerInBounds(const QRect& bounds);
    void centerInCurrentSuperview();
    void removePlaceholderFromSuperview();

    // A new placeholder in view, fading in from transparent over 2.5 s; the caller places it.
    static PlaceholderView* displayPlaceholderInViewSuperview(QWidget* view, const QString& withMessage);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
    QColor m_backgroundColor;
};
