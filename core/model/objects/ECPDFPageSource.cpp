// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPDFPageSource.h"

#include "core/support/ECFontAccess.h"
#include "core/support/ECLogging.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace {

// The module sits next to this library, installed or in the build tree.
QString modulePath()
{
    Dl_info info {};
    if (!dladdr(reinterpret_cast<const void*>(&ECPDFPageSource::firstPage), &info) || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath() + QStringLiteral("/libEmblaraCorePDF.so");
}

ECPDFReadFirstPageFunction readFirstPage()
{
    // Loaded once per process and never unloaded: pages recorded by it may still be drawn.
    static const ECPDFReadFirstPageFunction function = [] {
        const QString path = modulePath();
        auto* library = new QLibrary(path);
        auto resolved = reinterpret_cast<ECPDFReadFirstPageFunction>(library->resolve(EC_PDF_READ_FIRST_PAGE_SYMBOL));
        if (!resolved)
            qCWarning(ecCore, "PDF objects cannot be read: %s", qPrintable(library->errorString()));
        return resolved;
    }();
    return function;
}

} // namespace

ECPDFPage ECPDFPageSource::firstPage(const QByteArray& pdfData)
{
    ECPDFPage page;
    // The reader draws a page's text with the system's font machinery, as its recording does
    // later.
    ECFontAccess::ensureAvailable();
    if (ECPDFReadFirstPageFunction function = readFirstPage())
        function(&pdfData, &page);
    else
        page.failureReason = QCoreApplication::translate("ECPDFObject", "PDF documents cannot be read on this system.");
    return page;
}
