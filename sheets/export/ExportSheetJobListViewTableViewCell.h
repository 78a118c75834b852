// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJobDelegate.h"
#include "sheets/export/ExportSheetJobListView.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QToolButton;

// A job in the list: its format, icon, location and a short description, and a button that
// chooses the location. While it shows a job the cell is that job's delegate, and only its.
class ExportSheetJobListViewTableViewCell : public QWidget, public ECBaseExportControllerJobDelegate {
    Q_OBJECT
public:
    explicit ExportSheetJobListViewTableViewCell(ExportSheetJobListView* list, QWidget* parent = nullptr);
    ~ExportSheetJobListViewTableViewCell() override;

    ECBaseExportControllerJob* lastJob() const { return m_lastJob; }

    void configureWithJob(ECBaseExportControllerJob* job);
    void reconfigureWithLastJob();
    void forgetJob();
    // Drawn on the row's selection.
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }

    QLabel* typeLabel() const { return m_typeLabel; }
    QLabel* pathLabel() const { return m_pathLabel; }
    QToolButton* selectPathButton() const { return m_selectPathButton; }

    // ECBaseExportControllerJobDelegate
    void exportControllerJobDidChangePropertiesAffectingCompositor(ECBaseExportControllerJob* job) override;
    void exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(
        ECBaseExportControllerJob* job) override;
    void exportControllerJobDidChangePropertiesAffectingURLs(ECBaseExportControllerJob* job) override;

public slots:
    void selectPath(QObject* sender = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updatePathLabelText();

    QPointer<ExportSheetJobListView> m_exportSheetJobListView;
    // A job that goes away takes its delegate list with it; the pointer then turns null.
    QPointer<ECBaseExportControllerJob> m_lastJob;
    QLabel* m_typeLabel = nullptr;
    QLabel* m_iconImageView = nullptr;
    QLabel* m_pathLabel = nullptr;
    QLabel* m_infoLabel = nullptr;
    QToolButton* m_selectPathButton = nullptr;
    QString m_fullPath;
    QString m_info;
    bool m_selected = false;
};
