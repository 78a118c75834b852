// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECColorHandle;

// Told when the colour of a handle changes (re-pointed or edited).
class ECColorHandleDelegate {
public:
    virtual ~ECColorHandleDelegate() = default;
    virtual void colorInColorHandleDidChange(ECColorHandle* handle) = 0;
};
