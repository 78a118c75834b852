// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Selector names kept in data (menu actions, pop-up actions, "Action" keys) call methods
// by name: "doThing:" and "doThing" both call doThing. A multi-part selector calls the
// method named after its first part.
QString methodNameFromSelector(const QString& selector);

// Calls the slot or Q_INVOKABLE named by the selector on target, with arg when the method
// takes one parameter (converted to its type; an invalid arg passes the type's empty
// value, as a nil sender would) or with none. A method taking no parameter is called
// without arg. A missing method, a null target or an argument of the wrong kind is logged
// and answers false.
bool invokeSelector(QObject* target, const QString& selector, const QVariant& arg = {});

// Whether invokeSelector would find a method for the selector (no logging).
bool respondsToSelector(const QObject* target, const QString& selector);
