// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QObject;
class QWidget;

// Interface files by name: each name has a builder that makes the widgets in code and sets the
// owner's outlets. Windows, sheets, panes and widgets load the file named after their class;
// a name without a builder is "not found" and logged with the caller's own message.
class InterfaceLibrary {
public:
    // Builds the file's top-level widget for an owner and connects the owner's outlets;
    // answers nullptr when it cannot build for this owner.
    using Builder = std::function<QWidget*(QObject* owner)>;

    static InterfaceLibrary& shared();

    void registerBuilder(const QString& name, Builder builder);
    // A builder for one owner class; an owner of another class is refused and logged.
    template <typename Owner> void registerBuilderFor(const QString& name, std::function<QWidget*(Owner*)> builder);
    void unregisterBuilder(const QString& name);
    bool contains(const QString& name) const;
    QStringList names() const;

    // Builds the file `name` for `owner`. A missing name answers nullptr and logs
    // `missingMessage` with %1, %2, ... filled from `messageArguments` (by `name` when no
    // arguments are given), e.g. "Widget NIB %1 not found".
    QWidget* load(const QString& name, QObject* owner,
                  const QString& missingMessage = QStringLiteral("Interface file %1 not found"),
                  const QStringList& messageArguments = {}) const;

    // Qt's numbered placeholders (%1 to %99) filled from `arguments` in one pass; a number
    // without an argument stays as it is.
    static QString formatMessage(const QString& format, const QStringList& arguments);

private:
    static void logOwnerMismatch(const QString& name, QObject* owner);
    QHash<QString, Builder> m_builders;
};

template <typename Owner>
void InterfaceLibrary::registerBuilderFor(const QString& name, std::function<QWidget*(Owner*)> builder)
{
    registerBuilder(name, [name, builder](QObject* owner) -> QWidget* {
        auto* typed = dynamic_cast<Owner*>(owner);
        if (!typed) {
            logOwnerMismatch(name, owner);
            return nullptr;
        }
        return builder(typed);
    });
}
