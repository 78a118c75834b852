// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ClassRegistry.h"

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <functional>

// Declares the settings view of an export job and one small subclass for each format. The base
// class handles creation by name, the stacking of panels and the release of the job, while the
// format class between it and the subclasses builds the panels. A subclass supplies answers only:
// which DPI key, which group of settings, and whether a transparent background is offered. These
// answers are read in interfaceDidLoad, so a view has to come from create() to have any panels.
class ECBaseExportControllerJob;
class ECDocument;
class QLineEdit;
class QSlider;
class SliderValueMapper;
class ExportSheetJobConfigurationViewScalingView;

// The settings of one job, as a stack of panels: artboards (with two or more), size, the
// format's own settings, background and labels. Made through the registry by class name;
// create() runs interfaceDidLoad once the object is complete.
class ExportSheetJobConfigurationViewBaseView : public QWidget {
    Q_OBJECT
public:
    using Registry
        = ClassRegistry<ExportSheetJobConfigurationViewBaseView, const QRect&, ECBaseExportControllerJob*, ECDocument*>;
    // May be called repeatedly; create() does so itself.
    static void registerClasses();
    // Returns a view without a parent, or null when the registry yields none for the name.
    static ExportSheetJobConfigurationViewBaseView* create(const QString& className, const QRect& frame,
                                                           ECBaseExportControllerJob* job, ECDocument* document);

    // Sets up an empty view. Direct construction does not run interfaceDidLoad, so no panels
    // appear.
    ExportSheetJobConfigurationViewBaseView(const QRect& frame, ECBaseExportControllerJob* job, ECDocument* document);
    ~ExportSheetJobConfigurationViewBaseView() override;

    // Null after teardown() and once the job has been destroyed, so test it at each use.
    ECBaseExportControllerJob* job() const { return m_job; }
    ECDocument* document() const { return m_document; }
    virtual QString interfaceName() const { return {}; }
    // The panels in their order, as placed.
    QList<QWidget*> panels() const;
    // Replaces the recorded stack and sets the minimum height. Null entries are skipped, and views
    // with another parent are taken over as children.
    void placeAndAlignViewsInContentView(const QList<QWidget*>& views);
    // Releases the job and the document but keeps the widgets. An override has to call the base
    // version, which also releases the panels.
    virtual void teardown();

    // Margin in pixels on all four sides of the stack.
    static constexpr int inset = 12;
    // Gap between two neighbouring panels; none is added below the last.
    static constexpr int spacing = 24;

protected:
    // Hook for building panels, run by create() after construction, when virtual calls reach the
    // subclass.
    virtual void interfaceDidLoad() { }
    void resizeEvent(QResizeEvent* event) override;

    // Guarded pointers: the view does not own the job or the document, and either may be destroyed
    // first.
    QPointer<ECBaseExportControllerJob> m_job;
    QPointer<ECDocument> m_document;
    // In layout order, top to bottom. Entries turn null when a panel is destroyed, and panels()
    // leaves those out.
    QList<QPointer<QWidget>> m_placedViews;
};

// The shared build of the eight format views; subclasses name their keys and settings.
class ExportSheetJobConfigurationViewFormatView : public ExportSheetJobConfigurationViewBaseView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewBaseView::ExportSheetJobConfigurationViewBaseView;

    // These accessors return null for a control that the format's settings() does not call for,
    // and before interfaceDidLoad.
    QSlider* antiAliasingSlider() const { return m_antiAliasingSlider; }
    QSlider* compressionSlider() const { return m_compressionSlider; }
    QLineEdit* imageDPIScalingTextField() const { return m_imageDPIScalingTextField; }
    QWidget* imageDPIScalingSettings() const { return m_imageDPIScalingSettings; }
    void teardown() override;

public slots:
    // The slots read their control through the members and ignore the sender, so they can also be
    // called without one.
    void antiAliasingSliderDidChange(QObject* sender = nullptr);
    void compressionSliderDidChange(QObject* sender = nullptr);
    void controlTextDidChange(QObject* sender = nullptr);

protected:
    // Selects the format's own panels. CompressionAndAntiAliasing builds two of them, the other
    // values one each.
    enum class Settings { AntiAliasing, CompressionAndAntiAliasing, ContentScale, ImageResolution };
    virtual QString keyForDPI() const { return {}; }
    // Has to give the same answer for the whole life of the view: it is asked when the panels are
    // built and again at each slider move, where it selects the job key.
    virtual Settings settings() const = 0;
    // When false, the background panel still lists the transparent choice but disables it.
    virtual bool supportsTransparentBackground() const { return true; }
    void interfaceDidLoad() override;

private:
    // slider and mapper are outputs; pass the members that action reads.
    QWidget* makeSliderSettings(const QString& titleKey, const QString& name, double from, double to, int steps,
                                double value, QSlider*& slider, SliderValueMapper*& mapper,
                                void (ExportSheetJobConfigurationViewFormatView::*action)(QObject*),
                                std::function<QString(double)> valueText);
    QWidget* makeImageResolutionSettings();
    void refillImageResolutionField();

    // Plain pointers to children of this view, which Qt deletes along with it.
    QSlider* m_antiAliasingSlider = nullptr;
    QSlider* m_compressionSlider = nullptr;
    QLineEdit* m_imageDPIScalingTextField = nullptr;
    QWidget* m_antiAliasingSettings = nullptr;
    QWidget* m_compressionSettings = nullptr;
    QWidget* m_imageDPIScalingSettings = nullptr;
    // Turn slider positions into job values and back. Each is set together with its slider, so a
    // slot that finds the slider can use the mapper.
    SliderValueMapper* m_antiAliasingMapper = nullptr;
    SliderValueMapper* m_compressionMapper = nullptr;
    ExportSheetJobConfigurationViewScalingView* m_scalingView = nullptr;
};

// Offers anti-aliasing and passes the job's dpi key to the size panel.
class ExportSheetJobConfigurationViewPNGView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewPNGView"); }

protected:
    QString keyForDPI() const override { return QStringLiteral("dpi"); }
    Settings settings() const override { return Settings::AntiAliasing; }
};

// Quality above anti-aliasing, with the dpi key in the size panel.
class ExportSheetJobConfigurationViewJPGView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewJPGView"); }

protected:
    QString keyForDPI() const override { return QStringLiteral("dpi"); }
    Settings settings() const override { return Settings::CompressionAndAntiAliasing; }
};

// The same panels as for JPG, but with no DPI key.
class ExportSheetJobConfigurationViewHEIFView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewHEIFView"); }

protected:
    QString keyForDPI() const override { return {}; }
    Settings settings() const override { return Settings::CompressionAndAntiAliasing; }
};

// No slider here: the format panel is the field for image resolution.
class ExportSheetJobConfigurationViewPDFView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    // The SVG view inherits this and so reports the PDF name, although it is registered under its
    // own.
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewPDFView"); }

protected:
    QString keyForDPI() const override { return {}; }
    Settings settings() const override { return Settings::ImageResolution; }
};

// The PDF arrangement with the transparent background disabled.
class ExportSheetJobConfigurationViewEPSView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewEPSView"); }

protected:
    QString keyForDPI() const override { return {}; }
    Settings settings() const override { return Settings::ImageResolution; }
    // EPS has no transparency.
    bool supportsTransparentBackground() const override { return false; }
};

// Shows the content scale slider, which writes additionalContentScaleFactor rather than the
// anti-aliasing factor.
class ExportSheetJobConfigurationViewPSDView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewPSDView"); }

protected:
    QString keyForDPI() const override { return {}; }
    Settings settings() const override { return Settings::ContentScale; }
};

// The same choices as for PSD: content scale and no DPI key.
class ExportSheetJobConfigurationViewPNGLayersView : public ExportSheetJobConfigurationViewFormatView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewFormatView::ExportSheetJobConfigurationViewFormatView;
    QString interfaceName() const override { return QStringLiteral("ExportSheetJobConfigurationViewPNGLayersView"); }

protected:
    QString keyForDPI() const override { return {}; }
    Settings settings() const override { return Settings::ContentScale; }
};

// SVG shares the PDF view's build.
class ExportSheetJobConfigurationViewSVGView : public ExportSheetJobConfigurationViewPDFView {
    Q_OBJECT
public:
    using ExportSheetJobConfigurationViewPDFView::ExportSheetJobConfigurationViewPDFView;
};
