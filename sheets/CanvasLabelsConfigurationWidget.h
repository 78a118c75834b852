// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/StandInPopover.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include "core/canvas/ECDocumentCanvasView.h"
#include <QWidget>

// Chooses which labels the canvas shows; its editing sheet opens on windowForSheet.
class CanvasLabelsConfigurationWidget : public StandInPopover {
    Q_OBJECT
public:
    CanvasLabelsConfigurationWidget(ECDocumentCanvasView* documentCanvasView, QWidget* windowForSheet);

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    QWidget* windowForSheet() const { return m_windowForSheet; }

private:
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<QWidget> m_windowForSheet;
};
