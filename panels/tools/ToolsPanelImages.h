// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

// The images of the tools column and its menus, at twice their point size. Each add image is
// the icon of the very kind it adds ("AddStarMenu" is a star); "ObjectTemplates" and
// "StylePresets" are drawn here. All are black template masks: tint them for the look.
// Unknown names give a null image.
class ToolsPanelImages {
public:
    static constexpr int ImagePointSide = 20;
    static QImage imageNamed(const QString& name);
    // The object kind whose icon an image shows; empty for the drawn ones and unknown names.
    static QString objectKindForImageName(const QString& name);
    // The image tinted with the current look's label colour.
    static QImage tintedImageNamed(const QString& name);
};
