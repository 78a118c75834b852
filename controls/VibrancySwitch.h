// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The vibrancy switch of the vibrancy controls (off on creation): the flag is stored and
// answered. A control takes part in vibrancy only with the switch on and when its surroundings
// allow it. Each control declares the shouldConsiderVibrancy property itself.
class VibrancySwitch {
public:
    virtual ~VibrancySwitch() = default;

    bool shouldConsiderVibrancy() const { return m_shouldConsiderVibrancy; }
    void setShouldConsiderVibrancy(bool consider) { m_shouldConsiderVibrancy = consider; }
    bool allowsVibrancy() const { return m_shouldConsiderVibrancy && inheritedAllowsVibrancy(); }
    // What the surroundings allow; no Linux background is vibrant.
    virtual bool inheritedAllowsVibrancy() const { return false; }

private:
    bool m_shouldConsiderVibrancy = false;
};
