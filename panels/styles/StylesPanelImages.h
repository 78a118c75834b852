// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The images of the styles panel, drawn in code at twice the point size:
// "InspectorWarningSign" (coloured), "InspectorDeleteButton", "InspectorEnabledButton" and
// "InspectorDisabledButton" (black template masks). Unknown names give a null image.
class StylesPanelImages {
public:
    static QImage imageNamed(const QString& name);
};
