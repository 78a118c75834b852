// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"

void MainWindow::checkForVectorExport(QObject* sender)
{
    (void)sender;
    // The complaints widget comes with its own issue; until then the check is not offered.
    logNotAvailableYet(QStringLiteral("VectorExportComplaintsWidget"));
}

void MainWindow::vectorExportComplaintsWidgetWantsToRevealObject(QObject* object)
{
    auto* baseObject = qobject_cast<ECBaseObject*>(object);
    if (!baseObject || !m_documentCanvasView)
        return;
    m_documentCanvasView->setSelectedObjects({ baseObject });
}
