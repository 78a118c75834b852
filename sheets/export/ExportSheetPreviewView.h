// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QWidget>

class ECBaseExportControllerJob;
class ECDocument;
class ExportSheet;
#include "sheets/export/ExportSheetPreviewViewTypeViews.h"
class QComboBox;
class QLabel;
#include <QMessageBox>
class QScrollArea;

// The export sheet's preview of the selected job: what a trial run with the job's settings
// writes, at a chosen zoom on a chosen background, with its size in bytes.
class ExportSheetPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit ExportSheetPreviewView(ExportSheet* exportSheet, QWidget* parent = nullptr);
    ~ExportSheetPreviewView() override;

    ExportSheet* exportSheet() const;
    ECDocument* document() const;
    ECBaseExportControllerJob* jobToPreview() const { return m_jobToPreview; }
    void setJobToPreview(ECBaseExportControllerJob* job);
    // Lets go of the job and the sheet. Safe twice.
    void teardown();

    // Hidden below 1 byte.
    void setByteFileSizeToDisplay(qint64 bytes);
    // The selected zoom (tag × 0.01), or the job's own when no item matches it.
    double currentZoomLevel() const;
    int currentBackgroundMode() const;
    static QStringList availableTypeViewClasses();

    ExportSheetPreviewViewBaseTypeView* currentTypeView() const { return m_currentTypeView; }
    QScrollArea* scrollView() const { return m_scrollView; }
    QComboBox* zoomPopupButton() const { return m_zoomPopupButton; }
    QComboBox* backgroundModePopupButton() const { return m_backgroundModePopupButton; }
    QLabel* fileSizeLabel() const { return m_fileSizeLabel; }

    // The alert of a failed run; no second one while it is open.
    void presentErrorAlert(const QString& message);
    QMessageBox* openErrorAlert() const { return m_errorAlert; }

public slots:
    void zoomPopupDidChange(QObject* sender = nullptr);
    void backgroundPopupDidChange(QObject* sender = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void updateTypeView();
    void selectItemsFromJob();

    QPointer<ExportSheet> m_exportSheet;
    QPointer<ECBaseExportControllerJob> m_jobToPreview;
    QPointer<ExportSheetPreviewViewBaseTypeView> m_currentTypeView;
    QScrollArea* m_scrollView = nullptr;
    QComboBox* m_zoomPopupButton = nullptr;
    QComboBox* m_backgroundModePopupButton = nullptr;
    QLabel* m_fileSizeLabel = nullptr;
    QPointer<QMessageBox> m_errorAlert;
};
