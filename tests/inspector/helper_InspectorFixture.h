// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "panelkit/ContainerView.h"
#include "panels/inspector/InspectorContentView.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>

#include <memory>

class BaseValueEditor;

// A rectangle whose descriptions can grow by one placeholder entry, announced like the
// core's own derived values.
class GrowingRect : public ECRectObject {
    Q_OBJECT
public:
    using ECRectObject::ECRectObject;
    QVariantList propertyEditDictionaries() const override;
    void setOffersEditPath(bool offers);

private:
    bool m_offersEditPath = false;
};

// A shown canvas on an artboard with filled shapes, and a container with one inspector.
//   rects:   R1, R2, R3 (red, red, green)
//   ellipse: E (blue)
struct InspectorFixture {
    explicit InspectorFixture(bool withObjects = true);
    ~InspectorFixture();

    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    InspectorContentView* inspector() const;
    ECBaseObject* add(const char* kind, const QRectF& frame, const QColor& color, const QString& name);
    ECBaseObject* addObject(ECBaseObject* object, const QRectF& frame, const QColor& color, const QString& name);
    void select(const QList<ECBaseObject*>& objects) { canvas->setSelectedObjects(objects); }
    // The editor on display whose description has the value key (or identifier), or null.
    BaseValueEditor* editorForKey(const QString& key) const;
    BaseValueEditor* editorWithClass(const char* className, int index = 0) const;

    ECDocument* document = nullptr;
    std::unique_ptr<ECDocumentCanvasView> canvas;
    std::unique_ptr<ContainerView> container;
    QHash<QString, ECBaseObject*> objects;
};

// Temporary user defaults for the window placements and the core's preferences.
struct InspectorTestDefaults {
    InspectorTestDefaults();
    ~InspectorTestDefaults();
    void setStylesPlacement(int placement);
    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserDefaults> coreDefaults;
};
