// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetPreviewView.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "sheets/ExportSheet.h"

#include <QPainter>
#include <QPainterPath>

ExportSheetPreviewView::ExportSheetPreviewView(ExportSheet* exportSheet, QWidget* parent)
    : QWidget(parent)
    , m_exportSheet(exportSheet)
{
    setObjectName(QStringLiteral("ExportSheetPreviewView"));
}

ExportSheetPreviewView::~ExportSheetPreviewView()
{
    teardown();
}

ExportSheet* ExportSheetPreviewView::exportSheet() const
{
    return m_exportSheet;
}

void ExportSheetPreviewView::setJobToPreview(ECBaseExportControllerJob* job)
{
    if (m_jobToPreview == job)
        return;
    m_jobToPreview = job;
    update();
}

void ExportSheetPreviewView::teardown()
{
    m_jobToPreview = nullptr;
    m_exportSheet = nullptr;
}

void ExportSheetPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QColor fill = palette().color(QPalette::Base);
    painter.fillPath(frame, fill);
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.15);
    painter.setPen(border);
    painter.drawPath(frame);
}
