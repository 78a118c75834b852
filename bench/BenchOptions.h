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
