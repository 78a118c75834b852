// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPDFPageSource.h"

#include "core/support/ECFontAccess.h"
#include "core/support/ECLogging.h"
#include "core/support/ECModuleLoader.h"

#include <QCoreApplication>

namespace {

ECPDFReadFirstPageFunction readFirstPage()
{
    // Loaded once per process: pages recorded by it may still be drawn.
    static const ECPDFReadFirstPageFunction function = [] {
        QString error;
        auto resolved = reinterpret_cast<ECPDFReadFirstPageFunction>(
            ECModuleLoader::resolve(QStringLiteral("libEmblaraCorePDF.so"), EC_PDF_READ_FIRST_PAGE_SYMBOL, &error));
        if (!resolved)
            qCWarning(ecCore, "PDF objects cannot be read: %s", qPrintable(error));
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
