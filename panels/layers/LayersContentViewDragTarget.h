// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QSet>

#include <functional>

class QObject;

// One row as the drop-target computation sees it: a plain table, so that the computation
// runs without widgets.
struct LayersDragRow {
    enum Kind { Other, Object, Group, ObjectsContainer };
    QRect frame; // frame from the last alignment
    QRect frameWithSubRows; // the same, united with all sub rows
    qint64 level = 0;
    int superRow = -1; // index into the table; -1 at level 0
    Kind kind = Other;
    QObject* object = nullptr; // the represented object
    QObject* modelParent = nullptr; // enclosing group, else objects container
    qint64 modelIndex = -1; // index among the model parent's children
    qint64 childCount = 0; // model children of a group or objects container
};

// Where a drop lands. The destination is a parent (objects container or group) and a gap
// in its children in model order before anything is removed: 0 is behind every child,
// the child count in front of all of them.
struct LayersDragTarget {
    bool valid = false;
    QObject* container = nullptr;
    qint64 gap = -1;
    int targetRow = -1; // the row the marker is drawn at
    int mode = 0; // 0 above the target row, 1 below it, 2 into it
    qint64 level = 0; // level whose inset the marker takes
};

struct LayersDragTargetQuery {
    QList<LayersDragRow> rows; // display order
    int draggingRow = -1;
    QSet<int> furtherRows;
    int probeY = 0;
    bool focusMode = false;
    QObject* lastObjectsContainer = nullptr; // where drops below the very last row go
    // Whether everything that moves may join this group; null admits everything.
    std::function<bool(QObject* group)> groupAdmits;
};

LayersDragTarget layersDragTarget(const LayersDragTargetQuery& query);
