// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECDocument.h"

#include <QStringList>

#include <memory>

// What the figure commands share: reading their options and owning the documents they open.
namespace BenchOptions {

// The value after a "--name" option; empty when absent.
inline QString option(const QStringList& arguments, const QString& name, bool* present, bool* missingValue)
{
    const int index = int(arguments.indexOf(name));
    *present = index >= 0;
    *missingValue = *present && index + 1 >= arguments.size();
    return *present && !*missingValue ? arguments.at(index + 1) : QString();
}

// The arguments that are neither one of the named options nor its value, in order: a path
// given after an option is still found, and an option is never taken for a path.
inline QStringList positional(const QStringList& arguments, const QStringList& optionsWithValues)
{
    QStringList found;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        if (optionsWithValues.contains(arguments.at(i)))
            ++i;
        else
            found.append(arguments.at(i));
    }
    return found;
}

struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        if (document) {
            document->teardown();
            delete document;
        }
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

} // namespace BenchOptions
