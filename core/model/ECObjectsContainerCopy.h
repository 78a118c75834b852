// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class ECDocument;
class ECObjectsContainer;

// What a copy of an artboard needs to stand beside its source in one document.
class ECObjectsContainerCopy {
public:
    // Fresh identifiers for a copy that is not in a document yet (no undo step): its own and
    // those of its objects, instances pointed at the copies of their roots. Colours and
    // labels keep theirs, which only need to differ within one artboard.
    static void renewIdentifiers(ECObjectsContainer* copy);
    // A title no artboard of the document has: "Logo" gives "Logo 2", "Logo 2" gives
    // "Logo 3". An untitled source gives an untitled copy (its placeholder counts artboards).
    static QString titleForCopy(const ECDocument* document, const QString& title);
};
