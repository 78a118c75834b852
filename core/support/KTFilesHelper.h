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

    // A file named on the command line, as a path this process can read: the name as given
    // when it is valid text, else (a name whose bytes are not UTF-8 cannot be spelled in a
    // QString) the file opened by its bytes and reached through its descriptor. The name
    // decoded as well as it goes when the file cannot be opened, for the message. With
    // linkFolder, such a file is reached through a link there that has the decoded name (and
    // so the file's extension), for callers that go by the name.
    static QString pathForArgument(const char* argument, const QString& linkFolder = {});
};
