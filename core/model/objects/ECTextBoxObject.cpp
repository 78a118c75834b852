// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECTextBoxObject.h"

#include "core/model/objects/ECTextContainer.h"

namespace {
// Runs during static initialization, so the kind is registered without any call from elsewhere.
const bool registered = ECBaseObject::registerKind<ECTextBoxObject>(QStringLiteral("Text Box"), QSizeF(300, 200),
                                                                    { { QStringLiteral("singleObjectToolsMode"), 5 } });
}

ECTextBoxObject::ECTextBoxObject(ECObjectsContainer* container)
    : ECTextObject(container)
{
}

// The width stays at least 1 because the container takes 0 or less as no box and would stop
// wrapping. A guide with length also turns wrapping off.
QPainterPath ECTextBoxObject::outlinePath() const
{
    const QPainterPath guide = guideInObjectCoordinates();
    return textContainer()->outlinePath(std::max(1.0, scale().width()), guide);
}

void ECTextBoxObject::drawLettersAsText(QPainter* painter, const QBrush& brush) const
{
    // Same width and guide as outlinePath, so lines break alike, but the letters are laid out anew
    // even where outlinePath would return a stored layout.
    textContainer()->drawLetters(painter, brush, std::max(1.0, scale().width()), guideInObjectCoordinates());
}
