// SPDX-License-Identifier: GPL-3.0-or-later
#include "panels/layers/LayersContentViewDragTarget.h"

namespace {

bool spans(const QRect& frame, int y) { return frame.height() > 0 && y >= frame.y() && y < frame.y() + frame.height(); }

bool isCollection(const LayersDragRow& row)
{
    return row.kind == LayersDragRow::Group || row.kind == LayersDragRow::ObjectsContainer;
}

LayersDragTarget invalid() { return {}; }

// The rows shown under a super row, in display order (level 0 when super is -1).
QList<int> directSubRows(const QList<LayersDragRow>& rows, int super)
{
    QList<int> result;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).superRow == super && (super >= 0 || rows.at(i).level == 0))
            result.append(i);
    return result;
}

bool isBelow(const QList<LayersDragRow>& rows, int row, int ancestor)
{
    for (int r = rows.at(row).superRow, guard = 0; r >= 0 && guard <= rows.size(); r = rows.at(r).superRow, ++guard)
        if (r == ancestor)
            return true;
    return false;
}

} // namespace

LayersDragTarget layersDragTarget(const LayersDragTargetQuery& q)
{
    const QList<LayersDragRow>& rows = q.rows;
    if (q.draggingRow < 0 || q.draggingRow >= rows.size())
        return invalid();
    const LayersDragRow& dragging = rows.at(q.draggingRow);
    const bool containerDrag = dragging.kind == LayersDragRow::ObjectsContainer;
    const int probe = q.probeY;

    int hit = -1;
    for (int i = 0; i < rows.size() && hit < 0; ++i) {
        const LayersDragRow& row = rows.at(i);
        if (containerDrag ? (row.level == 0 && spans(row.frameWithSubRows, probe)) : spans(row.frame, probe))
            hit = i;
    }
    if (hit >= 0 && (hit == q.draggingRow || q.furtherRows.contains(hit)))
        return invalid();

    LayersDragTarget target;
    int besideRow = -1; // the sibling the gap was taken from (focus mode resolves by it)
    if (!containerDrag) {
        if (hit < 0) {
            // Only a drop below the very last row is meaningful: into the last objects
            // container, behind everything.
            if (q.focusMode || rows.isEmpty() || !q.lastObjectsContainer)
                return invalid();
            const QRect last = rows.last().frame;
            if (probe < last.y() + last.height())
                return invalid();
            target.valid = true;
            target.container = q.lastObjectsContainer;
            target.gap = 0;
            target.targetRow = int(rows.size()) - 1;
            target.mode = 1;
            target.level = 1;
            return target;
        }
        const LayersDragRow& t = rows.at(hit);
        const double f = double(probe - t.frame.y()) / double(t.frame.height());
        // Lower half of a group or container, or any level-0 collection: into it, in front.
        if (isCollection(t) && (f > 0.5 || t.level == 0)) {
            target.container = t.object;
            target.gap = t.childCount;
            target.targetRow = hit;
            target.mode = 2;
            target.level = t.level;
        }
    }

    if (target.targetRow < 0) {
        const int super = hit >= 0 ? rows.at(hit).superRow : -1;
        target.container = super >= 0 ? rows.at(super).object : nullptr;
        const QList<int> siblings = directSubRows(rows, super);
        const bool modelOrder = super < 0 && (containerDrag || !q.focusMode);
        int found = -1;
        for (int s : siblings) {
            const QRect fr = rows.at(s).frame;
            if (fr.y() + fr.height() / 2.0 > probe) {
                found = s;
                break;
            }
        }
        if (found >= 0) {
            target.targetRow = found;
            target.mode = 0;
            target.level = rows.at(found).level;
            // Above a row: in front of it, or before it where rows run in model order.
            target.gap = modelOrder ? rows.at(found).modelIndex : rows.at(found).modelIndex + 1;
            besideRow = found;
        } else {
            QList<int> others = siblings;
            others.removeAll(q.draggingRow);
            if (!others.isEmpty()) {
                const int last = others.last();
                target.targetRow = last;
                target.mode = 1;
                target.level = rows.at(last).level;
                target.gap = modelOrder ? qint64(siblings.size()) : 0;
                besideRow = last;
                // Under the whole block of an expanded row.
                for (int i = int(rows.size()) - 1; i > last; --i)
                    if (i != q.draggingRow && isBelow(rows, i, last)) {
                        target.targetRow = i;
                        break;
                    }
            } else if (hit >= 0) {
                target.targetRow = hit;
                target.mode = 0;
                target.level = rows.at(hit).level;
                target.gap = 0;
                besideRow = hit;
            } else {
                return invalid();
            }
        }
    }

    if (!containerDrag && !target.container) {
        if (!q.focusMode)
            return invalid(); // object rows always sit in a container outside focus mode
        // Focus mode: beside the object the marker shows, in its own parent.
        const LayersDragRow& beside = rows.at(besideRow);
        if (beside.object && beside.object != dragging.object && beside.modelParent
            && beside.kind != LayersDragRow::ObjectsContainer && beside.kind != LayersDragRow::Other) {
            target.container = beside.modelParent;
            target.gap = beside.modelIndex + (target.mode == 0 ? 1 : 0);
        }
    }
    if (containerDrag)
        target.container = nullptr;

    // Admission: a group takes the drop only when everything that moves may join it.
    if (!containerDrag && target.container && q.groupAdmits && !q.groupAdmits(target.container))
        return invalid();
    target.valid = true;
    return target;
}
