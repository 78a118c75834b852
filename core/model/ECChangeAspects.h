// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFlags>

// What a change touched, so that views redo only what it affects: a rename retitles a row,
// a colour redraws a preview, only a structural change rebuilds lists.
enum class ECChangeAspect {
    Geometry = 0x1, // outline, frame, position, rotation, mirroring
    Appearance = 0x2, // filters, colours, opacity, blending
    Structure = 0x4, // members added, removed or reordered
    Identity = 0x8, // name, label, lock, visibility
};
Q_DECLARE_FLAGS(ECChangeAspects, ECChangeAspect)
Q_DECLARE_OPERATORS_FOR_FLAGS(ECChangeAspects)

// A change whose aspects nobody declared: treated as touching everything.
inline constexpr ECChangeAspects ECAllChangeAspects { ECChangeAspect::Geometry | ECChangeAspect::Appearance
                                                      | ECChangeAspect::Structure | ECChangeAspect::Identity };
