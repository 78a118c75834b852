// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QImage>

// A small image-only button of a style card's title bar. The image is a template mask
// tinted to the current look; it scales down, never up.
class StylesContentViewBaseSubViewTitleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit StylesContentViewBaseSubViewTitleButton(const QImage& iconMask = QImage(), QWidget* parent = nullptr);

    QImage iconMask() const { return m_iconMask; }
    void setIconMask(const QImage& mask);
    void updateButtonIcon();

    // Fires clicked() on press instead of release.
    void setFiresActionOnMouseDown(bool flag) { m_firesOnDown = flag; }

signals:
    void actionFired();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage m_iconMask;
    QImage m_buttonImage;
    bool m_firesOnDown = false;
};
