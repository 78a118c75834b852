// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECTextContainerFontSingleObjectToolsModeAdaptor.h"

#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/StringTables.h"

// Offers a font size slider for one text object and decides which other selected objects stay
// selected meanwhile. The slider is described here, while the object it edits is the text's
// container, returned separately. Once the text object is gone, both lists are empty.
ECTextContainerFontSingleObjectToolsModeAdaptor* ECTextContainerFontSingleObjectToolsModeAdaptor::adaptorForObject(
    ECDocumentCanvasView*, ECBaseObject* object)
{
    auto* text = qobject_cast<ECTextObject*>(object);
    return text ? new ECTextContainerFontSingleObjectToolsModeAdaptor(text) : nullptr;
}

QList<ECBaseObject*> ECTextContainerFontSingleObjectToolsModeAdaptor::objectsToKeepSelected(
    const QList<ECBaseObject*>& selection) const
{
    QList<ECBaseObject*> kept;
    for (ECBaseObject* object : selection) {
        // The edited text itself is left out: from a selection of that text, a path and a second
        // text, only the second text is kept.
        if (object != m_text && qobject_cast<ECTextObject*>(object))
            kept << object;
    }
    return kept;
}

QVariantList
ECTextContainerFontSingleObjectToolsModeAdaptor::customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
    ECDocumentCanvasView*) const
{
    if (!m_text)
        return {};
    // The fontSize key refers to the container returned by the next method, not to the text
    // object, so the two methods must be changed together.
    return { ECBaseObject::valueDescription(QStringLiteral("SliderValueEditor"), QStringLiteral("TextFont.fontSize"),
                                            100, QStringLiteral("fontSize"),
                                            localized(QStringLiteral("_ECTextContainer_FontSize")),
                                            { { ECValueDescriptionKeys::MinValue, ECTextContainer::minimumFontSize },
                                              { ECValueDescriptionKeys::MaxValue, 500.0 } }) };
}

QList<QObject*> ECTextContainerFontSingleObjectToolsModeAdaptor::
    objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(ECDocumentCanvasView*) const
{
    if (!m_text)
        return {};
    return { m_text->textContainer() };
}
