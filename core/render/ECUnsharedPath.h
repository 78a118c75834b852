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
    copy.reserve(path.elementCount()); // no room to grow: recordings keep their copies
    copy.addPath(path);
    return copy;
}

// Large paths (a long text's letters) are not copied per read: copying them costs more than
// the drawing. Once prepared, they are only read, and may be shared by threads at once.
constexpr int ecSharedPathElements = 1024;

// Fills in what Qt works out lazily for drawing a path of at least ecSharedPathElements
// (its bounds, its drawing form), so that afterwards it is only read. Call it on the path's
// own thread, before the path is shared.
void ecPrepareForSharedReading(const QPainterPath& path);

// What a reader of a prepared path draws with: the path itself when it is large, else a copy
// of its own.
inline QPainterPath ecReadableCopy(const QPainterPath& prepared)
{
    return prepared.elementCount() >= ecSharedPathElements ? prepared : ecUnsharedCopy(prepared);
}
