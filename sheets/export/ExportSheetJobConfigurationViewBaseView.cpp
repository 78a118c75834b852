// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobConfigurationViewBaseView.h"

#include "controls/VibrancyTextField.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/model/ECDocument.h"
#include "core/support/SliderValueMapper.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "sheets/export/ExportSheetJobConfigurationPanelLayout.h"
#include "sheets/export/ExportSheetJobConfigurationViewPanels.h"
#include "sheets/export/ExportSheetJobConfigurationViewScalingView.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QResizeEvent>
#include <QSlider>

#include <cmath>

namespace Layout = ExportSheetJobConfigurationPanelLayout;

namespace {
// Builds the settings of one export job as a stack of panels and writes the user's changes
// straight back into that job. A view is made by class name: create() fills the registry,
// constructs the view, then lets interfaceDidLoad add the panels, which
// placeAndAlignViewsInContentView stacks from the top. Sliders and the resolution field take their
// first values from the job by key, and their slots store new ones under the same keys. The view
// shares the job and the document with its panels, and teardown() clears them, after which the
// slots return early.
template <typename T> void registerView(const char* name)
{
    // The string is the lookup key for create(), so it has to match the name callers pass. The
    // factory captures nothing and can outlive this call.
    ExportSheetJobConfigurationViewBaseView::Registry::instance().registerClass(
        QString::fromLatin1(name), [](const QRect& frame, ECBaseExportControllerJob* job, ECDocument* document) {
            return new T(frame, job, document);
        });
}
} // namespace

// Repeat calls return at once, so create() can call this each time without entering a class twice.
// A new format view needs a line here before create() can find it by name.
void ExportSheetJobConfigurationViewBaseView::registerClasses()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerView<ExportSheetJobConfigurationViewPNGView>("ExportSheetJobConfigurationViewPNGView");
    registerView<ExportSheetJobConfigurationViewJPGView>("ExportSheetJobConfigurationViewJPGView");
    registerView<ExportSheetJobConfigurationViewHEIFView>("ExportSheetJobConfigurationViewHEIFView");
    registerView<ExportSheetJobConfigurationViewPDFView>("ExportSheetJobConfigurationViewPDFView");
    registerView<ExportSheetJobConfigurationViewSVGView>("ExportSheetJobConfigurationViewSVGView");
    registerView<ExportSheetJobConfigurationViewEPSView>("ExportSheetJobConfigurationViewEPSView");
    registerView<ExportSheetJobConfigurationViewPSDView>("ExportSheetJobConfigurationViewPSDView");
    registerView<ExportSheetJobConfigurationViewPNGLayersView>("ExportSheetJobConfigurationViewPNGLayersView");
}

// Two steps on purpose: interfaceDidLoad asks the subclass for settings() and keyForDPI(), and a
// virtual call from the base constructor would not reach the subclass. A null result from the
// registry is passed on, so callers have to check. The new view has no parent yet; the caller
// places it.
ExportSheetJobConfigurationViewBaseView* ExportSheetJobConfigurationViewBaseView::create(const QString& className,
                                                                                         const QRect& frame,
                                                                                         ECBaseExportControllerJob* job,
                                                                                         ECDocument* document)
{
    registerClasses();
    ExportSheetJobConfigurationViewBaseView* view = Registry::instance().create(className, frame, job, document);
    if (view)
        view->interfaceDidLoad();
    return view;
}

ExportSheetJobConfigurationViewBaseView::ExportSheetJobConfigurationViewBaseView(const QRect& frame,
                                                                                 ECBaseExportControllerJob* job,
                                                                                 ECDocument* document)
    : m_job(job)
    , m_document(document)
{
    setObjectName(QString::fromLatin1(metaObject()->className()));
    // The width has to be set before interfaceDidLoad runs, because the panels are laid out
    // against rect().
    setGeometry(frame);
}

ExportSheetJobConfigurationViewBaseView::~ExportSheetJobConfigurationViewBaseView() = default;

// Builds a fresh list and leaves out panels destroyed since they were placed, whose guarded
// pointers have become null.
QList<QWidget*> ExportSheetJobConfigurationViewBaseView::panels() const
{
    QList<QWidget*> list;
    for (const QPointer<QWidget>& view : m_placedViews) {
        if (view)
            list.append(view);
    }
    return list;
}

// Stacks the views at full width inside the inset. With a width of 300 and panels 80 and 60 high,
// both are 276 wide, the first starts at y = 12 and the second at 12 + 24 + 80 = 116. y ends at
// 200, and the minimum height is 200 - 24 + 12 = 188. An empty list gives 12 - 24 + 12 = 0.
void ExportSheetJobConfigurationViewBaseView::placeAndAlignViewsInContentView(const QList<QWidget*>& views)
{
    // Starts the record afresh. A repeat layout passes in panels(), which is a separate list, so
    // clearing here does not lose the views about to be placed.
    m_placedViews.clear();
    const QRect area = rect().adjusted(inset, inset, -inset, -inset);
    int y = area.top();
    for (QWidget* view : views) {
        if (!view)
            continue;
        // Panels built with this view as parent skip this step. setParent() hides a widget, one
        // reason for the show() below.
        if (view->parentWidget() != this)
            view->setParent(this);
        m_placedViews.append(view);
        // Wrapped text gets taller as the panel gets narrower, so the height is asked for at the
        // final width where the panel supports that. Others use their size hint.
        const int height = view->hasHeightForWidth() ? view->heightForWidth(area.width()) : view->sizeHint().height();
        view->setGeometry(area.x(), y, area.width(), height);
        view->show();
        y = int(std::trunc(double(y) + spacing + height));
    }
    // Tall enough for every panel, so that the host's scroll area scrolls rather than cuts.
    setMinimumHeight(qMax(0, y - spacing + inset));
}

// Lays the panels out again when the width changes, since wrapped text may need another height. A
// change of height alone is ignored; otherwise the minimum height set by the layout could lead
// back into another layout. Before the first placement there is nothing to do.
void ExportSheetJobConfigurationViewBaseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (event->oldSize().width() != event->size().width() && !m_placedViews.isEmpty())
        placeAndAlignViewsInContentView(panels());
}

// Cuts the view off from the job without waiting for its destruction. Each panel type that holds
// the job is told first, then this view drops its own pointers. Slider and resolution panels are
// plain widgets and need no call: their slots test m_job. The widgets themselves stay in place.
void ExportSheetJobConfigurationViewBaseView::teardown()
{
    for (QWidget* panel : panels()) {
        if (auto* scaling = qobject_cast<ExportSheetJobConfigurationViewScalingView*>(panel))
            scaling->teardown();
        else if (auto* background = qobject_cast<ExportSheetJobConfigurationViewBackgroundView*>(panel))
            background->teardown();
        else if (auto* labels = qobject_cast<ExportSheetJobConfigurationViewLabelsView*>(panel))
            labels->teardown();
        else if (auto* containers = qobject_cast<ExportSheetJobConfigurationViewObjectContainersView*>(panel))
            containers->teardown();
    }
    m_job = nullptr;
    m_document = nullptr;
}

// --- Format views

void ExportSheetJobConfigurationViewFormatView::interfaceDidLoad()
{
    ExportSheetJobConfigurationViewBaseView::interfaceDidLoad();
    // Without a job or a document the view stays empty, and the slider and field accessors go on
    // returning null.
    if (!m_job || !m_document)
        return;
    QList<QWidget*> views;
    // With a single artboard there is nothing to choose, so the panel is left out.
    if (m_document->objectsContainers().size() >= 2)
        views.append(new ExportSheetJobConfigurationViewObjectContainersView(m_job, m_document, this));
    // keyForDPI() is empty for formats that name no such key; the scaling view is handed the empty
    // string as it is.
    m_scalingView = new ExportSheetJobConfigurationViewScalingView(m_job, m_document, QStringLiteral("zoomFactor"),
                                                                   keyForDPI(), this);
    views.append(m_scalingView);

    const QLocale locale;
    // Value texts for the slider labels, all in the user's locale: 4.0 reads as 4 within the
    // translated samples format, 0.85 as 85 %, and 1.5 as 1.5× with the locale's decimal sign.
    auto samples = [locale](double value) {
        return localized(QStringLiteral("_ExportSheetJobConfigurationView_SamplesFormat"))
            .arg(locale.toString(qRound(value)));
    };
    auto percent = [locale](double value) { return locale.toString(qRound(value * 100)) + QStringLiteral(" %"); };
    auto factor = [locale](double value) { return locale.toString(value, 'f', 1) + QStringLiteral("×"); };
    // settings() decides which format panels are built, and so which slider and field members are
    // set. The ones not built stay null, which the slots check.
    switch (settings()) {
    case Settings::CompressionAndAntiAliasing:
        // A hundred steps over 0 to 1, to go with a label in whole percent.
        m_compressionSettings = makeSliderSettings(
            QStringLiteral("_ExportSheetJobConfigurationView_Quality"), QStringLiteral("compressionSlider"), 0, 1, 100,
            valueForKey(m_job, QStringLiteral("compression")).toDouble(), m_compressionSlider, m_compressionMapper,
            &ExportSheetJobConfigurationViewFormatView::compressionSliderDidChange, percent);
        views.append(m_compressionSettings);
        // Formats with compression get the anti-aliasing slider too, placed below the quality
        // slider.
        [[fallthrough]];
    case Settings::AntiAliasing:
        // Seven steps over 1 to 8, one for each whole sample count after the first.
        m_antiAliasingSettings = makeSliderSettings(
            QStringLiteral("_ExportSheetJobConfigurationView_AntiAliasing"), QStringLiteral("antiAliasingSlider"), 1, 8,
            7, valueForKey(m_job, QStringLiteral("antiAliasingFactor")).toDouble(), m_antiAliasingSlider,
            m_antiAliasingMapper, &ExportSheetJobConfigurationViewFormatView::antiAliasingSliderDidChange, samples);
        views.append(m_antiAliasingSettings);
        break;
    case Settings::ContentScale:
        // Uses the same slider, mapper and slot members as anti-aliasing; the slot picks the job
        // key from settings(). Seventy steps over 1 to 8 go with a label of one decimal.
        m_antiAliasingSettings = makeSliderSettings(
            QStringLiteral("_ExportSheetJobConfigurationView_ContentScale"), QStringLiteral("antiAliasingSlider"), 1, 8,
            70, valueForKey(m_job, QStringLiteral("additionalContentScaleFactor")).toDouble(), m_antiAliasingSlider,
            m_antiAliasingMapper, &ExportSheetJobConfigurationViewFormatView::antiAliasingSliderDidChange, factor);
        views.append(m_antiAliasingSettings);
        break;
    case Settings::ImageResolution:
        m_imageDPIScalingSettings = makeImageResolutionSettings();
        views.append(m_imageDPIScalingSettings);
        break;
    }
    views.append(
        new ExportSheetJobConfigurationViewBackgroundView(m_job, m_document, supportsTransparentBackground(), this));
    views.append(new ExportSheetJobConfigurationViewLabelsView(m_job, m_document, this));
    // Comes last, since one pass sets the positions and the minimum height for the complete list.
    placeAndAlignViewsInContentView(views);
}

// Builds a titled row with a slider and its value text. slider and mapper are references to the
// members the slots read, so both are set before any signal can arrive. The panel owns the mapper
// and the widgets. On a move the label is updated first, then action stores the value in the job.
QWidget* ExportSheetJobConfigurationViewFormatView::makeSliderSettings(
    const QString& titleKey, const QString& name, double from, double to, int steps, double value, QSlider*& slider,
    SliderValueMapper*& mapper, void (ExportSheetJobConfigurationViewFormatView::*action)(QObject*),
    std::function<QString(double)> valueText)
{
    auto* panel = new QWidget(this);
    panel->setObjectName(name + QStringLiteral("Settings"));
    auto* grid = Layout::makeGrid(panel, localized(titleKey));
    mapper = new SliderValueMapper(panel);
    mapper->addSliderRangeFromSliderValue(0, steps, from, to);
    slider = new QSlider(Qt::Horizontal, panel);
    slider->setObjectName(name);
    slider->setRange(0, steps);
    // Set before valueChanged is connected, so that building the panel does not write a rounded
    // value into the job. The label below is given the job's exact value, which may lie between
    // two positions.
    slider->setValue(qRound(mapper->convertValueToSliderValue(value)));
    auto* valueLabel = new QLabel(valueText(value), panel);
    valueLabel->setObjectName(QStringLiteral("valueLabel"));
    valueLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    valueLabel->setMinimumWidth(Layout::unitColumnWidth + 24);
    grid->addWidget(slider, 0, 0, 1, 2);
    grid->addWidget(valueLabel, 0, 2);
    // Plain pointer copies for the lambda, which runs long after the reference parameters are
    // gone.
    QSlider* theSlider = slider;
    SliderValueMapper* theMapper = mapper;
    // Written during the drag, so the preview follows the thumb.
    connect(slider, &QSlider::valueChanged, this,
            [this, theSlider, theMapper, valueLabel, action, valueText](int position) {
                valueLabel->setText(valueText(theMapper->convertSliderValueToValue(position)));
                (this->*action)(theSlider);
            });
    // The width of 100 is provisional; the layout pass gives the panel its real one.
    panel->resize(100, panel->sizeHint().height());
    return panel;
}

// Builds the row for the resolution of images. The field works on the job's imageScaleFactor but
// shows it multiplied by 72, so a factor of 2 appears as 144.
QWidget* ExportSheetJobConfigurationViewFormatView::makeImageResolutionSettings()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("imageDPIScalingSettings"));
    auto* grid = Layout::makeGrid(panel, localized(QStringLiteral("_ExportSheetJobConfigurationView_Images")));
    m_imageDPIScalingTextField = new VibrancyTextField(panel);
    m_imageDPIScalingTextField->setObjectName(QStringLiteral("imageDPIScalingTextField"));
    m_imageDPIScalingTextField->setAlignment(Qt::AlignRight);
    auto* unit
        = new QLabel(localized(QStringLiteral("_ExportSheetJobConfigurationViewScalingView_ResolutionUnit")), panel);
    unit->setMinimumWidth(Layout::unitColumnWidth);
    grid->addWidget(
        Layout::makeRowLabel(localized(QStringLiteral("_ExportSheetJobConfigurationView_ImageResolution")), panel), 0,
        0);
    grid->addWidget(m_imageDPIScalingTextField, 0, 1);
    grid->addWidget(unit, 0, 2);
    // Stored once the edit ends (Return or leaving the field), never digit by digit: the
    // first digit of a large number would be stored on the way. The field then shows what
    // the job holds, the last value when the typed one was refused.
    connect(m_imageDPIScalingTextField, &QLineEdit::editingFinished, this, [this] {
        // Store first, then refill: in the other order the typed text would be overwritten before
        // it is read.
        controlTextDidChange(m_imageDPIScalingTextField);
        refillImageResolutionField();
    });
    // Shows the job's value from the start. Setting the text in code does not emit
    // editingFinished, so nothing is written back.
    refillImageResolutionField();
    panel->resize(100, panel->sizeHint().height());
    return panel;
}

void ExportSheetJobConfigurationViewFormatView::refillImageResolutionField()
{
    if (!m_job || !m_imageDPIScalingTextField)
        return;
    // Going through float drops the tiny remainder that dividing and multiplying by 72 can leave
    // in a double, so a whole number typed by the user comes back whole.
    const float resolution = float(valueForKey(m_job, QStringLiteral("imageScaleFactor")).toDouble() * 72.0);
    m_imageDPIScalingTextField->setText(
        ExportSheetJobConfigurationViewScalingView::numberFormatter().format(double(resolution)));
}

// Serves two settings with one slider: settings() tells whether the value goes to the content
// scale or to the anti-aliasing factor. The sender is ignored, and the position is read from the
// member.
void ExportSheetJobConfigurationViewFormatView::antiAliasingSliderDidChange(QObject*)
{
    if (!m_job || !m_antiAliasingSlider)
        return;
    const double value = m_antiAliasingMapper->convertSliderValueToValue(m_antiAliasingSlider->value());
    const bool contentScale = settings() == Settings::ContentScale;
    setValueForKey(m_job,
                   contentScale ? QStringLiteral("additionalContentScaleFactor") : QStringLiteral("antiAliasingFactor"),
                   value);
}

// Runs for each move of the quality slider. Formats without one leave the member null, and the
// call returns early.
void ExportSheetJobConfigurationViewFormatView::compressionSliderDidChange(QObject*)
{
    if (!m_job || !m_compressionSlider)
        return;
    setValueForKey(m_job, QStringLiteral("compression"),
                   m_compressionMapper->convertSliderValueToValue(m_compressionSlider->value()));
}

// Reads the field into the job, and leaves the job as it was when the text is no number or is out
// of range. The caller refills the field afterwards, so a refused entry gives way to the stored
// value.
void ExportSheetJobConfigurationViewFormatView::controlTextDidChange(QObject*)
{
    if (!m_job || !m_imageDPIScalingTextField)
        return;
    const std::optional<double> value
        = ExportSheetJobConfigurationViewScalingView::numberFormatter().parse(m_imageDPIScalingTextField->text());
    if (!value)
        return;
    // 144 is stored as 2. Zero and negative numbers are refused, and so is 72000, which gives
    // exactly 1000; 71999 still passes.
    const double scale = double(float(*value)) / 72.0;
    if (scale > 0 && scale < 1000)
        setValueForKey(m_job, QStringLiteral("imageScaleFactor"), scale);
}

// The base version already covers the panels made here; clearing m_job also stops the slider and
// field slots.
void ExportSheetJobConfigurationViewFormatView::teardown() { ExportSheetJobConfigurationViewBaseView::teardown(); }
