// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The images of the styles panel, drawn in code at twice the point size:
// "InspectorWarningSign" (coloured), "InspectorDeleteButton", "InspectorEnabledButton" and
// "InspectorDisabledButton" (black template masks). Unknown names give a null image.
class StylesPanelImages {
public:
    // Set on images drawn in their own colours; the others are masks to tint.
    static inline const QString ColoredImageTextKey = QStringLiteral("ColoredImage");
    static bool isTemplateImage(const QImage& image) { return image.text(ColoredImageTextKey).isEmpty(); }
    static QImage imageNamed(const QString& name);
};
