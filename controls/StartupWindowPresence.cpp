// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/StartupWindowPresence.h"

namespace {
// Returned by reference so that setShared can write the pointer shared reads; as a function-local
// static it is ready even during static initialisation elsewhere.
StartupWindowPresence*& installed()
{
    static StartupWindowPresence* presence = nullptr;
    return presence;
}
} // namespace

StartupWindowPresence& StartupWindowPresence::shared()
{
    static StartupWindowPresence standIn;
    StartupWindowPresence* presence = installed();
    return presence ? *presence : standIn;
}

void StartupWindowPresence::setShared(StartupWindowPresence* presence) { installed() = presence; }
