// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "panelkit/ContainerView.h"

#include <QPointer>
#include <QSet>

// A popover that picks one object of a document among candidates: a layers panel restricted
// to them, where a click on an object or group row picks it and commits. The commit target
// reads selectedObject(); closing without a pick leaves it nil and sends no commit.
class SelectObjectWidget : public BaseFloatingWidget {
    Q_OBJECT

public:
    static constexpr int DefaultWidth = 280;
    static constexpr int DefaultHeight = 360;

    ~SelectObjectWidget() override;

    ECDocument* document() const { return m_document; }
    QSet<QObject*> objectsToSelect() const;
    ECBaseObject* selectedObject() const { return m_selectedObject; }
    void setSelectedObject(ECBaseObject* object) { m_selectedObject = object; }
    ContainerView* layersContentContainerView() const { return m_layersContentContainerView; }

protected:
    friend class BaseFloatingWidget;
    SelectObjectWidget(const QList<QObject*>& objectsToSelect, ECDocument* inDocument);

    void interfaceDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<ECDocument> m_document;
    QList<QPointer<QObject>> m_objectsToSelect;
    QPointer<ContainerView> m_layersContentContainerView;
    QPointer<ECBaseObject> m_selectedObject;
};
