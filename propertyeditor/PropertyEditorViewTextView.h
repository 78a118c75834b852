// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyTextView.h"

#include <QColor>

// The multi-line text area of the property editor: plain text on the rounded text-field
// background of the window's active state, repainted when the window's state changes.
class PropertyEditorViewTextView : public VibrancyTextView {
    Q_OBJECT

public:
    explicit PropertyEditorViewTextView(QWidget* parent = nullptr);

    // The colour the background is painted with in the window's current state.
    QColor currentBackgroundColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
};
