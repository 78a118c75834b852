// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

class QWidget;

/*
 * The web view the SVG preview shows its page in. The web engine is large and starts processes
 * of its own, so the view lives in the web views module (libEmblaraWebViews.so), loaded the
 * first time a view is made or prepared. The object is the view itself: it goes with its
 * widget.
 */
class ExportSheetSVGPreviewWebView {
public:
    virtual ~ExportSheetSVGPreviewWebView() = default;

    virtual QWidget* widget() = 0;
    // Shows the local file; the page loads that file and inline data, nothing else.
    virtual void loadFile(const QString& path) = 0;
    virtual void loadEmpty() = 0;
    virtual QUrl url() const = 0;
    // The engine's drawing process for the page, 0 while none runs.
    virtual qint64 renderProcessPid() const = 0;

    // Told when a load ends, and when the page's drawing process ends other than normally.
    std::function<void(bool ok)> loadFinished;
    std::function<void(bool killed, int exitCode)> renderProcessEnded;

    // A new view for `parent`; null with the reason for the user when the module is missing.
    static ExportSheetSVGPreviewWebView* create(QWidget* parent, QString* reason = nullptr);
    // Starts the engine ahead of the first preview: loads the module and makes a view, which
    // the next create() hands out. Only in programs set up for the engine (shared OpenGL
    // contexts); elsewhere it does nothing.
    static void prepare();

    static QString moduleFileName();
};

// What the module exports.
extern "C" {
using ExportSheetSVGPreviewWebViewCreateFunction = ExportSheetSVGPreviewWebView* (*)(QWidget* parent);
}
#define EXPORT_SHEET_SVG_PREVIEW_WEB_VIEW_SYMBOL "ecWebViewsCreateSVGPreview"
