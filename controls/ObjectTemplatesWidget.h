// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/StandInPopover.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include "core/canvas/ECDocumentCanvasView.h"
#include <QWidget>

// Offers ready-made objects to add to the canvas.
class ObjectTemplatesWidget : public StandInPopover {
    Q_OBJECT
public:
    explicit ObjectTemplatesWidget(ECDocumentCanvasView* documentCanvasView);

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }

private:
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
};
