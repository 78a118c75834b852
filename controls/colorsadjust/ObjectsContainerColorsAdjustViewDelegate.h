// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ObjectsContainerColorsAdjustView;

// The host of a colours adjust view re-lays itself out when the swatches change.
class ObjectsContainerColorsAdjustViewDelegate {
public:
    virtual ~ObjectsContainerColorsAdjustViewDelegate() = default;
    virtual void objectsContainerColorsAdjustViewDidRebuild(ObjectsContainerColorsAdjustView* view) = 0;
};
