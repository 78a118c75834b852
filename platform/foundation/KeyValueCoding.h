// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

class QObject;

// Key-value coding over Qt properties. A key path is a dotted list of property names
// ("selectedObject.fill.color"); every key but the last must name a property holding a
// QObject (or a pointer to a registered QObject subclass). An unknown key or a missing
// object in the middle is logged and answers an invalid QVariant / false, never a crash.

// The value at the path, or an invalid QVariant. A middle value may also be a QVariantMap
// or QVariantHash, which is looked into by key.
QVariant valueForKeyPath(const QObject* object, const QString& keyPath);
// A dotted key is read as a path, as setValueForKey writes it: what a key writes, it reads.
QVariant valueForKey(const QObject* object, const QString& key);

// Writes the last key's property on the object the path leads to. Answers false (logged)
// for an unknown or read-only key, a broken path, or a value the property cannot take.
bool setValueForKeyPath(QObject* object, const QString& keyPath, const QVariant& value);
bool setValueForKey(QObject* object, const QString& key, const QVariant& value);

// Whether the object has a property of that name or a slot/invokable method named after
// the key (a selector's colons are ignored: "doThing:" asks for doThing).
bool respondsToKey(const QObject* object, const QString& key);

// The QObject a property value holds (QObject* or a pointer to a registered subclass), or null.
QObject* objectFromVariant(const QVariant& value);

// Without logging, for callers that probe (observation binding, validation).
bool hasPropertyNamed(const QObject* object, const QString& key);
