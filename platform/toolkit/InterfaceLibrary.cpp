// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/InterfaceLibrary.h"

#include "platform/toolkit/ToolkitLogging.h"

#include <QObject>
#include <QWidget>

// Maps interface names to builder functions in one process-wide table and runs the matching
// builder when a name is loaded. Registration has to come before the load that needs it, because
// load only looks the name up. A name with no builder yields nullptr and a warning, whose text
// formatMessage fills from the caller's arguments.
InterfaceLibrary& InterfaceLibrary::shared()
{
    static InterfaceLibrary library;
    return library;
}

void InterfaceLibrary::registerBuilder(const QString& name, Builder builder)
{
    // An empty builder removes the name, so the table never holds a function that would throw
    // std::bad_function_call when load runs it.
    if (!builder) {
        m_builders.remove(name);
        return;
    }
    m_builders.insert(name, std::move(builder));
}

void InterfaceLibrary::unregisterBuilder(const QString& name) { m_builders.remove(name); }

bool InterfaceLibrary::contains(const QString& name) const { return m_builders.contains(name); }

QStringList InterfaceLibrary::names() const
{
    // QHash gives its keys in no fixed order; sorting makes the answer repeatable.
    QStringList list = m_builders.keys();
    list.sort();
    return list;
}

QWidget* InterfaceLibrary::load(const QString& name, QObject* owner, const QString& missingMessage,
                                const QStringList& messageArguments) const
{
    const auto found = m_builders.constFind(name);
    if (found == m_builders.constEnd()) {
        const QStringList arguments = messageArguments.isEmpty() ? QStringList { name } : messageArguments;
        qCWarning(lcToolkit).noquote() << formatMessage(missingMessage, arguments);
        return nullptr;
    }
    // Copied: a builder may register or remove other builders while it runs.
    const Builder builder = found.value();
    return builder(owner);
}

QString InterfaceLibrary::formatMessage(const QString& format, const QStringList& arguments)
{
    // One pass, so an argument that itself holds "%2" stays as it is (chained arg() calls
    // would fill it in).
    QString result;
    result.reserve(format.size());
    qsizetype at = 0;
    while (at < format.size()) {
        const QChar c = format.at(at);
        qsizetype end = at + 1;
        int number = 0;
        // Reads at most two digits: "%123" gives number 12 and leaves "3" as plain text.
        while (c == u'%' && end < format.size() && end - at <= 2 && format.at(end).isDigit())
            number = number * 10 + format.at(end++).digitValue();
        // Number 0 means no digits or "%0". With one argument "%12" is not read as "%1" followed
        // by "2": 12 exceeds the count, so the percent sign is copied and the digits follow as
        // ordinary characters.
        if (number >= 1 && number <= arguments.size()) {
            result += arguments.at(number - 1);
            at = end;
        } else {
            result += c;
            ++at;
        }
    }
    return result;
}

void InterfaceLibrary::logOwnerMismatch(const QString& name, QObject* owner)
{
    qCWarning(lcToolkit).noquote() << QStringLiteral("Interface file %1 cannot be built for owner %2")
                                          .arg(name,
                                               owner ? QString::fromLatin1(owner->metaObject()->className())
                                                     : QStringLiteral("(none)"));
}
