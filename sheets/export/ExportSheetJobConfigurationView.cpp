// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobConfigurationView.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetJobConfigurationViewBaseView.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// Shows the settings view that fits the current export job, under a title with the job's name.
// setJob stores the job and calls updateCurrentView, which looks up a view class through
// viewClassForJob, creates the view and places it in the scroll area. A job without a matching
// view leaves the area empty. Each old view is torn down before it is deleted.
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
    m_titleLabel->setContentsMargins(ExportSheetJobConfigurationViewBaseView::inset, 0, 0, 0);
    layout->addWidget(m_titleLabel);
    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("configurationScrollArea"));
    m_scrollArea->setFrameShape(QFrame::NoFrame);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->viewport()->setAutoFillBackground(false);
    layout->addWidget(m_scrollArea, 1);
}

ExportSheetJobConfigurationView::~ExportSheetJobConfigurationView() { teardown(); }

ExportSheet* ExportSheetJobConfigurationView::exportSheet() const { return m_exportSheet; }

QString ExportSheetJobConfigurationView::viewClassForJob(const ECBaseExportControllerJob* job)
{
    if (!job)
        return {};
    static const char* const table[][2] = {
        { "ECPNGExportControllerJob", "ExportSheetJobConfigurationViewPNGView" },
        { "ECPDFExportControllerJob", "ExportSheetJobConfigurationViewPDFView" },
        { "ECEPSExportControllerJob", "ExportSheetJobConfigurationViewEPSView" },
        { "ECSVGExportControllerJob", "ExportSheetJobConfigurationViewSVGView" },
        { "ECJPGExportControllerJob", "ExportSheetJobConfigurationViewJPGView" },
        { "ECHEIFExportControllerJob", "ExportSheetJobConfigurationViewHEIFView" },
        { "ECPSDExportControllerJob", "ExportSheetJobConfigurationViewPSDView" },
        { "ECPNGLayersExportControllerJob", "ExportSheetJobConfigurationViewPNGLayersView" },
    };
    // Registration has to come before the registry lookup below, which returns an empty name for a
    // class that is not registered.
    ExportSheetJobConfigurationViewBaseView::registerClasses();
    for (const auto& row : table) {
        // inherits() also accepts subclasses of the named job class, and the first matching row
        // wins, so the order of the table matters.
        if (job->inherits(row[0])) {
            const QString name = QString::fromLatin1(row[1]);
            return ExportSheetJobConfigurationViewBaseView::Registry::instance().contains(name) ? name : QString();
        }
    }
    return {};
}

void ExportSheetJobConfigurationView::setJob(ECBaseExportControllerJob* job)
{
    m_job = job;
    m_titleLabel->setText(job ? job->jobDisplayName() : QString());
    updateCurrentView();
}

void ExportSheetJobConfigurationView::updateCurrentView()
{
    // Setting the same job again keeps the existing view. Two null jobs do not count as a match,
    // so clearing the job removes the view.
    if (m_currentView && m_currentView->job() == m_job && m_job)
        return;
    if (m_currentView) {
        m_currentView->teardown();
        // takeWidget() gives ownership back to the caller, so the view has to be deleted here.
        delete m_scrollArea->takeWidget();
    }
    const QString className = viewClassForJob(m_job);
    if (!m_job || className.isEmpty() || !m_exportSheet)
        return;
    ExportSheetJobConfigurationViewBaseView* view = ExportSheetJobConfigurationViewBaseView::create(
        className, QRect(QPoint(0, 0), m_scrollArea->viewport()->size()), m_job, m_exportSheet->document());
    if (!view)
        return;
    m_currentView = view;
    // The scroll area now owns the view and resizes it with the viewport.
    m_scrollArea->setWidget(view);
}

void ExportSheetJobConfigurationView::teardown()
{
    if (m_currentView) {
        m_currentView->teardown();
        if (m_scrollArea)
            delete m_scrollArea->takeWidget();
    }
    // With the sheet pointer cleared, a later setJob() can still set the title but creates no
    // view.
    m_job = nullptr;
    m_exportSheet = nullptr;
    if (m_titleLabel)
        m_titleLabel->clear();
}
