// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetPreviewView.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetPreviewViewTypeViews.h"
#include "sheets/export/ExportSheetSVGPreviewWebView.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

ExportSheetPreviewView::ExportSheetPreviewView(ExportSheet* exportSheet, QWidget* parent)
    : QWidget(parent)
    , m_exportSheet(exportSheet)
{
    setObjectName(QStringLiteral("ExportSheetPreviewView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(10, 6, 10, 6);
    bar->setSpacing(8);
    m_zoomPopupButton = new QComboBox(this);
    m_zoomPopupButton->setObjectName(QStringLiteral("zoomPopupButton"));
    for (int percent : { 25, 50, 75, 100, 150, 200, 400, 800 })
        m_zoomPopupButton->addItem(QLocale().toString(percent) + QStringLiteral(" %"), percent);
    m_backgroundModePopupButton = new QComboBox(this);
    m_backgroundModePopupButton->setObjectName(QStringLiteral("backgroundModePopupButton"));
    m_backgroundModePopupButton->addItem(localized(QStringLiteral("_ExportSheetPreviewView_BackgroundCheckerboard")),
                                         0);
    m_backgroundModePopupButton->addItem(localized(QStringLiteral("_ExportSheetPreviewView_BackgroundWhite")), 1);
    m_backgroundModePopupButton->addItem(localized(QStringLiteral("_ExportSheetPreviewView_BackgroundGray")), 2);
    m_backgroundModePopupButton->addItem(localized(QStringLiteral("_ExportSheetPreviewView_BackgroundBlack")), 3);
    connect(m_zoomPopupButton, &QComboBox::activated, this, [this] { zoomPopupDidChange(m_zoomPopupButton); });
    connect(m_backgroundModePopupButton, &QComboBox::activated, this,
            [this] { backgroundPopupDidChange(m_backgroundModePopupButton); });
    m_fileSizeLabel = new QLabel(this);
    m_fileSizeLabel->setObjectName(QStringLiteral("fileSizeLabel"));
    m_fileSizeLabel->hide();
    bar->addWidget(new QLabel(localized(QStringLiteral("_ExportSheetPreviewView_Zoom")), this));
    bar->addWidget(m_zoomPopupButton);
    bar->addSpacing(8);
    bar->addWidget(new QLabel(localized(QStringLiteral("_ExportSheetPreviewView_Background")), this));
    bar->addWidget(m_backgroundModePopupButton);
    bar->addStretch(1);
    bar->addWidget(m_fileSizeLabel);
    column->addLayout(bar);
    m_scrollView = new QScrollArea(this);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    column->addWidget(m_scrollView, 1);
    m_zoomPopupButton->setEnabled(false);
    m_backgroundModePopupButton->setEnabled(false);
    // The web engine takes seconds to start: it starts while the user picks a job, so that an
    // SVG job shows its drawing at once.
    QTimer::singleShot(0, this, [] { ExportSheetSVGPreviewWebView::prepare(); });
}

ExportSheetPreviewView::~ExportSheetPreviewView() { teardown(); }

ExportSheet* ExportSheetPreviewView::exportSheet() const { return m_exportSheet; }

ECDocument* ExportSheetPreviewView::document() const { return m_exportSheet ? m_exportSheet->document() : nullptr; }

QStringList ExportSheetPreviewView::availableTypeViewClasses()
{
    return { QStringLiteral("ExportSheetPreviewViewBitmapImageTypeView"),
             QStringLiteral("ExportSheetPreviewViewPDFImageTypeView"),
             QStringLiteral("ExportSheetPreviewViewSVGImageTypeView") };
}

void ExportSheetPreviewView::setJobToPreview(ECBaseExportControllerJob* job)
{
    if (m_jobToPreview == job && (m_currentTypeView || !job))
        return;
    m_jobToPreview = job;
    selectItemsFromJob();
    updateTypeView();
}

void ExportSheetPreviewView::selectItemsFromJob()
{
    const bool enabled = m_jobToPreview;
    m_zoomPopupButton->setEnabled(enabled);
    m_backgroundModePopupButton->setEnabled(enabled);
    if (!m_jobToPreview)
        return;
    // A stored zoom that matches no item leaves the pop-up without a choice.
    m_zoomPopupButton->setCurrentIndex(
        m_zoomPopupButton->findData(int(std::lround(m_jobToPreview->previewZoomFactor() * 100))));
    m_backgroundModePopupButton->setCurrentIndex(
        m_backgroundModePopupButton->findData(m_jobToPreview->previewBackgroundMode()));
}

void ExportSheetPreviewView::updateTypeView()
{
    setByteFileSizeToDisplay(0);
    if (m_currentTypeView) {
        m_currentTypeView->teardown();
        delete m_scrollView->takeWidget();
    }
    if (!m_jobToPreview || !m_exportSheet)
        return;
    for (const QString& className : availableTypeViewClasses()) {
        if (!ExportSheetPreviewViewBaseTypeView::canDisplayJob(className, m_jobToPreview))
            continue;
        ExportSheetPreviewViewBaseTypeView* view = ExportSheetPreviewViewBaseTypeView::create(
            className, m_scrollView->viewport()->rect(), m_jobToPreview, this);
        if (!view)
            return;
        m_currentTypeView = view;
        m_scrollView->setWidget(view);
        view->updateFrame();
        view->reload();
        return;
    }
}

void ExportSheetPreviewView::teardown()
{
    if (m_currentTypeView) {
        m_currentTypeView->teardown();
        if (m_scrollView)
            delete m_scrollView->takeWidget();
    }
    m_jobToPreview = nullptr;
    m_exportSheet = nullptr;
}

void ExportSheetPreviewView::setByteFileSizeToDisplay(qint64 bytes)
{
    if (bytes < 1) {
        m_fileSizeLabel->hide();
        m_fileSizeLabel->clear();
        return;
    }
    m_fileSizeLabel->setText(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
    m_fileSizeLabel->show();
}

double ExportSheetPreviewView::currentZoomLevel() const
{
    if (m_zoomPopupButton->currentIndex() >= 0)
        return m_zoomPopupButton->currentData().toInt() * 0.01;
    return m_jobToPreview ? m_jobToPreview->previewZoomFactor() : 1.0;
}

int ExportSheetPreviewView::currentBackgroundMode() const
{
    return m_backgroundModePopupButton->currentIndex() >= 0 ? m_backgroundModePopupButton->currentData().toInt() : 0;
}

void ExportSheetPreviewView::zoomPopupDidChange(QObject*)
{
    if (m_jobToPreview && m_zoomPopupButton->currentIndex() >= 0)
        m_jobToPreview->setPreviewZoomFactor(m_zoomPopupButton->currentData().toInt() * 0.01);
    if (m_currentTypeView)
        m_currentTypeView->zoomLevelDidChange();
}

void ExportSheetPreviewView::backgroundPopupDidChange(QObject*)
{
    if (m_jobToPreview)
        m_jobToPreview->setPreviewBackgroundMode(currentBackgroundMode());
    if (m_currentTypeView)
        m_currentTypeView->backgroundModeDidChange();
}

void ExportSheetPreviewView::presentErrorAlert(const QString& message)
{
    // A failing job would otherwise stack one alert per change of its settings.
    if (m_errorAlert)
        return;
    Alert alert;
    alert.setAlertStyle(Alert::WarningAlertStyle);
    alert.setMessageText(message);
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    m_errorAlert = alert.beginSheetModalForWindow(window(), [](int, bool) {});
}

void ExportSheetPreviewView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_currentTypeView)
        m_currentTypeView->frameDidChange();
}

void ExportSheetPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath frame;
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    painter.fillPath(frame, palette().color(QPalette::Base));
    QColor border = palette().color(QPalette::WindowText);
    border.setAlphaF(0.15);
    painter.setPen(border);
    painter.drawPath(frame);
}
