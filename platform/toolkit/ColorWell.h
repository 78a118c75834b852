// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

class QColorDialog;

// A swatch button for a plain colour. Clicking it makes it the active well of the one
// shared, non-modal colour dialog, which then edits the well's colour live; clicking the
// active well again, activating another well or closing the dialog deactivates it.
class ColorWell : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
public:
    explicit ColorWell(QWidget* parent = nullptr);
    ~ColorWell() override;

    QColor color() const { return m_color; }
    void setColor(const QColor& color);

    bool isActive() const { return activeWell() == this; }
    // Shows the shared dialog with this well's colour.
    void activate();
    void deactivate();

    static QColorDialog* sharedColorDialog();
    static ColorWell* activeWell();

    QSize sizeHint() const override;

signals:
    // Every change of the colour, from the dialog or from code.
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void wasClicked();

    QColor m_color = Qt::white;
};
