// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every program that links the sheets (an interface source of their library), so
// that panels can open them from before main(), also in tests without the application.
#include "sheets/FeatureSheetPresenter.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    FeatureSheetPresenter::install();
    return true;
}();
} // namespace
