// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class ECBaseExportControllerJob;
class ExportSheet;

// The export sheet's preview of the selected job.
class ExportSheetPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit ExportSheetPreviewView(ExportSheet* exportSheet, QWidget* parent = nullptr);
    ~ExportSheetPreviewView() override;

    ExportSheet* exportSheet() const;
    ECBaseExportControllerJob* jobToPreview() const { return m_jobToPreview; }
    void setJobToPreview(ECBaseExportControllerJob* job);
    // Lets go of the job and the sheet. Safe twice.
    void teardown();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<ExportSheet> m_exportSheet;
    QPointer<ECBaseExportControllerJob> m_jobToPreview;
};
