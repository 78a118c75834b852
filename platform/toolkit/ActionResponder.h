// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QAction;
class QObject;

// Something that can take part in a window's responder chain. Actions are named like the
// methods that handle them ("undo", "saveDocument", "selectAll"). The chain gives an action
// to the first responder that answers respondsToAction; that responder alone validates it.
class ActionResponder {
public:
    virtual ~ActionResponder() = default;
    virtual bool respondsToAction(const QString& actionName) const = 0;
    // Whether the action can run now; item (may be null) is the menu or toolbar action
    // being validated, so a responder may also set its check mark or text.
    virtual bool validateAction(const QString& actionName, QAction* item) = 0;
    // Runs the action; answers whether it was handled.
    virtual bool performAction(const QString& actionName, QObject* sender) = 0;
};
