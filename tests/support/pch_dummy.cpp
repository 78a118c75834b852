// SPDX-License-Identifier: GPL-3.0-or-later
// Anchors the precompiled header that the test programs of one library reuse.
