// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyTextField.h"

#include <QColor>
#include <QFont>
#include <QSize>

// The property editor's number and text field: a rounded background in the colour the
// appearance helper gives for the window's active state, and an optional unit suffix drawn
// inside the right edge, kept clear of typing and of the caret. Editors write a typed value
// once, when textCommitted() reports the edit ended.
class PropertyEditorViewTextField : public VibrancyTextField {
    Q_OBJECT

public:
    explicit PropertyEditorViewTextField(QWidget* parent = nullptr);

    QString abbreviatedUnit() const { return m_abbreviatedUnit; }
    void setAbbreviatedUnit(const QString& unit);
    // Whether the rounded field background is drawn (labels turn it off).
    void setBezeled(bool bezeled);

    static QFont fontForAbbreviatedUnit();
    // Zero without a suffix, else the suffix's size plus 4 points of width.
    QSize sizeOfAbbreviatedUnit() const;
    // The colour the background was last painted with.
    QColor currentBackgroundColor() const;

signals:
    // The user ended an edit that changed the text: Return, Enter or leaving the field.
    // Keystrokes before it write nothing, so a typed value is one change and one undo step.
    void textCommitted();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

private:
    void drawAbbreviatedUnitInRect(QPainter* painter, const QRect& rect) const;
    void updateMargins();

    QString m_abbreviatedUnit;
    bool m_bezeled = true;
};
