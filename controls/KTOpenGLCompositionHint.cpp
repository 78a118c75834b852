// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTOpenGLCompositionHint.h"

#include "platform/toolkit/SharedOpenGLContext.h"

#include <QOpenGLContext>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <QtWidgets/private/qwidget_p.h>
#include <qpa/qplatformintegration.h>

namespace {

// Qt asks every widget of a window that is being made whether it needs OpenGL composition;
// this empty child answers yes.
class HintPrivate : public QWidgetPrivate {
public:
    QPlatformBackingStoreRhiConfig rhiConfig() const override
    {
        return QPlatformBackingStoreRhiConfig(QPlatformBackingStoreRhiConfig::OpenGL);
    }
};

class HintWidget : public QWidget {
public:
    explicit HintWidget(QWidget* parent)
        : QWidget(*new HintPrivate, parent, Qt::WindowFlags())
    {
        setObjectName(QStringLiteral("openGLCompositionHint"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        setGeometry(0, 0, 0, 0);
        hide();
    }
};

} // namespace

bool KTOpenGLCompositionHint::isAvailable()
{
    // Qt cannot go back to software composition once the window is made, so only where
    // OpenGL works: the shared context the web engine needs too.
    QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration();
    return platform && platform->hasCapability(QPlatformIntegration::RhiBasedRendering)
        && platform->hasCapability(QPlatformIntegration::OpenGL) && QOpenGLContext::globalShareContext();
}

void KTOpenGLCompositionHint::apply(QWidget* window)
{
    if (!window || isApplied(window) || !isAvailable())
        return;
    // The window's composition shares the context the web engine draws into, which the
    // application leaves unmade until a web view is near; a window without it cannot compose.
    if (!SharedOpenGLContext::create())
        return;
    new HintWidget(window);
}

bool KTOpenGLCompositionHint::isApplied(const QWidget* window)
{
    return window && window->findChild<QWidget*>(QStringLiteral("openGLCompositionHint"), Qt::FindDirectChildrenOnly);
}
