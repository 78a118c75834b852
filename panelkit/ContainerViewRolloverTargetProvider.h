// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class BaseContainerContentView;
class ContainerView;
class ContainerViewRolloverTargetView;

// Offered by a window whose containers may be too small for a roll-over panel: the window
// places a target in its own content where the panel fits. Containers find it on the window
// they observe.
class ContainerViewRolloverTargetProvider {
public:
    virtual ~ContainerViewRolloverTargetProvider() = default;
    // A target made for the container and the panel, already placed and shown in the window;
    // nullptr when the window has none to offer.
    virtual ContainerViewRolloverTargetView* rolloverTargetViewForContainerView(
        ContainerView* containerView, BaseContainerContentView* andContentView)
        = 0;
};
