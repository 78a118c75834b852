// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"

#include <QObject>
#include <QPointer>

class ECDocumentCanvasView;

/*
 * Tool mode 5: choosing the font of a text (or text box). The text container is the mode
 * object (the panel observes its "font"); the adaptor only lives as long as the mode. The
 * other selected text objects stay selected so that a chosen font reaches them too.
 */
class ECTextContainerFontSingleObjectToolsModeAdaptor : public QObject,
                                                        public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
public:
    // nullptr unless the object is a text object.
    static ECTextContainerFontSingleObjectToolsModeAdaptor* adaptorForObject(ECDocumentCanvasView* canvas,
                                                                             ECBaseObject* object);
    explicit ECTextContainerFontSingleObjectToolsModeAdaptor(ECTextObject* text)
        : m_text(text)
    {
    }

    ECTextContainer* textContainer() const { return m_text ? m_text->textContainer() : nullptr; }

    QObject* modeObject() override { return textContainer(); }
    QObject* modeLifetimeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_text.data(); }
    QList<ECBaseObject*> objectsToKeepSelected(const QList<ECBaseObject*>& selection) const override;
    QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const override;
    QList<QObject*> objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const override;

private:
    QPointer<ECTextObject> m_text;
};
