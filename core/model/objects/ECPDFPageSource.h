// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPicture>
#include <QSizeF>
#include <QString>

#include <memory>

/*
 * The first page of a PDF as recorded painter commands. Reading PDF needs a large library
 * that most processes never use (the thumbnailer, documents without PDF objects), so it lives
 * in a module of its own that is loaded the first time a PDF object has data to read.
 */
struct ECPDFPage {
    QPicture picture;
    QSizeF pageSize;
    int pages = 0;
    // The reader's document and page, kept as long as the recording (it may refer to them).
    std::shared_ptr<void> keepAlive;
    // Empty when the page was read.
    QString failureReason;
};

// A PDF file opened to show its pages as images (the export preview).
struct ECPDFDocumentPages {
    QList<QSizeF> pageSizes; // points
    // The reader's document; null when the file could not be opened.
    std::shared_ptr<void> document;
    // Empty when the file was opened.
    QString failureReason;
};

class ECPDFPageSource {
public:
    // Reads the first page; a failure has its reason, also when the module is missing.
    static ECPDFPage firstPage(const QByteArray& pdfData);
    // Opens a PDF file for pageImage; a failure has its reason, also when the module is missing.
    static ECPDFDocumentPages openDocument(const QString& path);
    // A page of an opened document drawn at `dpi` on no paper (transparent where the page
    // has no background); null when it cannot be drawn.
    static QImage pageImage(const ECPDFDocumentPages& document, int index, double dpi);
};

// What the module exports (looked up by this name).
extern "C" {
using ECPDFReadFirstPageFunction = void (*)(const QByteArray* pdfData, ECPDFPage* page);
}
#define EC_PDF_READ_FIRST_PAGE_SYMBOL "ecPDFReadFirstPage"
extern "C" {
using ECPDFOpenDocumentFunction = void (*)(const QString* path, ECPDFDocumentPages* document);
using ECPDFPageImageFunction = void (*)(const ECPDFDocumentPages* document, int index, double dpi, QImage* image);
}
#define EC_PDF_OPEN_DOCUMENT_SYMBOL "ecPDFOpenDocument"
#define EC_PDF_PAGE_IMAGE_SYMBOL "ecPDFPageImage"
