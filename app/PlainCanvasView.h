// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/model/ECDocument.h"
class ECObjectsContainer;
class QPainter;

// Shows a document's primary artboard fitted into the view: the artboard's background and
// its objects drawn back to front without their effects.
class PlainCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit PlainCanvasView(QWidget* parent = nullptr);

    void setDocument(ECDocument* document);
    ECDocument* document() const { return m_document; }
    bool isUserEditable() const { return m_userEditable; }
    void setIsUserEditable(bool flag) { m_userEditable = flag; }
    bool isUserZoomable() const { return m_userZoomable; }
    void setIsUserZoomable(bool flag) { m_userZoomable = flag; }

    // The artboard's place in the view.
    QRectF artboardRect() const;
    // Draws the container's objects in container coordinates.
    static void drawObjectsContainer(QPainter* painter, const ECObjectsContainer* container);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ECDocument> m_document;
    bool m_userEditable = true;
    bool m_userZoomable = true;
};
