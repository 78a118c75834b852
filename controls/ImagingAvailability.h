// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QString>

#include <functional>

/*
 * Whether masking, enhancing and vectorizing can run, for the buttons and menu items that
 * start them: they need the imaging module, and loading it to find out takes a tenth of a
 * second. So it is asked once (again when tests move the module folder), off the interface
 * thread; until the answer comes they are offered, and pressing one asks at once.
 */
class ImagingAvailability {
public:
    // Why they cannot run, once known; empty while they can or it is not known yet. The first
    // call starts the question; `whenUnavailable` runs on the interface thread if the answer is
    // that they cannot, unless `context` is gone by then.
    static QString unavailableReason(QObject* context = nullptr, std::function<void()> whenUnavailable = {});
    // The same, without starting the question: for checks that also run at start, such as
    // validating every command of a new window.
    static QString knownUnavailableReason();
};
