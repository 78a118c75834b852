// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/PrintOperation.h"

#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Alert.h"
#include "platform/toolkit/PrintPanel.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QProgressDialog>

#include <algorithm>
#include <cmath>

// Runs one print job: keeps the page set-up in a settings map, carries it to and from a QPrinter,
// and lets two callbacks count and draw pages in points, for the preview as well as for the real
// output. The constructor puts the settings on the printer; later changes to the printer come back
// through takePageSettingsFromPrinter, and setValue announces each changed key. Preview and job
// share the one printer, so printDocument sets the resolution again before it counts and draws.
// With the panel shown, the pages are sent from a queued handler once the panel has finished.
Q_LOGGING_CATEGORY(lcPrintOperation, "emblara.print")

namespace {

const QString kPaperName = QStringLiteral("PaperName");
const QString kPaperSize = QStringLiteral("PaperSize");
const QString kOrientation = QStringLiteral("Orientation");
const QString kMargins = QStringLiteral("Margins");

// Paper between half an inch and five metres a side.
constexpr double kSmallestPaper = 36;
// In points, 72 to the inch: 14400 / 72 = 200 inches, or 5.08 metres.
constexpr double kLargestPaper = 14400;

// A usable size wins over the name: 595 by 842 points becomes the standard A4, and a size near no
// standard one becomes a custom size under the stored name. Without a usable size the name must
// equal one of Qt's keys exactly; failing that, the paper is A4.
QPageSize pageSizeFromSettings(const QVariantMap& settings)
{
    const QSizeF size = settings.value(kPaperSize).toSizeF();
    // A missing size reads as -1 by -1 and fails the lower limit, so the name decides.
    if (std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() >= kSmallestPaper
        && size.height() >= kSmallestPaper && size.width() <= kLargestPaper && size.height() <= kLargestPaper) {
        const QPageSize::PageSizeId id = QPageSize::id(size, QPageSize::Point, QPageSize::FuzzyMatch);
        if (id != QPageSize::Custom)
            return QPageSize(id);
        return QPageSize(size, QPageSize::Point, settings.value(kPaperName).toString());
    }
    const QString name = settings.value(kPaperName).toString();
    for (int id = 0; id <= int(QPageSize::LastPageSize); ++id) {
        if (id != int(QPageSize::Custom) && QPageSize::key(QPageSize::PageSizeId(id)) == name)
            return QPageSize(QPageSize::PageSizeId(id));
    }
    return QPageSize(QPageSize::A4);
}

} // namespace

PrintOperation::PrintOperation(const QVariantMap& settings, PageCountFunction pageCount, DrawPageFunction drawPage,
                               QObject* parent)
    : QObject(parent)
    , m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
    , m_settings(settings)
    , m_pageCount(std::move(pageCount))
    , m_drawPage(std::move(drawPage))
{
    // Remembered before a preview can lower it; printDocument falls back to this value.
    m_printResolution = m_printer->resolution();
    applyPageSettingsToPrinter(m_printer.get());
}

PrintOperation::~PrintOperation()
{
    // The panel's preview points at our printer.
    delete m_panel;
    // Both are guarded pointers: if their parent window has deleted them already, they are null
    // and delete does nothing.
    delete m_progress;
}

void PrintOperation::setValue(const QString& key, const QVariant& value)
{
    // The second test tells a missing key from one stored with an invalid value: setting an
    // invalid value on the latter still removes the key and is announced.
    if (m_settings.value(key) == value && m_settings.contains(key) == value.isValid())
        return;
    if (value.isValid())
        m_settings.insert(key, value);
    else
        m_settings.remove(key);
    emit settingsChanged(key);
}

void PrintOperation::setAccessoryView(QWidget* view)
{
    m_accessoryView = view;
    if (m_panel)
        m_panel->setAccessoryView(view);
}

PrintPanel* PrintOperation::printPanel()
{
    if (!m_panel) {
        // The parent is fixed here: a later setWindow does not move an existing panel. If the
        // parent window deletes the panel, m_panel turns null and the next call makes a new one.
        m_panel = new PrintPanel(this, m_window ? m_window->window() : nullptr);
        if (m_accessoryView)
            m_panel->setAccessoryView(m_accessoryView);
    }
    return m_panel;
}

void PrintOperation::applyPageSettingsToPrinter(QPrinter* printer) const
{
    if (!printer)
        return;
    const QPageSize pageSize = pageSizeFromSettings(m_settings);
    const QPageLayout::Orientation orientation = m_settings.value(kOrientation).toInt() == int(QPageLayout::Landscape)
        ? QPageLayout::Landscape
        : QPageLayout::Portrait;
    // The rectangle is only a container: x, y, width and height hold the left, top, right and
    // bottom margins. A missing one gives four zeros.
    const QRectF stored = m_settings.value(kMargins).toRectF();
    // Margins take at most a third of the shorter side each.
    const QSizeF points = pageSize.size(QPageSize::Point);
    // On A4, 595 points wide, the limit is 595 / 3 = 198.3: a stored 300 becomes 198.3, and a
    // negative or non-finite value becomes 0.
    const double most = std::min(points.width(), points.height()) / 3;
    const auto bounded = [most](double value) { return std::isfinite(value) ? std::clamp(value, 0.0, most) : 0.0; };
    const QMarginsF margins(bounded(stored.x()), bounded(stored.y()), bounded(stored.width()),
                            bounded(stored.height()));
    printer->setPageSize(pageSize);
    printer->setPageOrientation(orientation);
    // Margins go last, because a page layout can refuse margins that do not fit its current paper.
    printer->setPageMargins(margins, QPageLayout::Point);
}

void PrintOperation::takePageSettingsFromPrinter()
{
    const QPageLayout layout = m_printer->pageLayout();
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    // Each changed key is announced at once, so a listener can find new paper beside old margins
    // in the settings, while the printer already has the whole new layout.
    setValue(kPaperName, layout.pageSize().key());
    // The size is that of the upright sheet: A4 landscape is stored as 595 by 842, with the
    // orientation beside it.
    setValue(kPaperSize, layout.pageSize().size(QPageSize::Point));
    setValue(kOrientation, int(layout.orientation()));
    setValue(kMargins, QRectF(margins.left(), margins.top(), margins.right(), margins.bottom()));
}

QRectF PrintOperation::printableRectInPoints(const QPrinter* printer)
{
    if (!printer)
        return {};
    // Upright A4 with margins of 36 points gives 523 by 770. The position is dropped because a
    // painter on the printer starts at the corner of the printable area.
    return QRectF(QPointF(), printer->pageLayout().paintRect(QPageLayout::Point).size());
}

int PrintOperation::pageCount(const QPrinter* printer) const
{
    if (!m_pageCount)
        return 0;
    return std::max(0, m_pageCount(m_settings, printableRectInPoints(printer)));
}

void PrintOperation::paintAllPages(QPrinter* printer)
{
    // The preview is looked at on screen: what becomes pixels is drawn at screen-like
    // density, not at the printer's (a hundred pages of effects at 1,200 dpi take minutes).
    if (printer->resolution() > previewResolution)
        printer->setResolution(previewResolution);
    // The lowered resolution stays on the printer afterwards; printDocument sets its own.
    const int pages = pageCount(printer);
    QPainter painter;
    if (pages <= 0 || !painter.begin(printer))
        return;
    // A point is 1/72 inch, so at 150 dpi the factor is 150 / 72 = 2.08.
    const double toDevice = printer->resolution() / 72.0;
    const QRectF printable = printableRectInPoints(printer);
    for (int page = 0; page < pages; ++page) {
        // begin() has already opened the first page.
        if (page > 0)
            printer->newPage();
        painter.save();
        painter.scale(toDevice, toDevice);
        if (m_drawPage)
            m_drawPage(page, &painter, m_settings, printable);
        painter.restore();
    }
    painter.end();
}

void PrintOperation::reportFailure(const QString& name)
{
    // Kept as well as shown: after printDocument answers false, a text here means failure, while a
    // cancelled job leaves it empty.
    m_lastErrorMessage = localized(QStringLiteral("_PrintOperation_FailedInformative")).arg(name);
    qCWarning(lcPrintOperation, "%s", qPrintable(m_lastErrorMessage));
    Alert alert;
    alert.setAlertStyle(Alert::CriticalAlertStyle);
    alert.setMessageText(localized(QStringLiteral("_PrintOperation_FailedMessage")));
    alert.setInformativeText(m_lastErrorMessage);
    alert.addButton(localized(QStringLiteral("_Common_OK")));
    alert.beginSheetModalForWindow(m_window, {});
}

bool PrintOperation::printDocument()
{
    QPrinter* printer = m_printer.get();
    m_lastErrorMessage.clear();
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat;
    const QString target = toFile ? printer->outputFileName() : printer->printerName();
    if (toFile && target.isEmpty()) {
        reportFailure(QStringLiteral("PDF"));
        return false;
    }
    int dpi = m_printResolution;
    if (m_resolution) {
        const int wanted = m_resolution(m_settings);
        // An answer outside this range, such as 0, is ignored.
        if (wanted >= 72 && wanted <= 9600)
            dpi = wanted;
    }
    // Comes before begin(), as the resolution cannot be changed once painting has started.
    printer->setResolution(dpi);
    const int pages = pageCount(printer);
    // A printer that cannot print copies itself gets each copy as its own run of pages.
    const int runs = printer->supportsMultipleCopies() ? 1 : std::clamp(printer->copyCount(), 1, 999);
    // Three pages in two copies make 2 runs and a total of 6, sent as 1, 2, 3, 1, 2, 3; a printer
    // that copies by itself gets 1 run of 3.
    const int total = pages * runs;
    QPainter painter;
    if (pages <= 0 || !painter.begin(printer)) {
        // A job without pages ends here too, with the same alert as a printer that cannot begin.
        reportFailure(target.isEmpty() ? localized(QStringLiteral("_PrintOperation_DefaultPrinter")) : target);
        return false;
    }

    const QString format = localized(QStringLiteral("_PrintOperation_Progress"));
    m_progress = new QProgressDialog(format.arg(1).arg(total), localized(QStringLiteral("_Common_Cancel")), 0, total,
                                     m_window ? m_window->window() : nullptr);
    m_progress->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    m_progress->setMinimumDuration(300);
    // Otherwise the dialog would reset and hide itself on reaching the total; it is deleted below
    // instead.
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    bool cancelled = false;

    const double toDevice = printer->resolution() / 72.0;
    const QRectF printable = printableRectInPoints(printer);
    int sent = 0;
    for (int run = 0; run < runs && !cancelled; ++run) {
        for (int page = 0; page < pages && !cancelled; ++page) {
            // Tests sent rather than page, so that the first page of a second run also starts on a
            // new sheet.
            if (sent > 0)
                printer->newPage();
            m_progress->setLabelText(format.arg(sent + 1).arg(total));
            painter.save();
            painter.scale(toDevice, toDevice);
            if (m_drawPage)
                m_drawPage(page, &painter, m_settings, printable);
            painter.restore();
            ++sent;
            m_progress->setValue(sent);
            emit pagePrinted(sent, total);
            // Lets the dialog repaint and hear Cancel between pages.
            QCoreApplication::processEvents();
            // Events may have destroyed the window and the dialog with it; a vanished dialog
            // counts as Cancel.
            cancelled = !m_progress || m_progress->wasCanceled();
        }
    }
    if (cancelled)
        printer->abort();
    // Ended before the removal below, so that the file is closed by then.
    painter.end();
    delete m_progress;
    if (cancelled) {
        if (toFile)
            QFile::remove(target);
        qCInfo(lcPrintOperation, "Printing cancelled after %d of %d pages", sent, total);
        return false;
    }
    return true;
}

bool PrintOperation::runOperation()
{
    if (!m_showsPrintPanel)
        return printDocument();
    runOperationModalForWindow(m_window, {});
    return false;
}

void PrintOperation::runOperationModalForWindow(QWidget* window,
                                                std::function<void(bool accepted, bool printed)> completion)
{
    // A null window keeps the one set earlier.
    if (window)
        m_window = window;
    if (!m_showsPrintPanel) {
        const bool printed = printDocument();
        // Called before this method returns; accepted is true even if printing failed, as there
        // was no panel to refuse.
        if (completion)
            completion(true, printed);
        return;
    }
    // The panel is reused between runs, so the handler below serves a single finish; a lasting one
    // would print twice on the second run.
    PrintPanel* panel = printPanel();
    panel->setWindowModality(m_window ? Qt::WindowModal : Qt::ApplicationModal);
    // Queued: the panel has closed and its handlers have returned before the pages are sent
    // (sending turns the event loop).
    connect(
        panel, &QDialog::finished, this,
        [this, completion](int result) {
            bool printed = false;
            if (result == QDialog::Accepted) {
                // The printer dialog may have changed the paper, so the settings are brought up to
                // date before the callbacks see them.
                takePageSettingsFromPrinter();
                printed = printDocument();
            }
            if (completion)
                completion(result == QDialog::Accepted, printed);
        },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    panel->open();
    // A reused panel may still show its last pages, and what the callback draws can change without
    // any setting changing.
    panel->updatePreview();
}
