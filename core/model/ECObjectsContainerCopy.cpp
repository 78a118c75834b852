// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECObjectsContainerCopy.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QRegularExpression>
#include <QSet>
#include <QUuid>

// Gives a copied artboard and its objects fresh identifiers, and separately works out a free
// title, which is only returned, so the caller has to set it.
void ECObjectsContainerCopy::renewIdentifiers(ECObjectsContainer* copy)
{
    if (!copy)
        return;
    copy->setUniqueIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces));
    copy->reassignUniqueIDForPasteOrDuplicateInObjects(copy->objects());
}

QString ECObjectsContainerCopy::titleForCopy(const ECDocument* document, const QString& title)
{
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty())
        return QString();
    QSet<QString> taken;
    if (document) {
        for (const ECObjectsContainer* container : document->objectsContainers())
            taken.insert(container->title().trimmed());
    }
    // "Logo 2" counts on from 2; a title that is only a number is a name of its own.
    static const QRegularExpression numbered(QStringLiteral("^(.*\\S)\\s+(\\d{1,9})$"));
    // "Logo 2" splits into "Logo" and 2, so the search starts at "Logo 3" and goes on to "Logo 4"
    // if that is taken; plain "Logo" starts at 2. Ten or more digits don't match and stay in the
    // base, which keeps the number far from overflowing.
    const QRegularExpressionMatch match = numbered.match(trimmed);
    const QString base = match.hasMatch() ? match.captured(1) : trimmed;
    for (qint64 number = match.hasMatch() ? match.captured(2).toLongLong() + 1 : 2;; ++number) {
        const QString candidate = QStringLiteral("%1 %2").arg(base).arg(number);
        if (!taken.contains(candidate))
            return candidate;
    }
}
