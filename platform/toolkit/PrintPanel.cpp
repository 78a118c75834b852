// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/PrintPanel.h"

#include "platform/foundation/StringTables.h"
#include "platform/toolkit/PrintOperation.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Shows the print panel: a live preview beside controls for paper, orientation and scale. Paper
// and orientation go to the operation's printer first and are then read back into its settings,
// while the scale goes straight into the settings. A changed setting returns as settingsChanged,
// which redraws the preview. Print opens the printer dialog, and only when that is accepted does
// the panel accept; sending the pages is left to the operation. While code fills the controls,
// m_updatingControls keeps their signals from being taken for the user's choices.
const QString kScale = QStringLiteral("Scale");

// Filters the events of the dialog it is installed on: at each Show it looks through all
// descendants for the range group and hides it. The event itself is passed on, and a dialog
// without such a group is left as it is.
class PageRangeRemover : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            if (auto* range = watched->findChild<QWidget*>(QStringLiteral("gbPrintRange")))
                range->hide();
        }
        return QObject::eventFilter(watched, event);
    }
};
}

// The operation must not be null and must outlive the panel, which uses its printer and settings
// throughout; PrintOperation's destructor deletes its panel first for this reason.
PrintPanel::PrintPanel(PrintOperation* operation, QWidget* parent)
    : QDialog(parent)
    , m_operation(operation)
{
    setObjectName(QStringLiteral("PrintPanel"));
    setWindowTitle(localized(QStringLiteral("_PrintPanel_Title")));
    auto* layout = new QHBoxLayout(this);

    // Works on the operation's own printer, not a copy, so a change of paper there shows at the
    // next redraw.
    m_preview = new QPrintPreviewWidget(operation->printer(), this);
    m_preview->setObjectName(QStringLiteral("PrintPreview"));
    m_preview->setMinimumSize(420, 520);
    m_preview->setZoomMode(QPrintPreviewWidget::FitInView);
    connect(m_preview, &QPrintPreviewWidget::paintRequested, this,
            [this](QPrinter* printer) { m_operation->paintAllPages(printer); });
    layout->addWidget(m_preview, 1);

    auto* column = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_paperSize = new QComboBox(this);
    m_paperSize->setObjectName(QStringLiteral("PaperSizePopup"));
    form->addRow(localized(QStringLiteral("_PrintPanel_PaperSize")), m_paperSize);
    m_orientation = new QComboBox(this);
    m_orientation->setObjectName(QStringLiteral("OrientationPopup"));
    m_orientation->addItem(localized(QStringLiteral("_PrintPanel_Portrait")), int(QPageLayout::Portrait));
    m_orientation->addItem(localized(QStringLiteral("_PrintPanel_Landscape")), int(QPageLayout::Landscape));
    form->addRow(localized(QStringLiteral("_PrintPanel_Orientation")), m_orientation);
    m_scale = new QSpinBox(this);
    m_scale->setObjectName(QStringLiteral("ScaleField"));
    m_scale->setRange(10, 400);
    m_scale->setSuffix(QStringLiteral(" %"));
    // The value is reported when typing is finished; otherwise typing 150 would redraw every page
    // at 15 % on the way.
    m_scale->setKeyboardTracking(false);
    form->addRow(localized(QStringLiteral("_PrintPanel_Scale")), m_scale);
    column->addLayout(form);
    m_accessoryHost = new QVBoxLayout;
    column->addLayout(m_accessoryHost);
    column->addStretch(1);

    auto* buttons = new QDialogButtonBox(this);
    m_cancelButton = buttons->addButton(localized(QStringLiteral("_Common_Cancel")), QDialogButtonBox::RejectRole);
    m_printButton = buttons->addButton(localized(QStringLiteral("_PrintPanel_Print")), QDialogButtonBox::AcceptRole);
    m_printButton->setDefault(true);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Not connected to accept: the panel stays open until a printer is chosen.
    connect(m_printButton, &QPushButton::clicked, this, &PrintPanel::choosePrinter);
    column->addWidget(buttons);
    layout->addLayout(column);

    // The list has to be filled first, as showPageSettings looks up the printer's paper in it.
    // Both run before the handlers below are connected.
    fillPaperSizes();
    showPageSettings();

    connect(m_paperSize, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updatingControls)
            return;
        // The settings take what the printer reports back, which covers margins it may have
        // adjusted to the new paper.
        m_operation->printer()->setPageSize(QPageSize(QPageSize::PageSizeId(m_paperSize->currentData().toInt())));
        m_operation->takePageSettingsFromPrinter();
    });
    connect(m_orientation, &QComboBox::currentIndexChanged, this, [this] {
        if (m_updatingControls)
            return;
        m_operation->printer()->setPageOrientation(QPageLayout::Orientation(m_orientation->currentData().toInt()));
        m_operation->takePageSettingsFromPrinter();
    });
    connect(m_scale, &QSpinBox::valueChanged, this, [this](int percent) {
        // Stored as a factor: 85 % becomes 0.85.
        if (!m_updatingControls)
            m_operation->setValue(kScale, percent / 100.0);
    });
    // The key is not looked at, so a change to any setting redraws all pages; one change of paper
    // can announce several keys.
    connect(m_operation, &PrintOperation::settingsChanged, this, [this] { updatePreview(); });
}

void PrintPanel::fillPaperSizes()
{
    QList<QPageSize> sizes;
    const QPrinter* printer = m_operation->printer();
    if (printer->outputFormat() == QPrinter::NativeFormat) {
        const QPrinterInfo info(*printer);
        if (!info.isNull())
            sizes = info.supportedPageSizes();
    }
    // Reached for PDF output, for a printer that is not known, and for one that reports no sizes.
    if (sizes.isEmpty()) {
        for (QPageSize::PageSizeId id :
             { QPageSize::A3, QPageSize::A4, QPageSize::A5, QPageSize::Letter, QPageSize::Legal, QPageSize::Tabloid })
            sizes.append(QPageSize(id));
    }
    // The first item added to an empty combo box becomes current, which must not reach the printer
    // as a choice of paper.
    m_updatingControls = true;
    m_paperSize->clear();
    for (const QPageSize& size : sizes) {
        // Items carry only a size id, and the custom id says nothing about dimensions.
        if (size.id() != QPageSize::Custom)
            m_paperSize->addItem(size.name(), int(size.id()));
    }
    m_updatingControls = false;
}

// Brings the controls in line with the printer's layout and the stored scale, without writing
// anything back.
void PrintPanel::showPageSettings()
{
    m_updatingControls = true;
    const QPageLayout layout = m_operation->printer()->pageLayout();
    int index = m_paperSize->findData(int(layout.pageSize().id()));
    // Standard paper missing from the list is added so that it can be shown. Custom paper keeps
    // index -1, which leaves the box without a selection.
    if (index < 0 && layout.pageSize().id() != QPageSize::Custom) {
        m_paperSize->addItem(layout.pageSize().name(), int(layout.pageSize().id()));
        index = m_paperSize->count() - 1;
    }
    m_paperSize->setCurrentIndex(index);
    m_orientation->setCurrentIndex(m_orientation->findData(int(layout.orientation())));
    bool ok = false;
    const double scale = m_operation->value(kScale).toDouble(&ok);
    // Rounded, as 0.29 * 100 falls just below 29 and would be cut to 28. A missing, unreadable or
    // non-positive scale shows as 100, and the field limits the rest to 10 to 400 while the
    // setting keeps its value.
    m_scale->setValue(ok && scale > 0 ? int(std::lround(scale * 100)) : 100);
    m_updatingControls = false;
}

void PrintPanel::setAccessoryView(QWidget* view)
{
    // A view that is already a child of the panel is not added to the layout again.
    if (!view || view->parentWidget() == this)
        return;
    view->setParent(this);
    m_accessoryHost->addWidget(view);
    // Changing the parent hides a widget, so it has to be shown again.
    view->show();
}

QPrintDialog* PrintPanel::createPrintDialog(QWidget* parent)
{
    // The dialog edits the operation's printer directly, so its changes need reading back even
    // after Cancel.
    auto* dialog = new QPrintDialog(m_operation->printer(), parent);
    dialog->setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog->setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog->setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog->setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog->setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    dialog->setOption(QAbstractPrintDialog::PrintShowPageSize, true);
    // Qt's own dialog on this platform shows its page range group again whenever it is shown,
    // with the options off too; every page is printed, so the group is taken out each time.
    dialog->installEventFilter(new PageRangeRemover(dialog));
    return dialog;
}

// Makes the preview widget emit paintRequested, which leads to paintAllPages.
void PrintPanel::updatePreview() { m_preview->updatePreview(); }

// Returns while the printer dialog is still open; the rest happens in the finished handler. Each
// call makes a new dialog, which deletes itself on closing.
void PrintPanel::choosePrinter()
{
    QPrintDialog* dialog = createPrintDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    connect(dialog, &QDialog::finished, this, [this](int result) {
        if (result != QDialog::Accepted) {
            // The dialog may have changed the paper; the preview follows the printer.
            m_operation->takePageSettingsFromPrinter();
            // Comes after the settings are updated, and the panel stays open for another try.
            showPageSettings();
            return;
        }
        // The dialog works on the same printer and could leave a range there, but the operation
        // sends every page.
        m_operation->printer()->setPrintRange(QPrinter::AllPages);
        // After the printer dialog has finished handling its click: the pages are sent while
        // the event loop turns, which must not run inside the dialog's own handler.
        QMetaObject::invokeMethod(
            this, [this] { accept(); }, Qt::QueuedConnection);
    });
    dialog->open();
}
