// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

// An image fitted into the view keeping its aspect ratio; without an image, and when asked
// to, a dashed rounded placeholder.
class FadingImageView : public QWidget {
    Q_OBJECT
public:
    explicit FadingImageView(QWidget* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    void setDisplayPlaceholderIfNoImageIsPresent(bool display);

    // The placeholder currently shown (null when none).
    QImage placeholderImage() const { return m_placeholder; }
    static QImage makePlaceholder(const QSize& size, qreal backingScale);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void setOrUpdatePlaceholderIfNecessary();

    QImage m_image;
    QImage m_placeholder;
    bool m_displayPlaceholder = false;
};
