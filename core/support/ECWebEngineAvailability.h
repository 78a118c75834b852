// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QString;

// Whether the web engine (the web views module) may be started in this process. Where it may
// not, starting it would take the whole program down, so callers show their fallback instead.
namespace ECWebEngineAvailability {
// Answers false with the reason (for the log) when the engine must not start.
bool canStart(QString* reason = nullptr);
}
