// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/KeyValueCoding.h"

#include "platform/foundation/FoundationLogging.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

namespace {

// Reads and writes QObject properties by name or dotted path through Qt's meta-object system. Both
// directions split the path into keys and refuse empty ones. Reading follows objects, maps and
// hashes down to the last key; writing walks objects only, then fits the value to the type of the
// last property before storing it. Both depend on hasPropertyNamed() to tell an unknown key from
// an empty value, and on objectFromVariant() to step from a property to the next object. The
// functions keep no state between calls.
QString describe(const QObject* object)
{
    if (!object)
        return QStringLiteral("(null)");
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        text += QLatin1Char(' ') + object->objectName();
    return text;
}

// Empty parts are kept on purpose: "a..b" gives "a", "", "b" and an empty path gives one empty
// key, so validPath() can refuse both.
QStringList splitPath(const QString& keyPath) { return keyPath.split(QLatin1Char('.')); }

bool validPath(const QStringList& keys)
{
    for (const QString& key : keys) {
        if (key.isEmpty())
            return false;
    }
    return !keys.isEmpty();
}

// Walks every key but the last; answers the object holding the last key, or null (logged).
QObject* walkToLastObject(const QObject* object, const QStringList& keys, const QString& keyPath, bool* logged)
{
    *logged = false;
    const QObject* current = object;
    // For "selectedObject.fill.color" this reads selectedObject, then fill, and answers the fill
    // object. A path of one key skips the loop and answers the starting object.
    for (qsizetype i = 0; i + 1 < keys.size(); ++i) {
        // Tested before reading, because property() answers an invalid value for an unknown name
        // and a typing error would look like a nil object.
        if (!hasPropertyNamed(current, keys[i])) {
            *logged = true;
            qCWarning(lcFoundation, "Unknown key \"%s\" in key path \"%s\" on %s", qPrintable(keys[i]),
                      qPrintable(keyPath), qPrintable(describe(current)));
            return nullptr;
        }
        QObject* next = objectFromVariant(current->property(keys[i].toUtf8().constData()));
        if (!next)
            return nullptr; // a nil object in the middle answers nil, quietly
        current = next;
    }
    // The walk takes a const object, but setValueForKeyPath() starts it from a non-const one, so
    // the cast only gives back the access its caller had.
    return const_cast<QObject*>(current);
}

} // namespace

QObject* objectFromVariant(const QVariant& value)
{
    if (!value.isValid())
        return nullptr;
    const QMetaType type = value.metaType();
    // The variant stores the pointer itself, so it can be read as a QObject* once the type is
    // known to be one. This relies on QObject being the first base class, as moc requires. A
    // stored null pointer comes back as null.
    if (type.id() == QMetaType::QObjectStar || (type.flags() & QMetaType::PointerToQObject))
        return *static_cast<QObject* const*>(value.constData());
    return nullptr;
}

bool hasPropertyNamed(const QObject* object, const QString& key)
{
    if (!object || key.isEmpty())
        return false;
    const QByteArray name = key.toUtf8();
    // Declared properties, inherited ones included, are found in the meta-object; those added at
    // run time with setProperty() are listed only by the object itself.
    return object->metaObject()->indexOfProperty(name.constData()) >= 0
        || object->dynamicPropertyNames().contains(name);
}

QVariant valueForKey(const QObject* object, const QString& key)
{
    if (!object)
        return {};
    // The dot decides before any lookup, so a property whose own name contains a dot cannot be
    // reached by this function.
    if (key.contains(QLatin1Char('.')))
        return valueForKeyPath(object, key);
    if (!hasPropertyNamed(object, key)) {
        qCWarning(lcFoundation, "Unknown key \"%s\" on %s", qPrintable(key), qPrintable(describe(object)));
        return {};
    }
    return object->property(key.toUtf8().constData());
}

QVariant valueForKeyPath(const QObject* object, const QString& keyPath)
{
    if (!object)
        return {};
    const QStringList keys = splitPath(keyPath);
    if (!validPath(keys)) {
        qCWarning(lcFoundation, "Malformed key path \"%s\"", qPrintable(keyPath));
        return {};
    }
    QVariant value;
    const QObject* current = object;
    // current is the object to ask next; when it is null, value may still be a map or hash to look
    // into. For "info.title" with info a map, the first pass reads the map and leaves current
    // null, and the second looks up title in it. An object found inside a map becomes current
    // again, so the path can go on through it.
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        if (current) {
            if (!hasPropertyNamed(current, key)) {
                qCWarning(lcFoundation, "Unknown key \"%s\" in key path \"%s\" on %s", qPrintable(key),
                          qPrintable(keyPath), qPrintable(describe(current)));
                return {};
            }
            value = current->property(key.toUtf8().constData());
        } else if (value.typeId() == QMetaType::QVariantMap) {
            // A key missing from the map gives an invalid value without a warning, unlike an
            // unknown property.
            value = value.toMap().value(key);
        } else if (value.typeId() == QMetaType::QVariantHash) {
            value = value.toHash().value(key);
        } else {
            return {}; // nil (or a plain value) in the middle answers nil
        }
        if (i + 1 < keys.size())
            current = objectFromVariant(value);
    }
    return value;
}

bool setValueForKey(QObject* object, const QString& key, const QVariant& value)
{
    return setValueForKeyPath(object, key, value);
}

bool setValueForKeyPath(QObject* object, const QString& keyPath, const QVariant& value)
{
    if (!object)
        return false;
    const QStringList keys = splitPath(keyPath);
    if (!validPath(keys)) {
        qCWarning(lcFoundation, "Malformed key path \"%s\"", qPrintable(keyPath));
        return false;
    }
    bool logged = false;
    QObject* target = walkToLastObject(object, keys, keyPath, &logged);
    if (!target) {
        // walkToLastObject() has already reported an unknown key; only the quiet nil case needs a
        // message here, so each failure is logged once.
        if (!logged)
            qCWarning(lcFoundation, "Cannot set \"%s\": no object along the key path", qPrintable(keyPath));
        return false;
    }
    const QByteArray name = keys.last().toUtf8();
    const QMetaObject* meta = target->metaObject();
    const int index = meta->indexOfProperty(name.constData());
    if (index < 0) {
        // setProperty() returns false for dynamic properties even when it stores the value, so its
        // result is not used. An invalid value removes the property.
        if (target->dynamicPropertyNames().contains(name)) {
            target->setProperty(name.constData(), value);
            return true;
        }
        qCWarning(lcFoundation, "Unknown key \"%s\" in key path \"%s\" on %s", name.constData(), qPrintable(keyPath),
                  qPrintable(describe(target)));
        return false;
    }
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable()) {
        qCWarning(lcFoundation, "Key \"%s\" on %s is read-only", name.constData(), qPrintable(describe(target)));
        return false;
    }
    // Conversion works on a copy, which leaves value and its type name intact for the warning
    // below.
    QVariant converted = value;
    // A QVariant property takes any value as it is (no conversion makes a value a QVariant).
    const bool takesAnyValue = property.metaType() == QMetaType::fromType<QVariant>();
    // An invalid value or one of exactly the property's type skips the conversion and goes to
    // write() as it is.
    if (value.isValid() && !takesAnyValue && value.metaType() != property.metaType()) {
        // A QObject pointer goes only into a property whose class it is.
        QObject* given = objectFromVariant(value);
        const bool wantsObject = property.metaType().flags() & QMetaType::PointerToQObject;
        const QMetaObject* wanted = property.metaType().metaObject();
        // An object of the wanted class or a subclass passes. wanted is null when the property's
        // type has no meta-object, as with int; then convert() decides.
        if (given && wanted && !given->metaObject()->inherits(wanted)) {
            qCWarning(lcFoundation, "Key \"%s\" on %s cannot take a %s", name.constData(), qPrintable(describe(target)),
                      given->metaObject()->className());
            return false;
        }
        // Separates a null object pointer from a value that is no object at all, since
        // objectFromVariant() answers null for both.
        const bool nilObject = !given
            && (value.metaType().flags() & QMetaType::PointerToQObject
                || value.metaType().id() == QMetaType::QObjectStar);
        if (wantsObject && nilObject) {
            // A nil object clears the property whatever pointer type it was wrapped in.
            converted = QVariant(property.metaType(), nullptr);
        } else if (!converted.convert(property.metaType())) {
            qCWarning(lcFoundation, "Key \"%s\" on %s cannot take a value of type %s", name.constData(),
                      qPrintable(describe(target)), value.typeName());
            return false;
        }
    }
    if (!property.write(target, converted)) {
        qCWarning(lcFoundation, "Writing key \"%s\" on %s failed", name.constData(), qPrintable(describe(target)));
        return false;
    }
    return true;
}

bool respondsToKey(const QObject* object, const QString& key)
{
    if (!object)
        return false;
    // Only the text before the first colon counts: "moveItem:toIndex:" asks for moveItem, and ":"
    // alone gives an empty name and false.
    const QString name = key.section(QLatin1Char(':'), 0, 0);
    if (name.isEmpty())
        return false;
    if (hasPropertyNamed(object, name))
        return true;
    const QMetaObject* meta = object->metaObject();
    const QByteArray wanted = name.toUtf8();
    // Counting from 0 includes inherited methods. Signals are passed over, and the match is by
    // name only, whatever the arguments.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot && method.methodType() != QMetaMethod::Method)
            continue;
        if (method.name() == wanted)
            return true;
    }
    return false;
}
