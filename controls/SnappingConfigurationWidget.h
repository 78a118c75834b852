// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSize>

#include "core/model/ECObjectsContainer.h"
#include <QWidget>

// The snapping settings of an artboard.
class SnappingConfigurationWidget : public QObject {
    Q_OBJECT
public:
    explicit SnappingConfigurationWidget(ECObjectsContainer* objectsContainer);

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }

    // Showing (edges: 0 left, 1 bottom, 2 right, 3 top); until the widget is built these
    // record where it was asked to open and release it.
    void showAttachedToView(QWidget* view, const QSize& withSize, int andPreferredEdge);
    void showAtCursorPositionInView(QWidget* view);
    QWidget* attachedToView() const { return m_attachedToView; }
    QSize requestedSize() const { return m_requestedSize; }
    int preferredEdge() const { return m_preferredEdge; }
    bool shownAtCursorPosition() const { return m_shownAtCursor; }

private:
    void notAvailable(QWidget* view);

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<QWidget> m_attachedToView;
    QSize m_requestedSize;
    int m_preferredEdge = -1;
    bool m_shownAtCursor = false;
};
