// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class QColorDialog;

// A swatch button for a plain colour. Clicking it makes it the active well of the program's
// colour popover (installed by the controls kit), which then edits the well's colour live;
// clicking the active well again, activating another well or closing the popover
// deactivates it. Without a popover installed the shared, non-modal colour dialog stands in.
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

    // The popover that edits an active well: open shows it for the well, close takes it away
    // (called when the well stops being active, also after the popover closed itself).
    using PopoverFunction = std::function<void(ColorWell*)>;
    static void setPopover(PopoverFunction open, PopoverFunction close);
    static bool hasPopover();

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
