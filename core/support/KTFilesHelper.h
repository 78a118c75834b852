// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// Resource lookup by name across an ordered list of resource roots ("search bundles"): the
// application's resources first, then the core's. A root is a folder or a Qt resource
// prefix such as ":/".
class KTFilesHelper {
public:
    static void addBundleToSearchBundles(const QString& root);
    static QStringList searchBundles();
    static void removeAllSearchBundles();

    // The first existing file named name (with the extension, when given) under the roots,
    // searched at the root and then recursively, in root order; empty when none exists.
    // Names with ".." are refused.
    static QString pathForResource(const QString& name, const QString& extension = QString());
    static QString pathForResource(const QString& name, const QString& extension, const QString& subdirectory);
};
