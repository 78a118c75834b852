// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainterPath>

// One painted layer of an object's representation, in container coordinates.
struct ECCompositorPlane {
    enum TypeFlag {
        TypeFill = 1, // the body (fills or the kind's own drawing)
        TypeStroke = 2, // a stroke around the outline
        TypeEffect = 4, // painted by an effect filter before or after the body
        TypeCombine = 8, // the boolean outline of a combining group; members are sub-planes
    };
    int typeFlags = TypeFill;
    QPainterPath path;
    bool visible = true;
    bool fullyOpaque = true;
    bool usedInCurrentRenderingPass = false;
    // A member plane of a combining group: the group's combine plane already covers it.
    bool insideCombinePlane = false;
    QList<ECCompositorPlane> subPlanes;
};
