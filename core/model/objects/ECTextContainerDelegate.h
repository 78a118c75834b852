// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

class ECFilterPreset;
class ECTextContainer;
using ECFilterPresetRef = std::shared_ptr<const ECFilterPreset>;

// Told by the font panel which filter preset styles its previews; nullptr for none.
class ECTextContainerDelegate {
public:
    virtual ~ECTextContainerDelegate() = default;
    virtual ECFilterPresetRef presetToUseWhenSelectingFontsForTextContainer(ECTextContainer* container) = 0;
};
