// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ImagePopUpButton;
class QMenu;

// Supplies the menu an ImagePopUpButton pops up.
class ImagePopUpButtonProtocol {
public:
    virtual ~ImagePopUpButtonProtocol() = default;
    virtual QMenu* menuForImagePopUpButton(ImagePopUpButton* button) = 0;
};
