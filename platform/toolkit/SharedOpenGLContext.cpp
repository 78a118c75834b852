// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/SharedOpenGLContext.h"

#include "platform/toolkit/ToolkitLogging.h"

#include <QGuiApplication>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>

#include <QtGui/private/qopenglcontext_p.h>

// Puts a context that is not yet created into Qt's global share slot, and create() later brings
// that same object to life. deferCreation() does nothing once an application object or a shared
// context exists, so it has to run first. create() can be called again: it returns early for a
// valid context and tries anew after a failure.
void SharedOpenGLContext::deferCreation()
{
    if (QCoreApplication::instance() || qt_gl_global_share_context())
        return;
    // Never deleted: the web engine may use it until the process ends.
    qt_gl_set_global_share_context(new QOpenGLContext);
}

bool SharedOpenGLContext::create()
{
    QOpenGLContext* context = qt_gl_global_share_context();
    if (!context)
        return false;
    if (context->isValid())
        return true;
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        || QThread::currentThread() != context->thread()) {
        qCWarning(lcToolkit, "The shared OpenGL context can only be made on the interface thread");
        return false;
    }
    // Screen and format have to be set before the context is created, since creation uses them.
    context->setScreen(QGuiApplication::primaryScreen());
    context->setFormat(QSurfaceFormat::defaultFormat());
    if (!context->create()) {
        qCWarning(lcToolkit, "The shared OpenGL context cannot be made");
        return false;
    }
    return true;
}
