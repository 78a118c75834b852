// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Registers the tool-mode panels built so far with the panel registry (idempotent); the
// inspector picks them by mode number.
void registerToolModePanelClasses();
