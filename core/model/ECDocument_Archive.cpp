// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECDocument.h"

#include "core/archive/ECArchiver.h"
#include "core/archive/ECUnarchiver.h"

// Gives ECDocument its save and load entry points by forwarding straight to ECArchiver and
// ECUnarchiver; the document, data, path and foundVersion pointer pass through unchanged and the
// results come back as they are.
QByteArray ECDocument::archiveDocument(const ECDocument* document) { return ECArchiver::archiveDocument(document); }

ECDocument* ECDocument::unarchiveDocumentWithData(const QByteArray& data, int* foundVersion)
{
    return ECUnarchiver::unarchiveDocument(data, foundVersion);
}

ECDocument* ECDocument::unarchiveDocumentFromPath(const QString& path, int* foundVersion)
{
    return ECUnarchiver::unarchiveDocumentFromPath(path, foundVersion);
}
