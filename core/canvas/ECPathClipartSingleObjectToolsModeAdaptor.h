// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/objects/ECPathClipartObject.h"

#include <QObject>
#include <QPointer>

class ECDocumentCanvasView;

/*
 * Tool mode 6: swapping a clipart object's artwork. The clipart object is its own mode
 * object (the panel gives it the chosen piece's path); the mode adds no tools and no values.
 * The adaptor is what the canvas deletes when the mode ends; the clipart stays.
 */
class ECPathClipartSingleObjectToolsModeAdaptor : public QObject,
                                                  public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
public:
    // nullptr unless the object is a clipart object.
    static ECPathClipartSingleObjectToolsModeAdaptor* adaptorForObject(ECDocumentCanvasView* canvas,
                                                                       ECBaseObject* object);
    explicit ECPathClipartSingleObjectToolsModeAdaptor(ECPathClipartObject* clipart)
        : m_clipart(clipart)
    {
    }

    QObject* modeObject() override { return m_clipart.data(); }
    QObject* modeLifetimeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_clipart.data(); }

private:
    QPointer<ECPathClipartObject> m_clipart;
};
