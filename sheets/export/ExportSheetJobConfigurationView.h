// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class ECBaseExportControllerJob;
class ExportSheet;
class QLabel;

// The settings of the selected job, beside the preview.
class ExportSheetJobConfigurationView : public QWidget {
    Q_OBJECT
public:
    explicit ExportSheetJobConfigurationView(ExportSheet* exportSheet, QWidget* parent = nullptr);
    ~ExportSheetJobConfigurationView() override;

    ExportSheet* exportSheet() const;
    ECBaseExportControllerJob* job() const { return m_job; }
    void setJob(ECBaseExportControllerJob* job);
    // Lets go of the job and the sheet. Safe twice.
    void teardown();

    QLabel* titleLabel() const { return m_titleLabel; }

private:
    QPointer<ExportSheet> m_exportSheet;
    QPointer<ECBaseExportControllerJob> m_job;
    QLabel* m_titleLabel = nullptr;
};
