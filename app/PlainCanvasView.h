// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

#include "core/model/ECDocument.h"
class ECCompositor;
class ECObjectsContainer;

// Shows a document's primary artboard fitted into the view: the artboard's background and
// its objects with their fills, strokes and effects, as the compositor draws them.
class PlainCanvasView : public QWidget {
    Q_OBJECT
public:
    explicit PlainCanvasView(QWidget* parent = nullptr);
    ~PlainCanvasView() override;

    void setDocument(ECDocument* document);
    ECDocument* document() const { return m_document; }
    bool isUserEditable() const { return m_userEditable; }
    void setIsUserEditable(bool flag) { m_userEditable = flag; }
    bool isUserZoomable() const { return m_userZoomable; }
    void setIsUserZoomable(bool flag) { m_userZoomable = flag; }

    // The artboard's place in the view.
    QRectF artboardRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void releaseCompositor();

    QPointer<ECDocument> m_document;
    // Kept between paints so unchanged objects are not prepared again.
    ECCompositor* m_compositor = nullptr;
    QPointer<ECObjectsContainer> m_compositedContainer;
    bool m_userEditable = true;
    bool m_userZoomable = true;
};
