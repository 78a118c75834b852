// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetSVGPreviewWebView.h"

#include "core/support/ECLogging.h"
#include "core/support/ECModuleLoader.h"
#include "core/support/ECWebEngineAvailability.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

namespace {

// The view made ahead by prepare(), until a preview takes it.
QPointer<QWidget>& preparedView()
{
    // Built on the first call. The QPointer turns null by itself if the widget is deleted
    // elsewhere.
    static QPointer<QWidget> view;
    return view;
}
// The same object as preparedView(), seen through its interface. This raw pointer does not notice
// a deleted widget, so it is set and cleared together with preparedView() and only used while that
// one is non-null.
ExportSheetSVGPreviewWebView* s_preparedInterface = nullptr;

// Finds the module's factory function, or returns null and fills in `reason` if one was passed.
// The user gets one general sentence, while the engine's own explanation goes to the log.
ExportSheetSVGPreviewWebViewCreateFunction createFunction(QString* reason)
{
    const QString unavailable = QCoreApplication::translate(
        "ExportSheetSVGPreviewWebView", "the web engine it is drawn with is not available on this system.");
    if (QString why; !ECWebEngineAvailability::canStart(&why)) {
        qCWarning(ecCore, "The web engine cannot start: %s", qPrintable(why));
        if (reason)
            *reason = unavailable;
        return nullptr;
    }
    QString error;
    auto function = reinterpret_cast<ExportSheetSVGPreviewWebViewCreateFunction>(ECModuleLoader::resolve(
        ExportSheetSVGPreviewWebView::moduleFileName(), EXPORT_SHEET_SVG_PREVIEW_WEB_VIEW_SYMBOL, &error));
    if (!function && reason)
        *reason = unavailable;
    return function;
}

} // namespace

ExportSheetSVGPreviewWebView* ExportSheetSVGPreviewWebView::create(QWidget* parent, QString* reason)
{
    if (preparedView() && s_preparedInterface) {
        ExportSheetSVGPreviewWebView* view = s_preparedInterface;
        // Reparent before clearing: preparedView() is the handle to the widget here. From now on
        // `parent` owns the view, and the quit handler no longer finds it.
        preparedView()->setParent(parent);
        preparedView() = nullptr;
        s_preparedInterface = nullptr;
        return view;
    }
    auto function = createFunction(reason);
    return function ? function(parent) : nullptr;
}

void ExportSheetSVGPreviewWebView::prepare()
{
    // One view is kept ahead at a time, so a second call before create() changes nothing.
    if (preparedView() || !ECWebEngineAvailability::canStart())
        return;
    auto function = createFunction(nullptr);
    if (!function)
        return;
    ExportSheetSVGPreviewWebView* view = function(nullptr);
    if (!view)
        return;
    // An empty page of the kind the preview shows starts the engine's drawing process.
    view->loadEmpty();
    preparedView() = view->widget();
    s_preparedInterface = view;
    // Goes before the application when no preview took it: the engine must end first.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, QCoreApplication::instance(), [] {
        // Null once create() has taken the view or something else deleted it; then there is
        // nothing to end here.
        if (QWidget* unused = preparedView().data()) {
            preparedView() = nullptr;
            s_preparedInterface = nullptr;
            delete unused;
        }
    });
}

QString ExportSheetSVGPreviewWebView::moduleFileName() { return QStringLiteral("libEmblaraWebViews.so"); }
