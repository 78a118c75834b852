// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "panels/tools/BaseToolsContentViewItemView.h"

#include <QFont>
#include <QImage>
#include <QPointer>

#include <functional>

// An image with a title under it that adds something when clicked. Hand-drawn so that the
// hover highlight, the pressed and inactive tints and the dimming follow the column's look.
// The action is a selector name performed on the target with the item view as sender, on a
// release inside the view only.
class ToolsContentViewButtonItemView : public BaseToolsContentViewItemView {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled)
public:
    static constexpr int ButtonHeight = 44;

    explicit ToolsContentViewButtonItemView(ToolsContentView* toolsContentView, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QObject* target() const { return m_target; }
    void setTarget(QObject* target) { m_target = target; }
    QString action() const { return m_action; }
    void setAction(const QString& action) { m_action = action; }
    // Looks the target up when the item acts instead of keeping one (nullptr: none).
    void setTargetProvider(std::function<QObject*()> provider) { m_targetProvider = std::move(provider); }
    QObject* effectiveTarget() const;

    bool mouseIsDown() const { return m_mouseIsDown; }
    bool mouseIsDownInside() const { return m_mouseIsDownInside; }
    bool mouseIsInside() const { return m_mouseIsInside; }

    int requiredHeightForWidth(int width) const override;
    void teardown() override;

    // Geometry in a view of the given bounds (top-left origin, y grows downwards).
    static QFont titleFont();
    static QRectF spaceForTitle(const QRectF& bounds);
    static QRectF rectForTitle(const QRectF& bounds, const QString& title);
    static QRectF spaceForImage(const QRectF& bounds);
    static QRectF rectForImage(const QRectF& bounds, const QSizeF& imagePointSize);
    // The image's size in points (pixels over its device pixel ratio).
    static QSizeF pointSizeOfImage(const QImage& image);

    QRectF rectForImage() const { return rectForImage(QRectF(rect()), pointSizeOfImage(m_image)); }
    QRectF rectForTitle() const { return rectForTitle(QRectF(rect()), m_title); }
    // 1, 0.5 when disabled, halved again in an inactive window.
    double drawingOpacity() const;
    bool drawsInActiveWindow() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

    void setMouseIsDown(bool down, bool inside);
    void setMouseIsInside(bool inside);
    void updateMouseIsInsideNow();
    void drawButton(QPainter* painter);

private:
    QString m_title;
    QImage m_image;
    bool m_enabled = true;
    QPointer<QObject> m_target;
    std::function<QObject*()> m_targetProvider;
    QString m_action;
    bool m_mouseIsDown = false;
    bool m_mouseIsDownInside = false;
    bool m_mouseIsInside = false;
};
