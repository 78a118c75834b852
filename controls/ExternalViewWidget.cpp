// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/ExternalViewWidget.h"

ExternalViewWidget::ExternalViewWidget(QWidget* view, QObject* parent)
    : BaseFloatingWidget(parent)
    , m_externalView(view)
{
    setObjectName(QStringLiteral("ExternalViewWidget"));
}

ExternalViewWidget::~ExternalViewWidget() { handBackView(); }

void ExternalViewWidget::initialize()
{
    // Content in code: no interface file is looked for.
    if (m_externalView)
        setContentView(m_externalView);
    BaseFloatingWidget::initialize();
}

void ExternalViewWidget::widgetDidClose() { handBackView(); }

void ExternalViewWidget::handBackView()
{
    if (!m_externalView)
        return;
    // The base deletes a parentless content view with itself; this one is the caller's.
    setContentView(nullptr);
    m_externalView->hide();
    m_externalView->setParent(nullptr);
}
