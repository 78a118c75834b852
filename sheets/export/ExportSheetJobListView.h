// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/export/ECBaseExportControllerJob.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class ExportSheet;
class ExportSheetJobListViewTableViewCell;
class ExportSheetJobListViewTableViewRowView;
class QAction;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

// The export sheet's working list of jobs: one row per job in a scroll area, a pull-down
// that adds a job of any format and a button that removes the selected one. The selected job
// is observable under "currentSelectedJob".
class ExportSheetJobListView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(ECBaseExportControllerJob* currentSelectedJob READ currentSelectedJob WRITE setCurrentSelectedJob)
public:
    explicit ExportSheetJobListView(ExportSheet* exportSheet, QWidget* parent = nullptr);
    ~ExportSheetJobListView() override;

    ExportSheet* exportSheet() const;

    // Stores a copy, reloads and selects the first job unless it is selected already.
    void setCurrentJobs(const QList<ECBaseExportControllerJob*>& jobs);
    QList<ECBaseExportControllerJob*> currentJobs() const;
    ECBaseExportControllerJob* currentSelectedJob() const { return m_currentSelectedJob; }
    void setCurrentSelectedJob(ECBaseExportControllerJob* job);

    // Cells forget their jobs; the list lets go of every job. Safe twice.
    void teardown();

    QToolButton* addJobPopupButton() const { return m_addJobPopupButton; }
    QToolButton* removeJobButton() const { return m_removeJobButton; }
    QList<ExportSheetJobListViewTableViewCell*> cells() const;
    ExportSheetJobListViewTableViewCell* cellForJob(const ECBaseExportControllerJob* job) const;
    // Every cell shows its job again (a location change can make or end a duplicate pair).
    void reconfigureAllCells();

    // Whether rows draw their selection at full strength (the list has focus).
    bool isEmphasized() const;

public slots:
    void addPopupButton(QAction* item);
    void removeButton(QObject* sender = nullptr);

signals:
    void valueChanged(const QString& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class ExportSheetJobListViewTableViewRowView;
    void buildAddMenu();
    void reloadTableView();
    void updateSelection();
    void rowClicked(int row);
    int selectedRow() const;

    QPointer<ExportSheet> m_exportSheet;
    QList<QPointer<ECBaseExportControllerJob>> m_currentJobs;
    QPointer<ECBaseExportControllerJob> m_currentSelectedJob;
    QList<ExportSheetJobListViewTableViewRowView*> m_rows;
    QScrollArea* m_scrollArea = nullptr;
    QWidget* m_rowsContainer = nullptr;
    QVBoxLayout* m_rowsLayout = nullptr;
    QToolButton* m_addJobPopupButton = nullptr;
    QToolButton* m_removeJobButton = nullptr;
    bool m_tornDown = false;
};
