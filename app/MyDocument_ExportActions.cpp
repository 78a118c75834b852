// SPDX-License-Identifier: GPL-3.0-or-later
// The export commands: each opens the export sheet in its mode.
#include "app/MyDocument.h"

#include "core/export/ECExportController.h"
#include "core/support/KTImageHelper.h"
#include "platform/toolkit/Beep.h"
#include "sheets/ExportSheet.h"

#include <QFileInfo>

void MyDocument::openExportSheet(bool presentExportSelectionAtStart, int exportMode)
{
    if (!m_document)
        return;
    auto* sheet = KTBaseSheet::create<ExportSheet>(m_document, presentExportSelectionAtStart, exportMode);
    // "Logo.final.emblara" proposes "Logo.final"; an untitled document proposes nothing.
    const QString path = filePath();
    sheet->setDefaultNameForDocument(path.isEmpty() ? QString() : QFileInfo(path).completeBaseName());
    sheet->openAsSheetModalForWindow(windowForSheet());
    // Unopened (no window), nobody would release it.
    if (!sheet->isOpen())
        sheet->deleteLater();
}

void MyDocument::export_(QObject*) { openExportSheet(true, ECExportController::ECExportControllerModeBatch); }

void MyDocument::batchExport(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModeBatch); }

void MyDocument::exportAsPNG(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModePNG); }

void MyDocument::exportAsJPG(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModeJPG); }

void MyDocument::exportAsHEIF(QObject*)
{
    // A shortcut or a stale item must not open a sheet whose run can only fail.
    if (!KTImageHelper::supportsHEIFImageEncode()) {
        beep();
        return;
    }
    openExportSheet(false, ECExportController::ECExportControllerModeHEIF);
}

void MyDocument::exportAsPDF(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModePDF); }

void MyDocument::exportAsEPS(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModeEPS); }

void MyDocument::exportAsSVG(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModeSVG); }

void MyDocument::exportAsPhotoshop(QObject*) { openExportSheet(false, ECExportController::ECExportControllerModePSD); }

void MyDocument::exportAsLayers(QObject*)
{
    openExportSheet(false, ECExportController::ECExportControllerModePNGLayers);
}
