// SPDX-License-Identifier: GPL-3.0-or-later
// Built into every program that links the application (an interface source of its library),
// so that its answers to the kits' interfaces are in place before main(), also in programs
// that make no application object, such as the tests.
#include "app/AppFeatureServices.h"

namespace {
[[maybe_unused]] const bool installed = [] {
    AppFeatureServices::install();
    return true;
}();
} // namespace
