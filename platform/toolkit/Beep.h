// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The desktop's warning sound, for refused input.
void beep();
