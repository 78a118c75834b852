// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every program that links the panels (an interface source of their library): the
// property editor's object picker asks for its panel by name, so the name is known before
// main(), also in tests without the application.
#include "panels/layers/SelectObjectWidgetLayersContentView.h"

namespace {
[[maybe_unused]] const bool registered = [] {
    SelectObjectWidgetLayersContentView::registerPanelClass();
    return true;
}();
} // namespace
