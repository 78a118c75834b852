// SPDX-License-Identifier: GPL-3.0-or-later
// The progress view of a run.
#include "sheets/ExportSheet.h"

#include <QLabel>
#include <QProgressBar>

// Shows a run's progress: values are clamped to 0..1 and scaled, so 0.25 gives 250 of 1000.
// Resetting the range each time also ends a busy bar.
void ExportSheet::setExportProgress(double progress)
{
    if (!m_progressIndicatorForExport)
        return;
    m_progressIndicatorForExport->setRange(0, 1000);
    m_progressIndicatorForExport->setValue(int(qBound(0.0, progress, 1.0) * 1000));
}

void ExportSheet::setExportProgressLabel(const QString& label)
{
    if (m_progressLabelTextFieldForExport)
        m_progressLabelTextFieldForExport->setText(label);
}
