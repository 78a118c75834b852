// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECLabel.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECPropertyUndo.h"

#include <QPainter>
#include <QUuid>

// Holds a label's identifier, title and colour, draws its icon, and links it to objects by
// identifier text rather than by pointer. Assigning writes that text into the object, and finding
// the assigned objects scans the container for it, so without a container none are found. The
// setters share one order: skip an equal value, store, record undo while the container lists the
// label, then announce.
ECLabel::ECLabel(QObject* parent)
    : QObject(parent)
    , m_uniqueIdentifier(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

void ECLabel::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    const QString old = m_title;
    m_title = title;
    // Having a container is not enough: a label absent from its list changes without an undo step,
    // though the signal is still sent.
    if (m_container && m_container->availableLabels().contains(this))
        ECPropertyUndo::record(m_container->undoManager(), this, QStringLiteral("title"), old, title);
    emit valueChanged(QStringLiteral("title"));
}

void ECLabel::setPlatformColor(const QColor& color)
{
    if (color == m_color)
        return;
    const QColor old = m_color;
    m_color = color;
    if (m_container && m_container->availableLabels().contains(this))
        ECPropertyUndo::record(m_container->undoManager(), this, QStringLiteral("platformColor"), old, color);
    emit valueChanged(QStringLiteral("platformColor"));
    // The icon is drawn from the colour and has no setter, so its change is announced here.
    emit valueChanged(QStringLiteral("labelIconPlatformImage"));
}

QImage ECLabel::labelIconPlatformImage() const
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_color.darker(130), 1));
    painter.setBrush(m_color);
    // The pen is centred on the edge: 2.5 to 13.5 with a width of 1 covers 2 to 14, leaving two
    // clear pixels on each side.
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    return image;
}

QImage ECLabel::noLabelIconPlatformImage()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
    painter.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    return image;
}

QList<ECBaseObject*> ECLabel::assignedObjects() const
{
    QList<ECBaseObject*> objects;
    if (!m_container)
        return objects;
    for (ECBaseObject* object : m_container->allObjectsIncludingSubObjects()) {
        if (object->assignedLabelIdentifier() == m_uniqueIdentifier)
            objects.append(object);
    }
    return objects;
}

QString ECLabel::localizedObjectsCountString() const
{
    const int count = int(assignedObjects().size());
    return count == 1 ? tr("1 object") : tr("%1 objects").arg(count);
}

QSet<ECLabel*> ECLabel::allAssignedLabelsOfObjects(const QList<ECBaseObject*>& objects)
{
    QSet<ECLabel*> labels;
    for (ECBaseObject* object : objects) {
        // Null entries are skipped, so a null in the result stands for an unlabelled object.
        if (object)
            labels.insert(object->assignedLabel());
    }
    return labels;
}

void ECLabel::assignLabelToObject(ECBaseObject* object)
{
    if (object)
        object->setAssignedLabelIdentifier(m_uniqueIdentifier);
}

void ECLabel::removeLabelFromObject(ECBaseObject* object)
{
    // An object that carries another label keeps it.
    if (object && object->assignedLabelIdentifier() == m_uniqueIdentifier)
        object->setAssignedLabelIdentifier(QString());
}

ECLabel* ECLabel::copy() const
{
    // The copy shares the identifier, so it matches the same objects once given a container. It
    // starts without parent or container, and the caller owns it.
    auto* label = new ECLabel();
    label->m_uniqueIdentifier = m_uniqueIdentifier;
    label->m_title = m_title;
    label->m_color = m_color;
    return label;
}

ECObjectsContainer* ECLabel::objectsContainer() const { return m_container.data(); }

void ECLabel::setUniqueIdentifier(const QString& identifier)
{
    if (identifier == m_uniqueIdentifier)
        return;
    const QString old = m_uniqueIdentifier;
    // Objects storing the old text are not touched here, so assignedObjects() stops matching them.
    m_uniqueIdentifier = identifier;
    if (m_container && m_container->availableLabels().contains(this))
        ECPropertyUndo::record(m_container->undoManager(), this, QStringLiteral("uniqueIdentifier"), old, identifier);
    emit valueChanged(QStringLiteral("uniqueIdentifier"));
}
