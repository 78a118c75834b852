// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPainterPath>

// A copy of the path that shares no data with it. Paint engines write lazily built caches
// into a path's shared data without locking, so a path drawn on several threads at once
// must be a copy of its own on each.
inline QPainterPath ecUnsharedCopy(const QPainterPath& path)
{
    QPainterPath copy;
    copy.setFillRule(path.fillRule());
    copy.addPath(path);
    return copy;
}
