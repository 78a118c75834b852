// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class ECObjectsContainer;

// A ruler guide of an artboard: horizontal (a y position) or vertical (an x position), in
// whole points.
class ECObjectsContainerRulerGuide : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isHorizontal READ isHorizontal WRITE setIsHorizontal)
    Q_PROPERTY(int position READ position WRITE setPosition)

public:
    explicit ECObjectsContainerRulerGuide(QObject* parent = nullptr);

    bool isHorizontal() const { return m_isHorizontal; }
    void setIsHorizontal(bool flag);
    int position() const { return m_position; }
    void setPosition(int position); // undoable once in a container of a document
    ECObjectsContainer* objectsContainer() const;
    void setObjectsContainer(ECObjectsContainer* container) { m_container = container; }

signals:
    void valueChanged(const QString& key);

private:
    bool m_isHorizontal = true;
    int m_position = 0;
    QPointer<ECObjectsContainer> m_container;
};
