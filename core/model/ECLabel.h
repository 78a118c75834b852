// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSet>

class ECObjectsContainer;
class ECBaseObject;

// A label of an artboard; an object carries at most one.
class ECLabel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString uniqueIdentifier READ uniqueIdentifier WRITE setUniqueIdentifier)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QColor platformColor READ platformColor WRITE setPlatformColor)
    Q_PROPERTY(QImage labelIconPlatformImage READ labelIconPlatformImage STORED false)

public:
    explicit ECLabel(QObject* parent = nullptr);

    QString uniqueIdentifier() const { return m_uniqueIdentifier; }
    void setUniqueIdentifier(const QString& identifier);
    QString title() const { return m_title; }
    void setTitle(const QString& title); // undoable in a document
    QColor platformColor() const { return m_color; }
    void setPlatformColor(const QColor& color); // undoable; announces the icon too

    ECObjectsContainer* objectsContainer() const;
    void setObjectsContainer(ECObjectsContainer* container) { m_container = container; }

    // A 16 × 16 round swatch in the label's colour.
    QImage labelIconPlatformImage() const;
    static QImage noLabelIconPlatformImage();
    // "1 object" / "N objects" carrying this label in its container.
    QString localizedObjectsCountString() const;
    QList<ECBaseObject*> assignedObjects() const;

    // The labels of the objects; contains nullptr when any object has none.
    static QSet<ECLabel*> allAssignedLabelsOfObjects(const QList<ECBaseObject*>& objects);
    void assignLabelToObject(ECBaseObject* object); // undoable
    void removeLabelFromObject(ECBaseObject* object); // undoable; only if it carries this label

    ECLabel* copy() const;

signals:
    void valueChanged(const QString& key);

private:
    QString m_uniqueIdentifier;
    QString m_title;
    QColor m_color { 255, 149, 0 };
    QPointer<ECObjectsContainer> m_container;
};
