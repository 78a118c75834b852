// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/SelectObjectWidget.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/ContainerView.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "propertyeditor/ObjectPickerPanel.h"

#include <QEvent>
#include <QWidget>

namespace {
// Registers a builder for an empty content view under the widget's name. The static flag limits
// this to the first widget constructed; the builder itself makes a new view each time it runs.
void registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilder(QStringLiteral("SelectObjectWidget"), [](QObject*) -> QWidget* {
        auto* content = new QWidget;
        content->setObjectName(QStringLiteral("SelectObjectWidgetContentView"));
        // This size is also the container's first geometry, which interfaceDidLoad() takes from
        // the content's rectangle.
        content->resize(SelectObjectWidget::DefaultWidth, SelectObjectWidget::DefaultHeight);
        return content;
    });
}
}

SelectObjectWidget::SelectObjectWidget(const QList<QObject*>& objectsToSelect, ECDocument* inDocument)
    : m_document(inDocument)
{
    registerInterface();
    // Candidates are held weakly, so one deleted while the popover is open turns null instead of
    // dangling.
    for (QObject* object : objectsToSelect)
        if (object)
            m_objectsToSelect.append(object);
}

SelectObjectWidget::~SelectObjectWidget()
{
    // The container is a child of the content view. If that view has already deleted it, the weak
    // pointer is null and this is skipped; otherwise teardown has to come before deletion.
    if (m_layersContentContainerView) {
        m_layersContentContainerView->teardown();
        delete m_layersContentContainerView;
    }
}

// Rebuilt on each call: candidates destroyed since are left out, duplicates collapse and the
// original order is lost.
QSet<QObject*> SelectObjectWidget::objectsToSelect() const
{
    QSet<QObject*> objects;
    for (const QPointer<QObject>& object : m_objectsToSelect)
        if (object)
            objects.insert(object);
    return objects;
}

// Fills the content view with a container showing the layers panel, and hands that panel this
// widget.
void SelectObjectWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    QWidget* content = contentView();
    if (!content)
        return;
    m_layersContentContainerView = new ContainerView(content);
    m_layersContentContainerView->setGeometry(content->rect());
    m_layersContentContainerView->setDocument(m_document);
    m_layersContentContainerView->setContentViewClassNames({ QStringLiteral("SelectObjectWidgetLayersContentView") });
    m_layersContentContainerView->show();
    // Asked for only after the class names are set, since those decide which panels there are.
    const QList<BaseContainerContentView*> panels = m_layersContentContainerView->allContentViews();
    if (!panels.isEmpty())
        if (auto* picker = dynamic_cast<ObjectPickerPanel*>(panels.last()))
            picker->setSelectObjectWidget(this);
    content->installEventFilter(this);
}

// The container is placed by hand, not by a layout, so it has to be resized along with the content
// view. The event is only observed and continues to the base class.
bool SelectObjectWidget::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == contentView() && event->type() == QEvent::Resize && m_layersContentContainerView)
        m_layersContentContainerView->setGeometry(contentView()->rect());
    return BaseFloatingWidget::eventFilter(watched, event);
}
