// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobConfigurationViewScalingView.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "sheets/export/ExportSheetJobConfigurationPanelLayout.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

// Edits the size of an export through four linked fields, with the job as the only store of the
// values. Typing goes to controlTextDidChange(), which turns the text into a zoom factor or a
// resolution; the two setters reduce it to the pixel limit and write it to the job by key path.
// The other fields are then refilled from the job, so they show the stored result. Width and
// height are not stored: they are the container's size times the zoom. After teardown() the edit
// and refill methods return at once.
ExportSheetJobConfigurationViewScalingView::ExportSheetJobConfigurationViewScalingView(ECBaseExportControllerJob* job,
                                                                                       ECDocument* document,
                                                                                       const QString& keyForZoomFactor,
                                                                                       const QString& keyForDPI,
                                                                                       QWidget* parent)
    : QWidget(parent)
    , m_job(job)
    , m_document(document)
    , m_keyForZoomFactor(keyForZoomFactor)
    , m_keyForDPI(keyForDPI)
{
    setObjectName(QStringLiteral("ExportSheetJobConfigurationViewScalingView"));
    resize(100, 100);
    // Width and height depend on the chosen containers, so a new choice must refill the fields
    // even though the zoom stays as it was. At zoom 2, going from a container 400 wide to one 600
    // wide moves the width from 800 to 1200 canvas units.
    if (job) {
        m_containersObservation = KeyValueObservation(
            job, QStringLiteral("objectContainerIdentifiersToExport"),
            [this](const KeyValueObservation::Change&) { updateTextFieldsWithEditedTextField(nullptr); });
    }
    m_measurementUnitManager = new ECMeasurementUnitManager(document);

    auto* grid = ExportSheetJobConfigurationPanelLayout::makeGrid(
        this, localized(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_Title")));
    // Appends one row below those already in the grid and hands the new field and unit label back
    // through the reference parameters, which are bound to members. The lambda captures locals by
    // reference, so it must not outlive the constructor.
    auto addRow = [&](const QString& labelKey, QLineEdit*& field, QLabel*& unit, const QString& name) -> QLabel* {
        const int row = grid->rowCount();
        auto* label = ExportSheetJobConfigurationPanelLayout::makeRowLabel(localized(labelKey), this);
        field = new QLineEdit(this);
        field->setObjectName(name);
        field->setAlignment(Qt::AlignRight);
        unit = new QLabel(this);
        unit->setMinimumWidth(ExportSheetJobConfigurationPanelLayout::unitColumnWidth);
        grid->addWidget(label, row, 0);
        grid->addWidget(field, row, 1);
        grid->addWidget(unit, row, 2);
        // textEdited fires for user input only, not for setText(), so refilling the fields does
        // not come back here as another edit.
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
        // Values the core clamped show as stored once the user is done typing.
        connect(field, &QLineEdit::editingFinished, this, [this] { updateTextFieldsWithEditedTextField(nullptr); });
        return label;
    };
    QLabel* scaleLabel = addRow(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_Scale"), m_scaleTextField,
                                m_scaleUnitTextField, QStringLiteral("scaleTextField"));
    Q_UNUSED(scaleLabel);
    m_scaleUnitTextField->setText(localized(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_ScaleUnit")));
    m_dpiTextFieldLabel = addRow(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_Resolution"),
                                 m_dpiTextField, m_dpiUnitTextField, QStringLiteral("dpiTextField"));
    m_dpiUnitTextField->setText(
        localized(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_ResolutionUnit")));
    addRow(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_Width"), m_widthTextField, m_widthUnitTextField,
           QStringLiteral("widthTextField"));
    addRow(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_Height"), m_heightTextField,
           m_heightUnitTextField, QStringLiteral("heightTextField"));
    // The resolution widgets are created even when they are not wanted and are only hidden, so the
    // refill can write to them without a null check.
    if (m_keyForDPI.isEmpty()) {
        m_dpiTextFieldLabel->hide();
        m_dpiTextField->hide();
        m_dpiUnitTextField->hide();
    }
    updateTextFieldsWithEditedTextField(nullptr);
    // heightForWidth() gives -1 when the layout's height does not depend on its width; the size
    // hint supplies the height then.
    resize(width(), heightForWidth(width()) > 0 ? heightForWidth(width()) : sizeHint().height());
}

// teardown() may already have run; the manager pointer is null by then, so nothing is deleted
// twice.
ExportSheetJobConfigurationViewScalingView::~ExportSheetJobConfigurationViewScalingView() { teardown(); }

ECNumberFormatter ExportSheetJobConfigurationViewScalingView::numberFormatter()
{
    ECNumberFormatter formatter;
    formatter.setAllowsFloats(true);
    // Up to five decimals keep odd factors readable: a zoom of one third shows as 0.33333.
    formatter.setMaximumFractionDigits(5);
    formatter.setMinimumIntegerDigits(1);
    return formatter;
}

QSizeF ExportSheetJobConfigurationViewScalingView::containerSize() const
{
    // A default QSizeF is -1 by -1, not 0 by 0. The limit tests in the setters and the side > 0
    // test in controlTextDidChange() are all false for it, so no factor is derived from a missing
    // container.
    if (!m_job || !m_document)
        return {};
    const ECObjectsContainer* container = m_job->objectsContainerToExportInDocument(m_document, true);
    return container ? container->size() : QSizeF();
}

double ExportSheetJobConfigurationViewScalingView::zoomFactorFromJob() const
{
    return m_job ? valueForKeyPath(m_job, m_keyForZoomFactor).toDouble() : 0.0;
}

double ExportSheetJobConfigurationViewScalingView::dpiFromJob() const
{
    // Zero stands for "no resolution" here; setZoomFactorInJob() tests the key itself and uses a
    // factor of 1 instead of this zero.
    if (!m_job || m_keyForDPI.isEmpty())
        return 0.0;
    return valueForKeyPath(m_job, m_keyForDPI).toDouble();
}

void ExportSheetJobConfigurationViewScalingView::setZoomFactorInJob(double zoomFactor)
{
    if (!m_job)
        return;
    // At 72 dpi one canvas unit is one pixel, so 144 dpi doubles both pixel sides.
    const double resolutionFactor = m_keyForDPI.isEmpty() ? 1.0 : dpiFromJob() / 72.0;
    const QSizeF size = containerSize();
    // The width is tested first, then the height with the zoom already reduced, so the tighter
    // limit wins. A 1000 by 2000 container at 144 dpi gives w = 2000 and h = 4000; a requested
    // zoom of 10 drops to 7.5 for the width and then to 3.75 for the height. A zero side never
    // exceeds the limit, so it is never a divisor.
    const double w = size.width() * resolutionFactor;
    if (w * zoomFactor > maximumPixelSide)
        zoomFactor = maximumPixelSide / w;
    const double h = size.height() * resolutionFactor;
    if (h * zoomFactor > maximumPixelSide)
        zoomFactor = maximumPixelSide / h;
    setValueForKeyPath(m_job, m_keyForZoomFactor, zoomFactor);
}

void ExportSheetJobConfigurationViewScalingView::setDPIInJob(double dpi)
{
    if (!m_job || m_keyForDPI.isEmpty())
        return;
    // The mirror image of setZoomFactorInJob(): the zoom stays fixed and the resolution gives way.
    // For a 1000 by 500 container at zoom 4, a request for 600 dpi is a scale of 8.33; the width
    // of 4000 cuts it to 3.75, the height of 2000 then fits, and 270 dpi is stored.
    const double zoomFactor = zoomFactorFromJob();
    double scale = dpi / 72.0;
    const QSizeF size = containerSize();
    const double w = size.width() * zoomFactor;
    if (w * scale > maximumPixelSide)
        scale = maximumPixelSide / w;
    const double h = size.height() * zoomFactor;
    if (h * scale > maximumPixelSide)
        scale = maximumPixelSide / h;
    setValueForKeyPath(m_job, m_keyForDPI, scale * 72.0);
}

void ExportSheetJobConfigurationViewScalingView::updateTextFieldsWithEditedTextField(QLineEdit* editedField)
{
    if (!m_job || !m_measurementUnitManager)
        return;
    const ECNumberFormatter formatter = numberFormatter();
    const double zoomFactor = zoomFactorFromJob();
    // The field being typed in is left alone; rewriting it would move the cursor and replace
    // half-typed input such as "1.".
    if (editedField != m_scaleTextField)
        m_scaleTextField->setText(formatter.format(zoomFactor));
    if (editedField != m_dpiTextField)
        m_dpiTextField->setText(formatter.format(dpiFromJob()));
    ECNumberFormatter unitFormatter = m_measurementUnitManager->numberFormatterForMeasurementUnit();
    // The unit is shown in the label next to the field, so the number goes without it.
    unitFormatter.setFormatsSuffix(false);
    const QSizeF size = containerSize();
    // Resolution plays no part in these lengths: a container 400 wide at zoom 2 gives 800 canvas
    // units at any dpi, converted to the document's unit.
    if (editedField != m_widthTextField)
        m_widthTextField->setText(unitFormatter.format(
            m_measurementUnitManager->convertLengthFromCanvasToMeasurementUnit(size.width() * zoomFactor)));
    if (editedField != m_heightTextField)
        m_heightTextField->setText(unitFormatter.format(
            m_measurementUnitManager->convertLengthFromCanvasToMeasurementUnit(size.height() * zoomFactor)));
    // Read again on each refill, so the labels follow the unit that the numbers were just
    // converted to.
    const QString abbreviation = m_measurementUnitManager->abbreviationForMeasurementUnit();
    m_widthUnitTextField->setText(abbreviation);
    m_heightUnitTextField->setText(abbreviation);
}

void ExportSheetJobConfigurationViewScalingView::controlTextDidChange(QLineEdit* field)
{
    if (!m_job || !m_measurementUnitManager || !field)
        return;
    if (field == m_scaleTextField || field == m_dpiTextField) {
        // Text that does not parse, or a value of zero or less, leaves the job untouched, so
        // clearing a field while typing does not store a zero.
        const std::optional<double> value = numberFormatter().parse(field->text());
        if (value && *value > 0) {
            if (field == m_scaleTextField)
                setZoomFactorInJob(*value);
            else
                setDPIInJob(*value);
        }
    } else if (field == m_widthTextField || field == m_heightTextField) {
        const std::optional<double> value
            = m_measurementUnitManager->numberFormatterForMeasurementUnit().parse(field->text());
        const QSizeF size = containerSize();
        // Either side sets the one shared zoom, so the proportions are kept. Typing a width equal
        // to 800 canvas units for a container 400 wide gives zoom 2, and the height doubles too.
        // The test for side > 0 guards the division.
        const double side = field == m_widthTextField ? size.width() : size.height();
        if (value && side > 0) {
            const double length = m_measurementUnitManager->convertLengthToCanvasFromMeasurementUnit(*value);
            if (length > 0)
                setZoomFactorInJob(length / side);
        }
    }
    // Also runs after rejected input. If a setter reduced the value, the edited field keeps the
    // typed number until editing ends, while the others already show the reduced result.
    updateTextFieldsWithEditedTextField(field);
}

void ExportSheetJobConfigurationViewScalingView::teardown()
{
    // Ends the observation first, so no change of the job calls back while the rest is being taken
    // down.
    m_containersObservation.invalidate();
    if (m_measurementUnitManager) {
        m_measurementUnitManager->teardown();
        delete m_measurementUnitManager;
        // The null pointer is what makes later edits and refills return early.
        m_measurementUnitManager = nullptr;
    }
    m_job = nullptr;
    m_document = nullptr;
}
