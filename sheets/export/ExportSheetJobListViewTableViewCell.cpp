// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobListViewTableViewCell.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/support/KTImageHelper.h"
#include "platform/foundation/StringTables.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetJobListView.h"

#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QPixmap>
#include <QStyle>
#include <QToolButton>

namespace {
constexpr int IconSize = 32;
constexpr int Margin = 8;
constexpr int ButtonSize = 26;

// The icon as a template: its dark ink becomes the mask, its light page goes transparent.
QImage templateMask(const QImage& icon)
{
    QImage mask = icon.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < mask.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(mask.scanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const QRgb pixel = line[x];
            const int ink = 255 - qGray(pixel);
            line[x] = qRgba(0, 0, 0, qAlpha(pixel) * ink / 255);
        }
    }
    return mask;
}

QFont fontOfSize(const QFont& base, int points, bool bold)
{
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}
}

ExportSheetJobListViewTableViewCell::ExportSheetJobListViewTableViewCell(ExportSheetJobListView* list, QWidget* parent)
    : QWidget(parent)
    , m_exportSheetJobListView(list)
{
    setObjectName(QStringLiteral("ExportSheetJobListViewTableViewCell"));
    m_iconImageView = new QLabel(this);
    m_iconImageView->setAlignment(Qt::AlignCenter);
    m_typeLabel = new QLabel(this);
    m_typeLabel->setFont(fontOfSize(font(), font().pointSize(), true));
    m_pathLabel = new QLabel(this);
    m_infoLabel = new QLabel(this);
    m_infoLabel->setFont(fontOfSize(font(), 10, false));
    m_selectPathButton = new QToolButton(this);
    m_selectPathButton->setObjectName(QStringLiteral("selectPathButton"));
    m_selectPathButton->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    m_selectPathButton->setAutoRaise(true);
    m_selectPathButton->setToolTip(localized(QStringLiteral("_ExportSheet_ChooseLocationButtonToolTip")));
    m_selectPathButton->setFocusPolicy(Qt::NoFocus);
    connect(m_selectPathButton, &QToolButton::clicked, this, [this] { selectPath(m_selectPathButton); });
    // Clicks on the labels reach the row, which selects.
    for (QLabel* label : { m_iconImageView, m_typeLabel, m_pathLabel, m_infoLabel })
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

ExportSheetJobListViewTableViewCell::~ExportSheetJobListViewTableViewCell() { forgetJob(); }

void ExportSheetJobListViewTableViewCell::configureWithJob(ECBaseExportControllerJob* job)
{
    if (m_lastJob != job) {
        forgetJob();
        m_lastJob = job;
        if (job)
            job->addDelegate(this);
    }
    if (!job)
        return;
    m_typeLabel->setText(job->jobDisplayName());
    updatePathLabelText();
    const QImage icon = job->jobPlatformIcon();
    if (!icon.isNull()) {
        // A template image: drawn in the text colour of the current look.
        const QImage tinted = KTImageHelper::colorizeMask(
            templateMask(icon), palette().color(m_selected ? QPalette::HighlightedText : QPalette::WindowText));
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(
            tinted.scaled(QSize(IconSize, IconSize) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        m_iconImageView->setPixmap(pixmap);
    }
    ExportSheet* sheet = m_exportSheetJobListView ? m_exportSheetJobListView->exportSheet() : nullptr;
    m_info = job->infoStringForUserDisplayForDocument(sheet ? sheet->document() : nullptr);
    m_infoLabel->setToolTip(m_info);
    m_infoLabel->setText(m_infoLabel->fontMetrics().elidedText(m_info, Qt::ElideRight, qMax(20, m_infoLabel->width())));
}

void ExportSheetJobListViewTableViewCell::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    // Text on the selection takes the selection's text colour.
    const QPalette::ColorRole role = selected ? QPalette::HighlightedText : QPalette::WindowText;
    for (QLabel* label : { m_typeLabel, m_pathLabel, m_infoLabel })
        label->setForegroundRole(role);
    reconfigureWithLastJob();
}

void ExportSheetJobListViewTableViewCell::updatePathLabelText()
{
    ECBaseExportControllerJob* job = m_lastJob;
    if (!job)
        return;
    const QUrl url = job->urlToFinallySaveTo();
    const QList<ECBaseExportControllerJob*> jobs
        = m_exportSheetJobListView ? m_exportSheetJobListView->currentJobs() : QList<ECBaseExportControllerJob*>();
    const int points = 10;
    if (url.isEmpty()) {
        m_fullPath.clear();
        m_pathLabel->setFont(fontOfSize(font(), points, true));
        m_pathLabel->setText(localized(QStringLiteral("_ExportSheetJobListViewTableViewCell_NoPathSelectedLabel")));
        m_pathLabel->setToolTip(QString());
    } else if (job->urlToFinallySaveToIsDuplicateInAllJobs(jobs)) {
        m_fullPath.clear();
        m_pathLabel->setFont(fontOfSize(font(), points, true));
        m_pathLabel->setText(localized(QStringLiteral("_ExportSheetJobListViewTableViewCell_URLIsDuplicateLabel")));
        m_pathLabel->setToolTip(QDir::toNativeSeparators(url.toLocalFile()));
    } else {
        m_fullPath = QDir::toNativeSeparators(url.isLocalFile() ? url.toLocalFile() : url.toString());
        m_pathLabel->setFont(fontOfSize(font(), points, false));
        m_pathLabel->setToolTip(m_fullPath);
        m_pathLabel->setText(
            m_pathLabel->fontMetrics().elidedText(m_fullPath, Qt::ElideMiddle, qMax(20, m_pathLabel->width())));
    }
}

void ExportSheetJobListViewTableViewCell::reconfigureWithLastJob()
{
    if (m_lastJob)
        configureWithJob(m_lastJob);
}

void ExportSheetJobListViewTableViewCell::forgetJob()
{
    if (m_lastJob)
        m_lastJob->removeDelegate(this);
    m_lastJob = nullptr;
}

void ExportSheetJobListViewTableViewCell::exportControllerJobDidChangePropertiesAffectingCompositor(
    ECBaseExportControllerJob*)
{
    reconfigureWithLastJob();
}

void ExportSheetJobListViewTableViewCell::
    exportControllerJobDidChangePropertiesAffectingOnlyCompressionAfterCompositorIsDone(ECBaseExportControllerJob*)
{
    reconfigureWithLastJob();
}

void ExportSheetJobListViewTableViewCell::exportControllerJobDidChangePropertiesAffectingURLs(
    ECBaseExportControllerJob*)
{
    // A location decides the duplicate marks of the other rows too.
    if (m_exportSheetJobListView)
        m_exportSheetJobListView->reconfigureAllCells();
    else
        reconfigureWithLastJob();
}

void ExportSheetJobListViewTableViewCell::selectPath(QObject*)
{
    ExportSheet* sheet = m_exportSheetJobListView ? m_exportSheetJobListView->exportSheet() : nullptr;
    if (!sheet || !m_lastJob)
        return;
    QPointer<ECBaseExportControllerJob> job = m_lastJob;
    sheet->bringUpSaveSheetForJob(job, QString(), [job](const QUrl& url) {
        if (job && url.isValid() && !url.isEmpty())
            job->setUrlToFinallySaveTo(url);
    });
}

void ExportSheetJobListViewTableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    m_iconImageView->setGeometry(Margin, (h - IconSize) / 2, IconSize, IconSize);
    const int textX = Margin + IconSize + Margin;
    const int textWidth = qMax(0, w - textX - ButtonSize - 2 * Margin);
    const int lineHeight = (h - 2 * 4) / 3;
    m_typeLabel->setGeometry(textX, 4, textWidth, lineHeight);
    m_pathLabel->setGeometry(textX, 4 + lineHeight, textWidth, lineHeight);
    m_infoLabel->setGeometry(textX, 4 + 2 * lineHeight, textWidth, lineHeight);
    m_selectPathButton->setGeometry(w - ButtonSize - Margin, (h - ButtonSize) / 2, ButtonSize, ButtonSize);
    updatePathLabelText();
    m_infoLabel->setText(m_infoLabel->fontMetrics().elidedText(m_info, Qt::ElideRight, qMax(20, m_infoLabel->width())));
}

void ExportSheetJobListViewTableViewCell::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        reconfigureWithLastJob();
}
