// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/Selector.h"

#include "platform/foundation/FoundationLogging.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QMetaMethod>
#include <QObject>

#include <optional>

namespace {

// Calls a QObject method by name at run time, with at most one argument. The selector is cut down
// to a bare method name, the meta-object is searched for slots and invokable methods of that name
// taking no or one parameter, and the argument is converted to what a candidate expects.
// invokeSelector then picks between the two shapes depending on whether an argument was given, and
// calls the choice directly. Search order matters throughout, because the first fitting candidate
// is the most derived one.
QList<QMetaMethod> callableMethods(const QObject* target, const QByteArray& name)
{
    QList<QMetaMethod> found;
    const QMetaObject* meta = target->metaObject();
    // Most derived first, so an override in a subclass wins.
    for (int i = meta->methodCount() - 1; i >= 0; --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Slot && method.methodType() != QMetaMethod::Method)
            continue;
        if (method.parameterCount() > 1 || method.name() != name)
            continue;
        found.append(method);
    }
    return found;
}

// The argument converted to the parameter's type, or nothing if it cannot be.
std::optional<QVariant> argumentFor(const QMetaMethod& method, const QVariant& arg)
{
    // The type is invalid when the meta-object system does not know the parameter's type; no
    // argument could be built for it.
    const QMetaType type = method.parameterMetaType(0);
    if (!type.isValid())
        return std::nullopt;
    // Such a parameter takes anything, including an invalid variant, so this comes before the
    // empty-value case.
    if (type.id() == QMetaType::QVariant)
        return arg;
    if (!arg.isValid())
        return QVariant(type); // the type's empty value, like a nil sender
    if (arg.metaType() == type)
        return arg;
    if (type.id() == QMetaType::QObjectStar || (type.flags() & QMetaType::PointerToQObject)) {
        QObject* object = objectFromVariant(arg);
        const bool argIsObject
            = arg.metaType().id() == QMetaType::QObjectStar || (arg.metaType().flags() & QMetaType::PointerToQObject);
        if (!argIsObject)
            return std::nullopt;
        const QMetaObject* wanted = type.metaObject();
        // Keeps an object of an unrelated class from being passed through a typed pointer: a
        // QTimer does not fit a QWidget* parameter.
        if (object && wanted && !object->metaObject()->inherits(wanted))
            return std::nullopt;
        // The variant is created with the parameter's own pointer type, so its type matches the
        // method's signature when it is invoked.
        QVariant converted(type);
        *static_cast<QObject**>(converted.data()) = object;
        return converted;
    }
    // Works on a copy, since convert() changes the variant in place. The number 5 becomes "5" for
    // a QString parameter, while "abc" for an int gives nothing.
    QVariant converted = arg;
    if (!converted.convert(type))
        return std::nullopt;
    return converted;
}

} // namespace

// Keeps the part before the first colon: "open:" gives "open" and "setValue:forKey:" gives
// "setValue".
QString methodNameFromSelector(const QString& selector) { return selector.section(QLatin1Char(':'), 0, 0).trimmed(); }

bool respondsToSelector(const QObject* target, const QString& selector)
{
    if (!target)
        return false;
    const QString name = methodNameFromSelector(selector);
    // Says that a method of this name exists, not that a given argument will fit it;
    // invokeSelector can still return false.
    return !name.isEmpty() && !callableMethods(target, name.toUtf8()).isEmpty();
}

bool invokeSelector(QObject* target, const QString& selector, const QVariant& arg)
{
    const QString name = methodNameFromSelector(selector);
    if (!target) {
        qCWarning(lcFoundation, "Cannot send \"%s\" to a null target", qPrintable(selector));
        return false;
    }
    if (name.isEmpty()) {
        qCWarning(lcFoundation, "Empty selector sent to %s", target->metaObject()->className());
        return false;
    }
    const QList<QMetaMethod> methods = callableMethods(target, name.toUtf8());
    if (methods.isEmpty()) {
        qCWarning(lcFoundation, "%s does not respond to \"%s\"", target->metaObject()->className(),
                  qPrintable(selector));
        return false;
    }

    // With an argument, a one-parameter method that takes it comes first; without one,
    // a parameterless method comes first.
    const QMetaMethod* withArg = nullptr;
    // Both pointers refer into the methods list, which has to stay unchanged until the call is
    // made.
    const QMetaMethod* withoutArg = nullptr;
    std::optional<QVariant> converted;
    for (const QMetaMethod& method : methods) {
        if (method.parameterCount() == 0) {
            if (!withoutArg)
                withoutArg = &method;
        } else if (!withArg) {
            // Tried even without an argument, since a one-parameter method can then receive an
            // empty value. The converted value is stored together with the method it was made for.
            if (auto value = argumentFor(method, arg)) {
                withArg = &method;
                converted = std::move(value);
            }
        }
    }
    // Given save() and save(QString), the argument "a" selects the second and no argument selects
    // the first. If just one of them is usable, it is taken; an argument is then dropped when the
    // method has no parameter.
    const bool preferArg = arg.isValid() ? withArg != nullptr : withoutArg == nullptr;
    const QMetaMethod* chosen = preferArg ? withArg : withoutArg;
    if (!chosen)
        chosen = withArg ? withArg : withoutArg;
    if (!chosen) {
        qCWarning(lcFoundation, "%s cannot take a %s argument for \"%s\"", target->metaObject()->className(),
                  arg.typeName() ? arg.typeName() : "null", qPrintable(selector));
        return false;
    }

    bool ok = false;
    if (chosen->parameterCount() == 0) {
        // A direct call runs on the current thread and returns when the method is done, so the
        // argument data below stays alive long enough.
        ok = chosen->invoke(target, Qt::DirectConnection);
    } else {
        QVariant& value = *converted;
        const QByteArray typeName = chosen->parameterMetaType(0).id() == QMetaType::QVariant
            ? QByteArray("QVariant")
            : QByteArray(chosen->parameterMetaType(0).name());
        // A QVariant parameter needs the address of the variant itself; other types need the
        // address of the value stored inside it.
        const void* data = chosen->parameterMetaType(0).id() == QMetaType::QVariant ? static_cast<const void*>(&value)
                                                                                    : value.constData();
        ok = chosen->invoke(target, Qt::DirectConnection, QGenericArgument(typeName.constData(), data));
    }
    if (!ok)
        qCWarning(lcFoundation, "Calling \"%s\" on %s failed", qPrintable(selector), target->metaObject()->className());
    return ok;
}
