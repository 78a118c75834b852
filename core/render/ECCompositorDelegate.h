// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECCompositor;

// Told when a compositor has rebuilt its representations (e.g. to redraw a view).
class ECCompositorDelegate {
public:
    virtual ~ECCompositorDelegate() = default;
    virtual void compositorDidRebuildObjectRepresentations(ECCompositor* compositor) { (void)compositor; }
};
