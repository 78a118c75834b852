// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/ContainerViewWidget.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "panelkit/ContainerView.h"

// Holds the constructor's arguments until initialize() turns them into a ContainerView that
// becomes the popover's content. The guarded pointer to that container keeps a second initialize()
// from building another one, and tells the destructor whether there is still one to tear down.
ContainerViewWidget::ContainerViewWidget(const QString& baseContainerContentViewClass,
                                         ECDocumentCanvasView* documentCanvasView,
                                         const QVariant& userDataForContainerView)
    : m_contentViewClass(baseContainerContentViewClass)
    , m_documentCanvasView(documentCanvasView)
    , m_userDataForContainerView(userDataForContainerView)
{
}

ContainerViewWidget::~ContainerViewWidget()
{
    if (ContainerView* container = m_containerViewForContentViewClass) {
        // Cleared before the teardown, so code that runs inside it and asks for the container gets
        // null, not one half torn down.
        m_containerViewForContentViewClass = nullptr;
        container->teardown();
    }
}

void ContainerViewWidget::initialize()
{
    BaseFloatingWidget::initialize();
    if (m_containerViewForContentViewClass)
        return;
    auto* container = new ContainerView;
    container->resize(500, 600);
    container->setBackgroundMode(0);
    // The panel reads the user data while it builds its views, so it comes first.
    container->setUserDataForContentViews(m_userDataForContainerView);
    container->setDocumentCanvasView(m_documentCanvasView);
    m_containerViewForContentViewClass = container;
    setContentView(container);
    // The names come last because the panel is made from them: user data, canvas and content
    // widget are in place by then.
    container->setContentViewClassNames({ m_contentViewClass });
}

ContainerView* ContainerViewWidget::containerViewForContentViewClass() const
{
    return m_containerViewForContentViewClass;
}
