// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What the help system asks of the application.
class CVHelpDelegate {
public:
    virtual ~CVHelpDelegate() = default;
    virtual QString appHelpName() const = 0;
    virtual QString appMajorVersionForHelp() const = 0;
};
