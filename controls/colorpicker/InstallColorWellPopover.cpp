// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every program that links the kits (an interface source of their library), so
// that the toolkit's colour wells open the colour popover from before main().
#include "controls/colorpicker/ColorWellPopover.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    ColorWellPopover::install();
    return true;
}();
} // namespace
