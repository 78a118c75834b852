// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/VectoriziationSheet.h"

#include <QLoggingCategory>

// Holds an image, a canvas view and a group name; opening it logs that name and schedules the
// object's own deletion, so it must be created with new.
Q_LOGGING_CATEGORY(vectorizationSheet, "emblara.vectorize")

VectoriziationSheet::VectoriziationSheet(QWidget* canvasView, const QImage& image, const QString& proposedGroupName)
    : m_canvasView(canvasView)
    , m_image(image)
    , m_proposedGroupName(proposedGroupName)
{
}

void VectoriziationSheet::openAsSheetModalForWindow(QWidget*)
{
    qCInfo(vectorizationSheet, "Vectorizing \"%s\" is not available yet", qPrintable(m_proposedGroupName));
    deleteLater();
}
