// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECTextContainer;
class QObject;

// Told by the font panel which filter preset styles its previews; nullptr for none.
class ECTextContainerDelegate {
public:
    virtual ~ECTextContainerDelegate() = default;
    virtual QObject* presetToUseWhenSelectingFontsForTextContainer(ECTextContainer* container) = 0;
};
