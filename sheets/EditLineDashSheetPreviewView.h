// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECLineDashDescriptor.h"

#include <QWidget>

#include <optional>

// A thick black line across a checkerboard, dashed with the pattern being edited (solid
// without one).
class EditLineDashSheetPreviewView : public QWidget {
    Q_OBJECT
public:
    static constexpr double LineWidth = 10.0;

    explicit EditLineDashSheetPreviewView(QWidget* parent = nullptr);

    const std::optional<ECLineDashDescriptor>& lineDashDescriptor() const { return m_lineDashDescriptor; }
    void setLineDashDescriptor(const std::optional<ECLineDashDescriptor>& descriptor);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<ECLineDashDescriptor> m_lineDashDescriptor;
};
