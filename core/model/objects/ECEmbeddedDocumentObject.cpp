// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECEmbeddedDocumentObject.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECObjectIconPainter.h"
#include "core/support/ECLogging.h"

#include <QImage>
#include <QPainter>
#include <QUndoStack>

#include <algorithm>

namespace {
const bool registered = ECBaseObject::registerKind<ECEmbeddedDocumentObject>(QStringLiteral("Embedded Document"), QSizeF(200, 200),
    { { QStringLiteral("hasOwnContent"), true } });

void disposeDocument(ECDocument* document)
{
    if (!document)
        return;
    document->teardown();
    delete document;
}
} // namespace

ECEmbeddedDocumentObject::ECEmbeddedDocumentObject(ECObjectsContainer* container)
    : ECBaseObject(container)
{
}

ECEmbeddedDocumentObject::~ECEmbeddedDocumentObject() { adoptDocument(nullptr); }

void ECEmbeddedDocumentObject::teardown() { ECBaseObject::teardown(); }

void ECEmbeddedDocumentObject::adoptDocument(ECDocument* document)
{
    if (document == m_document)
        return;
    if (m_document) {
        m_document->removeDelegate(this);
        disposeDocument(m_document);
    }
    m_document = document;
    m_cachedDataValid = false;
    if (m_document)
        m_document->addDelegate(this);
}

void ECEmbeddedDocumentObject::setEmbeddedDocument(ECDocument* document)
{
    if (document == m_document)
        return;
    const QVariant oldData = embeddedDocumentData();
    const QVariant oldURL = m_fileURL;
    m_fileURL.clear();
    m_loadFailureReason.clear();
    adoptDocument(document);
    recordPropertyUndo("embeddedDocumentData", oldData, embeddedDocumentData());
    if (!oldURL.toUrl().isEmpty())
        recordPropertyUndo("fileURL", oldURL, QUrl());
    didChangeValue(QStringLiteral("embeddedDocument"));
}

QByteArray ECEmbeddedDocumentObject::embeddedDocumentData() const
{
    if (!m_document || !m_fileURL.isEmpty())
        return {};
    if (!m_cachedDataValid) {
        m_cachedData = ECDocument::archiveDocument(m_document);
        m_cachedDataValid = true;
    }
    return m_cachedData;
}

void ECEmbeddedDocumentObject::setEmbeddedDocumentData(const QByteArray& data)
{
    if (m_fileURL.isEmpty() && m_document && data == embeddedDocumentData())
        return;
    ECDocument* document = nullptr;
    m_loadFailureReason.clear();
    if (!data.isEmpty()) {
        document = ECDocument::unarchiveDocumentWithData(data);
        if (!document) {
            m_loadFailureReason = tr("The embedded document cannot be read.");
            qCWarning(ecCore) << "embedded document object:" << m_loadFailureReason;
            return;
        }
    }
    const QVariant oldData = embeddedDocumentData();
    adoptDocument(document);
    m_cachedData = data;
    m_cachedDataValid = document != nullptr;
    recordPropertyUndo("embeddedDocumentData", oldData, data);
    didChangeValue(QStringLiteral("embeddedDocument"));
}

void ECEmbeddedDocumentObject::setFileURL(const QUrl& url)
{
    if (url == m_fileURL)
        return;
    const QVariant oldURL = m_fileURL;
    const QVariant oldData = embeddedDocumentData();
    m_fileURL = url;
    m_loadFailureReason.clear();
    ECDocument* document = nullptr;
    if (!url.isEmpty()) {
        const QString path = url.isLocalFile() ? url.toLocalFile() : url.toString();
        document = ECDocument::unarchiveDocumentFromPath(path);
        if (!document) {
            // The link is kept (the file may come back); the object shows nothing meanwhile.
            m_loadFailureReason = tr("The linked document “%1” cannot be read.").arg(path);
            qCWarning(ecCore) << "embedded document object:" << m_loadFailureReason;
        }
    }
    adoptDocument(document);
    recordPropertyUndo("fileURL", oldURL, m_fileURL);
    if (!oldData.toByteArray().isEmpty())
        recordPropertyUndo("embeddedDocumentData", oldData, QByteArray());
    didChangeValue(QStringLiteral("fileURL"));
    didChangeValue(QStringLiteral("embeddedDocument"));
}

void ECEmbeddedDocumentObject::embeddedDocumentWasEdited()
{
    m_cachedDataValid = false;
    didChangeValue(QStringLiteral("embeddedDocument"));
    // The embedded document is saved as part of this one: this document is now edited.
    if (ECObjectsContainer* container = objectsContainer()) {
        if (ECDocument* document = container->document())
            document->markEditedWithoutUndoRegistration(container, this);
    }
}

void ECEmbeddedDocumentObject::objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                                         const QList<ECBaseObject*>& withChangedObjects)
{
    (void)container;
    (void)withChangedObjects;
    if (inDocumentDidChange == m_document)
        embeddedDocumentWasEdited();
}

void ECEmbeddedDocumentObject::objectsInObjectsContainerWithoutUndoRegistration(ECObjectsContainer* container,
                                                                                ECDocument* inDocumentDidChange,
                                                                                ECBaseObject* withChangedObject)
{
    (void)container;
    (void)withChangedObject;
    if (inDocumentDidChange == m_document)
        embeddedDocumentWasEdited();
}

QTransform ECEmbeddedDocumentObject::artboardToObject() const
{
    const ECObjectsContainer* artboard = m_document ? m_document->primaryObjectsContainer() : nullptr;
    if (!artboard)
        return {};
    const QSizeF from = artboard->size();
    const QSizeF to = scale();
    if (!(from.width() > 0 && from.height() > 0))
        return {};
    // The artboard keeps its proportions, centred in the frame.
    const double factor = std::min(to.width() / from.width(), to.height() / from.height());
    QTransform t;
    t.translate((to.width() - from.width() * factor) / 2, (to.height() - from.height() * factor) / 2);
    t.scale(factor, factor);
    return t;
}

QPainterPath ECEmbeddedDocumentObject::outlinePath() const
{
    const ECObjectsContainer* artboard = m_document ? m_document->primaryObjectsContainer() : nullptr;
    if (!artboard)
        return {};
    QPainterPath path;
    path.addRect(QRectF(QPointF(), artboard->size()));
    return artboardToObject().map(path);
}

bool ECEmbeddedDocumentObject::hasAnyContentToPreview() const
{
    return m_document && m_document->primaryObjectsContainer();
}

void ECEmbeddedDocumentObject::drawPlain(QPainter* painter) const
{
    const ECObjectsContainer* artboard = m_document ? m_document->primaryObjectsContainer() : nullptr;
    if (!artboard || !painter)
        return;
    painter->save();
    painter->setTransform(artboardToObject(), true);
    const QRectF bounds(QPointF(), artboard->size());
    painter->setClipRect(bounds, Qt::IntersectClip);
    if (artboard->backgroundColor().alpha() > 0)
        painter->fillRect(bounds, artboard->backgroundColor());
    for (const ECBaseObject* object : artboard->objects()) {
        if (!object->visible())
            continue;
        painter->save();
        painter->setTransform(object->transform(), true);
        painter->setOpacity(painter->opacity() * object->opacity());
        object->drawPlain(painter);
        painter->restore();
    }
    painter->restore();
}

QImage ECEmbeddedDocumentObject::createIconImage(const QSize& size) const
{
    // A page holding a smaller page.
    QPainterPath outer;
    outer.addRoundedRect(QRectF(0, 0, 100, 100), 8, 8);
    QPainterPath hole;
    hole.addRect(QRectF(10, 10, 80, 80));
    QPainterPath inner;
    inner.addRoundedRect(QRectF(25, 25, 50, 50), 5, 5);
    return ECObjectIconPainter::iconFromPath(outer.subtracted(hole).united(inner), size);
}

QVariantList ECEmbeddedDocumentObject::propertyEditDictionaries() const
{
    QVariantList list = ECBaseObject::propertyEditDictionaries();
    int order = 800;
    for (const char* placeholder : { "SelectNewFileEmbeddedDocumentButtonPlaceholder", "EditEmbeddedDocumentButtonPlaceholder" }) {
        const QString name = QString::fromLatin1(placeholder);
        list << valueDescription(QStringLiteral("ButtonValueEditor"), QStringLiteral("ECEmbeddedDocumentObject.") + name, order,
                                 {}, {}, { { QStringLiteral("PlaceholderType"), name } });
        order -= 10;
    }
    return list;
}
