// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KTBasePreferencePane.h"

#include "platform/toolkit/InterfaceLibrary.h"

#include <QWidget>

// Builds a preference pane's interface at first need and keeps it for later showings. contentView
// and contentSize both go through loadInterface, so asking for either is enough to build it.
KTBasePreferencePane::KTBasePreferencePane() = default;

KTBasePreferencePane::~KTBasePreferencePane()
{
    // A view shown in the window belongs to it; one taken out belongs to the pane.
    for (const QPointer<QObject>& object : std::as_const(m_topLevelObjects)) {
        if (object && !object->parent())
            delete object.data();
    }
}

void KTBasePreferencePane::loadInterface()
{
    if (m_interfaceLoaded)
        return;
    // Set before building, so that a call to contentView from the builder or interfaceDidLoad does
    // not build again. A failed load is not retried either.
    m_interfaceLoaded = true;
    if (!interfaceName().isEmpty()) {
        QWidget* top = InterfaceLibrary::shared().load(interfaceName(), this,
                                                       QStringLiteral("Preference pane interface %1 not found"));
        if (top) {
            m_topLevelObjects << top;
            // The builder may already have chosen a view through setContentView.
            if (!m_contentView)
                m_contentView = top;
        }
    }
    interfaceDidLoad();
}

QWidget* KTBasePreferencePane::contentView()
{
    loadInterface();
    return m_contentView;
}

QSize KTBasePreferencePane::contentSize()
{
    QWidget* view = contentView();
    if (!view)
        return {};
    // A size set earlier is kept; resize sets this attribute too.
    if (!view->testAttribute(Qt::WA_Resized))
        view->resize(view->sizeHint().expandedTo(view->minimumSizeHint()));
    return view->size();
}
