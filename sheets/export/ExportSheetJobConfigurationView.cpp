// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobConfigurationView.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "sheets/ExportSheet.h"

#include <QLabel>
#include <QVBoxLayout>

ExportSheetJobConfigurationView::ExportSheetJobConfigurationView(ExportSheet* exportSheet, QWidget* parent)
    : QWidget(parent)
    , m_exportSheet(exportSheet)
{
    setObjectName(QStringLiteral("ExportSheetJobConfigurationView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_titleLabel = new QLabel(this);
    QFont font = m_titleLabel->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.2);
    m_titleLabel->setFont(font);
    layout->addWidget(m_titleLabel);
    layout->addStretch(1);
}

ExportSheetJobConfigurationView::~ExportSheetJobConfigurationView()
{
    teardown();
}

ExportSheet* ExportSheetJobConfigurationView::exportSheet() const
{
    return m_exportSheet;
}

void ExportSheetJobConfigurationView::setJob(ECBaseExportControllerJob* job)
{
    m_job = job;
    m_titleLabel->setText(job ? job->jobDisplayName() : QString());
}

void ExportSheetJobConfigurationView::teardown()
{
    m_job = nullptr;
    m_exportSheet = nullptr;
    if (m_titleLabel)
        m_titleLabel->clear();
}
