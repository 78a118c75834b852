// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MyDocumentPrintAccessoryViewController.h"

#include "controls/SelectObjectsContainerWidget.h"
#include "core/export/ECPrintView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/PrintOperation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {
// Shows the print options in the panel and keeps them in step with the print operation's settings,
// the one place where the values live. Getters decode those settings afresh and setters write a
// single key back. A user's change runs from the control through its setter to the operation,
// whose settingsChanged signal brings showValues() round to refresh the controls and the reduction
// note; m_showingValues stops that refresh from writing settings itself. The controls exist once
// view() has been called. The artboards to print are chosen in a floating widget that reports back
// to this object when it commits.
ECPrintView::Options optionsOf(const PrintOperation* operation)
{
    return ECPrintView::optionsFromSettings(operation ? operation->settings() : QVariantMap());
}
} // namespace

MyDocumentPrintAccessoryViewController::MyDocumentPrintAccessoryViewController(PrintOperation* printOperation,
                                                                               ECPrintView* printView, QObject* parent)
    : QObject(parent)
    , m_printOperation(printOperation)
    , m_printView(printView)
{
    // The signal may come before view() has built anything; showValues() then returns at once.
    // With this object as the context, Qt drops the connection when the controller is destroyed.
    if (m_printOperation)
        connect(m_printOperation, &PrintOperation::settingsChanged, this, [this] { showValues(); });
}

MyDocumentPrintAccessoryViewController::~MyDocumentPrintAccessoryViewController()
{
    // The floating widget has a life of its own. Its commit target is cleared before close(), so
    // that nothing the closing sets off can call back into an object that is being destroyed.
    if (auto* widget = openObjectContainersWidget()) {
        widget->setCommitTarget(nullptr);
        widget->close();
    }
}

SelectObjectsContainerWidget* MyDocumentPrintAccessoryViewController::openObjectContainersWidget() const
{
    // m_openWidget clears itself when the widget is deleted, and the cast of null gives null. A
    // widget that still exists but has been closed counts as none as well.
    auto* widget = qobject_cast<SelectObjectsContainerWidget*>(m_openWidget.data());
    return widget && widget->isOpen() ? widget : nullptr;
}

QStringList MyDocumentPrintAccessoryViewController::keyPathsForValuesAffectingPreview()
{
    // These are the names of the option getters of this class, spelled as strings: a renamed
    // getter, or a new option that changes the pages, has to be followed up here by hand.
    return { QStringLiteral("printCutMarks"),
             QStringLiteral("printCanvasBorder"),
             QStringLiteral("printBackgroundObjects"),
             QStringLiteral("columnsPerPage"),
             QStringLiteral("rowsPerPage"),
             QStringLiteral("copiesPerObjectContainer"),
             QStringLiteral("rasterDPI"),
             QStringLiteral("marginsFactor"),
             QStringLiteral("objectContainerIdentifiersToPrint") };
}

bool MyDocumentPrintAccessoryViewController::printCutMarks() const { return optionsOf(m_printOperation).cutMarks; }
bool MyDocumentPrintAccessoryViewController::printCanvasBorder() const
{
    return optionsOf(m_printOperation).canvasBorder;
}
bool MyDocumentPrintAccessoryViewController::printBackgroundObjects() const
{
    return optionsOf(m_printOperation).backgroundObjects;
}
double MyDocumentPrintAccessoryViewController::rasterDPI() const { return optionsOf(m_printOperation).rasterDPI; }
int MyDocumentPrintAccessoryViewController::copiesPerObjectContainer() const
{
    return optionsOf(m_printOperation).copies;
}
int MyDocumentPrintAccessoryViewController::columnsPerPage() const { return optionsOf(m_printOperation).columns; }
int MyDocumentPrintAccessoryViewController::rowsPerPage() const { return optionsOf(m_printOperation).rows; }
double MyDocumentPrintAccessoryViewController::marginsFactor() const
{
    return optionsOf(m_printOperation).marginsFactor;
}
QStringList MyDocumentPrintAccessoryViewController::objectContainerIdentifiersToPrint() const
{
    // Read directly by its key instead of through the decoded options. With no operation the list
    // is empty, and manageObjectContainerIdentifiersToPrint() then starts from the primary
    // artboard.
    return m_printOperation ? m_printOperation->value(ECPrintView::identifiersKey).toStringList() : QStringList();
}

// Each use defines one setter. The value is stored as given, in its own type, without a range
// check; the limits belong to the controls made in buildView(). Once the operation is gone,
// m_printOperation reads as null and the setter does nothing.
#define EMBLARA_ACCESSORY_SETTER(name, type, key)                                                                      \
    void MyDocumentPrintAccessoryViewController::name(type value)                                                      \
    {                                                                                                                  \
        if (m_printOperation)                                                                                          \
            m_printOperation->setValue(ECPrintView::key, QVariant::fromValue(value));                                  \
    }
EMBLARA_ACCESSORY_SETTER(setPrintCutMarks, bool, cutMarksKey)
EMBLARA_ACCESSORY_SETTER(setPrintCanvasBorder, bool, canvasBorderKey)
EMBLARA_ACCESSORY_SETTER(setPrintBackgroundObjects, bool, backgroundObjectsKey)
EMBLARA_ACCESSORY_SETTER(setRasterDPI, double, rasterDPIKey)
EMBLARA_ACCESSORY_SETTER(setCopiesPerObjectContainer, int, copiesKey)
EMBLARA_ACCESSORY_SETTER(setColumnsPerPage, int, columnsKey)
EMBLARA_ACCESSORY_SETTER(setRowsPerPage, int, rowsKey)
EMBLARA_ACCESSORY_SETTER(setMarginsFactor, double, marginsFactorKey)
EMBLARA_ACCESSORY_SETTER(setObjectContainerIdentifiersToPrint, const QStringList&, identifiersKey)
#undef EMBLARA_ACCESSORY_SETTER

QWidget* MyDocumentPrintAccessoryViewController::view()
{
    // m_view clears itself when its new owner deletes the box, so a later call builds a fresh set
    // of controls and replaces the old control pointers.
    if (!m_view)
        buildView();
    return m_view;
}

void MyDocumentPrintAccessoryViewController::buildView()
{
    // Made without a parent, so the box is not deleted along with this controller. The controls
    // are children of the box: their plain pointers are good just as long as m_view is not null.
    auto* box = new QGroupBox(localized(QStringLiteral("_PrintAccessory_Title")));
    box->setObjectName(QStringLiteral("PrintAccessoryView"));
    m_view = box;
    auto* column = new QVBoxLayout(box);

    m_cutMarks = new QCheckBox(localized(QStringLiteral("_PrintAccessory_CutMarks")), box);
    m_canvasBorder = new QCheckBox(localized(QStringLiteral("_PrintAccessory_CanvasBorder")), box);
    m_backgroundObjects = new QCheckBox(localized(QStringLiteral("_PrintAccessory_BackgroundObjects")), box);
    column->addWidget(m_cutMarks);
    column->addWidget(m_canvasBorder);
    column->addWidget(m_backgroundObjects);

    auto* form = new QFormLayout;
    const auto makeSpin = [box](int low, int high, const QString& suffix = QString()) {
        auto* spin = new QSpinBox(box);
        spin->setRange(low, high);
        spin->setSuffix(suffix);
        // A typed number counts once it is complete, not digit by digit (each redraws the preview).
        spin->setKeyboardTracking(false);
        return spin;
    };
    m_copies = makeSpin(1, 100);
    m_columns = makeSpin(1, 20);
    m_rows = makeSpin(1, 20);
    // The box shows the factor as a whole percentage, so 0 to 45 stands for a margins factor of 0
    // to 0.45.
    m_margins = makeSpin(0, 45, QStringLiteral(" %"));
    m_rasterDPI = new QComboBox(box);
    // The number is stored with the item as a double, the type rasterDPI() deals in: showValues()
    // finds the item by it, and the change handler reads it back without parsing the label.
    for (int dpi : { 72, 150, 300, 600, 1200 })
        m_rasterDPI->addItem(localized(QStringLiteral("_PrintAccessory_DPIFormat")).arg(dpi), double(dpi));
    form->addRow(localized(QStringLiteral("_PrintAccessory_Copies")), m_copies);
    form->addRow(localized(QStringLiteral("_PrintAccessory_Columns")), m_columns);
    form->addRow(localized(QStringLiteral("_PrintAccessory_Rows")), m_rows);
    form->addRow(localized(QStringLiteral("_PrintAccessory_Margins")), m_margins);
    form->addRow(localized(QStringLiteral("_PrintAccessory_RasterResolution")), m_rasterDPI);
    column->addLayout(form);

    m_objectContainersButton = new QPushButton(localized(QStringLiteral("_PrintAccessory_Artboards")), box);
    m_objectContainersButton->setObjectName(QStringLiteral("PrintArtboardsButton"));
    column->addWidget(m_objectContainersButton, 0, Qt::AlignLeft);

    m_reductionNote = new QLabel(box);
    m_reductionNote->setObjectName(QStringLiteral("PrintReductionNote"));
    m_reductionNote->setWordWrap(true);
    column->addWidget(m_reductionNote);

    // Filled before the signals are connected, so building the view cannot change the settings.
    showValues();

    // Qt sends these signals for changes made by code too, so each handler asks m_showingValues
    // first. Without that, showing a value that the control has to round or clamp would overwrite
    // the stored one.
    connect(m_cutMarks, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showingValues)
            setPrintCutMarks(on);
    });
    connect(m_canvasBorder, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showingValues)
            setPrintCanvasBorder(on);
    });
    connect(m_backgroundObjects, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_showingValues)
            setPrintBackgroundObjects(on);
    });
    connect(m_copies, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_showingValues)
            setCopiesPerObjectContainer(v);
    });
    connect(m_columns, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_showingValues)
            setColumnsPerPage(v);
    });
    connect(m_rows, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_showingValues)
            setRowsPerPage(v);
    });
    // The percentage goes back to a factor: 12 is stored as 0.12.
    connect(m_margins, &QSpinBox::valueChanged, this, [this](int v) {
        if (!m_showingValues)
            setMarginsFactor(v / 100.0);
    });
    connect(m_rasterDPI, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_showingValues)
            setRasterDPI(m_rasterDPI->currentData().toDouble());
    });
    // The button is passed as the sender, so that the widget opens attached to it.
    connect(m_objectContainersButton, &QPushButton::clicked, this,
            [this] { manageObjectContainerIdentifiersToPrint(m_objectContainersButton); });
}

void MyDocumentPrintAccessoryViewController::showValues()
{
    // Also covers a view that has been deleted while the operation lives on: the control pointers
    // below would then point nowhere.
    if (!m_view)
        return;
    m_showingValues = true;
    const ECPrintView::Options options = optionsOf(m_printOperation);
    m_cutMarks->setChecked(options.cutMarks);
    m_canvasBorder->setChecked(options.canvasBorder);
    m_backgroundObjects->setChecked(options.backgroundObjects);
    m_copies->setValue(options.copies);
    m_columns->setValue(options.columns);
    m_rows->setValue(options.rows);
    // Rounded to whole percent for display alone: a stored 0.125 shows as 13, and the setting
    // stays 0.125 until the user changes the box.
    m_margins->setValue(int(std::lround(options.marginsFactor * 100)));
    // findData() gives -1 for a resolution not in the list. With 200 stored, a sixth item is
    // appended after 1200 and index 5 is chosen; the next refresh finds it there and adds no
    // second one.
    int index = m_rasterDPI->findData(options.rasterDPI);
    if (index < 0) {
        // A resolution stored by hand stays choosable.
        m_rasterDPI->addItem(localized(QStringLiteral("_PrintAccessory_DPIFormat")).arg(options.rasterDPI),
                             options.rasterDPI);
        index = m_rasterDPI->count() - 1;
    }
    m_rasterDPI->setCurrentIndex(index);
    m_showingValues = false;
    // Done on each refresh, since the number of columns or rows, or the margins, can change how
    // far an artboard has to shrink.
    updateReductionNote();
}

double MyDocumentPrintAccessoryViewController::reducedPrintedScale() const
{
    // 0 stands for "nothing to tell", which fits a missing operation or view as well as pages
    // where no artboard is reduced.
    if (!m_printOperation || !m_printView)
        return 0;
    return m_printView->reducedPrintedScale(m_printOperation->settings(),
                                            PrintOperation::printableRectInPoints(m_printOperation->printer()));
}

void MyDocumentPrintAccessoryViewController::updateReductionNote()
{
    if (!m_reductionNote)
        return;
    // An artboard larger than its cell is printed smaller than asked: said here, with the
    // size it really gets, rather than found out with a ruler.
    const double reduced = reducedPrintedScale();
    // The scale is a fraction and is shown as a whole percentage in the user's number format:
    // 0.854 reads 85. The text is emptied when there is no reduction.
    m_reductionNote->setText(
        reduced > 0
            ? localized(QStringLiteral("_PrintAccessory_ReducedToFit")).arg(QLocale().toString(reduced * 100, 'f', 0))
            : QString());
    m_reductionNote->setVisible(reduced > 0);
}

void MyDocumentPrintAccessoryViewController::manageObjectContainerIdentifiersToPrint(QObject* sender)
{
    ECDocument* document = m_printView ? m_printView->document() : nullptr;
    // While one widget is open, another click on the button does nothing, so two selections cannot
    // compete for the same setting.
    if (!document || openObjectContainersWidget())
        return;
    QStringList start = objectContainerIdentifiersToPrint();
    start.removeAll(QString());
    QList<ECObjectsContainer*> selected = document->objectsContainersWithUniqueIdentifiers(start);
    // When the stored identifiers lead to no artboard, the primary one is preselected. This fills
    // the widget only; the settings stay as they are until it commits.
    if (selected.isEmpty() && document->primaryObjectsContainer())
        selected.append(document->primaryObjectsContainer());
    auto* widget = BaseFloatingWidget::create<SelectObjectsContainerWidget>(document->objectsContainers(), selected,
                                                                            document, true);
    widget->setCommitTarget(this);
    // The method to call is given by name, so renaming the slot below means changing this string
    // too.
    widget->setCommitAction(QStringLiteral("manageObjectContainerIdentifiersToPrintDidCommit:"));
    m_openWidget = widget;
    // The sender may be null, as it is by default, or an object that is no widget; the widget is
    // then attached to the button.
    auto* anchor = qobject_cast<QWidget*>(sender);
    if (!anchor)
        anchor = m_objectContainersButton;
    if (anchor)
        widget->showAttachedToView(anchor, QSize(), 1);
}

void MyDocumentPrintAccessoryViewController::manageObjectContainerIdentifiersToPrintDidCommit(QObject* object)
{
    // The committing widget passes itself along. The setter hands its identifiers to the
    // operation, whose change signal then refreshes the controls like any other change.
    if (auto* widget = qobject_cast<SelectObjectsContainerWidget*>(object))
        setObjectContainerIdentifiersToPrint(widget->selectedObjectsContainerIdentifiers());
}
