// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECBaseObject.h"

#include <QByteArray>

#include <memory>

/*
 * ECPDFObject — the first page of a placed PDF, drawn from the PDF reader's painter output so
 * that it stays vector in vector exports. Data that cannot be read is kept (nothing the
 * user placed is lost) but the object is empty and says why in loadFailureReason.
 */
class ECPDFObject : public ECBaseObject {
    Q_OBJECT
    Q_PROPERTY(QByteArray pdfData READ pdfData WRITE setPdfData)
    Q_PROPERTY(QString loadFailureReason READ loadFailureReason STORED false)

public:
    explicit ECPDFObject(ECObjectsContainer* container = nullptr);
    ~ECPDFObject() override;

    QByteArray pdfData() const { return m_pdfData; }
    void setPdfData(const QByteArray& data);
    bool isValid() const;
    QString loadFailureReason() const { return m_loadFailureReason; }
    // The first page's size in points; empty when invalid.
    QSizeF pageSize() const;
    int numberOfPages() const;

    QPainterPath outlinePath() const override;
    void drawPlain(QPainter* painter) const override;
    QImage createIconImage(const QSize& size) const override;
    bool hasAnyContentToPreview() const override { return isValid(); }

    struct Loaded;

private:
    void load();

    QByteArray m_pdfData;
    QString m_loadFailureReason;
    std::shared_ptr<Loaded> m_loaded;
};
