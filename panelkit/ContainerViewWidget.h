// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include <QPointer>
#include <QString>
#include <QVariant>

class ContainerView;
class ECDocumentCanvasView;

// One panel class shown in a popover: a 500 x 600 panel container without a background is
// the widget's content. The panel is made at once, with the user data already in place, so
// its createSubviews can read it; it has no document. Deleting the widget tears the panel
// down. Show it with the base's calls (showAtCursorPositionInView, showAttachedToView).
class ContainerViewWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    ~ContainerViewWidget() override;

    QString contentViewClass() const { return m_contentViewClass; }
    ContainerView* containerViewForContentViewClass() const;

protected:
    friend class BaseFloatingWidget;
    // Made through BaseFloatingWidget::create<ContainerViewWidget>(className, canvas or nullptr, userData).
    ContainerViewWidget(const QString& baseContainerContentViewClass, ECDocumentCanvasView* documentCanvasView,
                        const QVariant& userDataForContainerView);
    void initialize() override;

private:
    QString m_contentViewClass;
    QPointer<ContainerView> m_containerViewForContentViewClass;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QVariant m_userDataForContainerView;
};
