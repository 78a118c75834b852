// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECPDFPageSource.h"

#include "core/support/ECFontAccess.h"
#include "core/support/ECLogging.h"
#include "core/support/ECModuleLoader.h"

#include <QCoreApplication>

namespace {

const QString& moduleFileName()
{
    static const QString name = QStringLiteral("libEmblaraCorePDF.so");
    return name;
}

// Looked up every time (the loader answers from its table after the first load): tests move
// the module away and back.
template <class Function> Function resolve(const char* symbol)
{
    QString error;
    auto resolved = reinterpret_cast<Function>(ECModuleLoader::resolve(moduleFileName(), symbol, &error));
    if (!resolved)
        qCWarning(ecCore, "PDF documents cannot be read: %s", qPrintable(error));
    return resolved;
}

QString unavailableMessage()
{
    return QCoreApplication::translate("ECPDFObject", "PDF documents cannot be read on this system.");
}

} // namespace

ECPDFPage ECPDFPageSource::firstPage(const QByteArray& pdfData)
{
    ECPDFPage page;
    // The reader draws a page's text with the system's font machinery, as its recording does
    // later.
    ECFontAccess::ensureAvailable();
    if (auto function = resolve<ECPDFReadFirstPageFunction>(EC_PDF_READ_FIRST_PAGE_SYMBOL))
        function(&pdfData, &page);
    else
        page.failureReason = unavailableMessage();
    return page;
}

ECPDFDocumentPages ECPDFPageSource::openDocument(const QString& path)
{
    ECPDFDocumentPages document;
    ECFontAccess::ensureAvailable();
    if (auto function = resolve<ECPDFOpenDocumentFunction>(EC_PDF_OPEN_DOCUMENT_SYMBOL))
        function(&path, &document);
    else
        document.failureReason = unavailableMessage();
    return document;
}

QImage ECPDFPageSource::pageImage(const ECPDFDocumentPages& document, int index, double dpi)
{
    QImage image;
    if (!document.document || index < 0 || index >= document.pageSizes.size())
        return image;
    if (auto function = resolve<ECPDFPageImageFunction>(EC_PDF_PAGE_IMAGE_SYMBOL))
        function(&document, index, dpi, &image);
    return image;
}
