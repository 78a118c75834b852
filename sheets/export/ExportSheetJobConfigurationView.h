// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class ECBaseExportControllerJob;
class ExportSheet;
#include "sheets/export/ExportSheetJobConfigurationViewBaseView.h"
class QLabel;
class QScrollArea;

// The settings of the selected job, beside the preview: one format view chosen by the job's
// class, in a vertical scroll area so that nothing is cut off at the sheet's smallest size.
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

    // The registered format view class for a job, or empty for a job of another class.
    static QString viewClassForJob(const ECBaseExportControllerJob* job);
    ExportSheetJobConfigurationViewBaseView* currentView() const { return m_currentView; }
    QScrollArea* scrollArea() const { return m_scrollArea; }
    QLabel* titleLabel() const { return m_titleLabel; }

private:
    void updateCurrentView();

    QPointer<ExportSheet> m_exportSheet;
    QPointer<ECBaseExportControllerJob> m_job;
    QPointer<ExportSheetJobConfigurationViewBaseView> m_currentView;
    QLabel* m_titleLabel = nullptr;
    QScrollArea* m_scrollArea = nullptr;
};
