// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// A rendered preview of one drawing object on a rounded, faint background. The image is
// made for the bounds inset by 20 and kept until the bounds change or updatePreview().
class ObjectPreviewView : public QWidget {
    Q_OBJECT
public:
    // Renders an object into an image of at most maximumSize points at the scale.
    using Renderer = std::function<QImage(QObject* object, const QSize& maximumSize, qreal contentsScale)>;

    explicit ObjectPreviewView(QWidget* parent = nullptr);

    // The renderer previews use; the compositor unless replaced (an empty one restores it).
    static void setRenderer(Renderer renderer);

    QObject* objectToPreview() const { return m_objectToPreview; }
    // Ignored for the same object.
    void setObjectToPreview(QObject* object);
    void updatePreview();
    int renderCount() const { return m_renderCount; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QObject> m_objectToPreview;
    QImage m_cachedImage;
    QRect m_cachedImageUsedBounds;
    int m_renderCount = 0;
};
