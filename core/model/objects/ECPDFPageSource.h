// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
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

class ECPDFPageSource {
public:
    // Reads the first page; a failure has its reason, also when the module is missing.
    static ECPDFPage firstPage(const QByteArray& pdfData);
};

// What the module exports (looked up by this name).
extern "C" {
using ECPDFReadFirstPageFunction = void (*)(const QByteArray* pdfData, ECPDFPage* page);
}
#define EC_PDF_READ_FIRST_PAGE_SYMBOL "ecPDFReadFirstPage"
