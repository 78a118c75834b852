// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/KeyValueObservation.h"

#include <QPointer>
#include <QWidget>

// Three panels that each edit one aspect of the same export job within a document: the artboards,
// the background or the labels to export. They share one pattern: job and document are held
// through QPointer, so both read as null once destroyed, child controls are exposed through
// getters, and slots take the user's changes. Each panel has a teardown() besides its destructor,
// so its ties to the job can be dropped before the widget itself is destroyed.
class ColorPickerControlView;
class ECBaseExportControllerJob;
class ECColorHandle;
class ECDocument;
#include "controls/LabelsSelectionListView.h"
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
#include "controls/SelectObjectsContainerWidget.h"

// Which artboards the job exports, chosen in the artboard picker.
class ExportSheetJobConfigurationViewObjectContainersView : public QWidget {
    Q_OBJECT
public:
    ExportSheetJobConfigurationViewObjectContainersView(ECBaseExportControllerJob* job, ECDocument* document,
                                                        QWidget* parent = nullptr);
    ~ExportSheetJobConfigurationViewObjectContainersView() override;
    QPushButton* manageButton() const { return m_manageButton; }
    QLabel* summaryLabel() const { return m_summaryLabel; }
    SelectObjectsContainerWidget* openWidget() const { return m_openWidget; }
    void teardown();

public slots:
    // The default argument lets code call the slot directly, without a button as the sender.
    void manageCanvasToExport(QObject* sender = nullptr);
    void selectObjectsContainerWidgetDidCommit(QObject* widget);

private:
    void updateSummary();
    // Not owned by the panel. It turns null if the job is destroyed first, so test it before each
    // use.
    QPointer<ECBaseExportControllerJob> m_job;
    QPointer<ECDocument> m_document;
    QPushButton* m_manageButton = nullptr;
    QLabel* m_summaryLabel = nullptr;
    // A QPointer because the picker can be destroyed while this panel lives on; openWidget() then
    // returns null instead of a stale address.
    QPointer<SelectObjectsContainerWidget> m_openWidget;
    KeyValueObservation m_observation;
};

// Background objects and the colour under the artboard.
class ExportSheetJobConfigurationViewBackgroundView : public QWidget {
    Q_OBJECT
public:
    ExportSheetJobConfigurationViewBackgroundView(ECBaseExportControllerJob* job, ECDocument* document,
                                                  bool supportsTransparentBackground, QWidget* parent = nullptr);
    ~ExportSheetJobConfigurationViewBackgroundView() override;
    bool supportsTransparentBackground() const { return m_supportsTransparentBackground; }
    QCheckBox* showBackgroundObjectsButton() const { return m_showBackgroundObjectsButton; }
    QComboBox* backgroundColorModePopupButton() const { return m_backgroundColorModePopupButton; }
    ColorPickerControlView* customBackgroundColorPickerControlView() const
    {
        return m_customBackgroundColorPickerControlView;
    }
    ECColorHandle* colorHandle() const { return m_colorHandle; }
    void updateControls();
    void teardown();

public slots:
    void showBackgroundObjectDidChange(QObject* sender = nullptr);
    void backgroundColorModePopupButtonDidChange(QObject* sender = nullptr);
    void customBackgroundColorPickerControlViewDidChange(QObject* sender = nullptr);

private:
    QPointer<ECBaseExportControllerJob> m_job;
    QPointer<ECDocument> m_document;
    // Has no default value here, so the constructor must set it; the class offers no setter to
    // change it later.
    bool m_supportsTransparentBackground;
    bool m_updating = false;
    QCheckBox* m_showBackgroundObjectsButton = nullptr;
    QComboBox* m_backgroundColorModePopupButton = nullptr;
    ColorPickerControlView* m_customBackgroundColorPickerControlView = nullptr;
    // A raw pointer: unlike m_job and m_document it does not turn null when its object is
    // destroyed, so whoever deletes the handle must also reset this.
    ECColorHandle* m_colorHandle = nullptr;
};

// Which labels' objects the job exports, for a job of one artboard.
class ExportSheetJobConfigurationViewLabelsView : public QWidget {
    Q_OBJECT
public:
    ExportSheetJobConfigurationViewLabelsView(ECBaseExportControllerJob* job, ECDocument* document,
                                              QWidget* parent = nullptr);
    ~ExportSheetJobConfigurationViewLabelsView() override;
    QPushButton* manageSelectedLabelsButton() const { return m_manageSelectedLabelsButton; }
    LabelsSelectionListView* labelsSelectionListView() const { return m_labelsSelectionListView; }
    void teardown();

public slots:
    void manageSelectedLabels(QObject* sender = nullptr);

private:
    void updateButton();
    void selectedLabelsDidChange();
    QPointer<ECBaseExportControllerJob> m_job;
    QPointer<ECDocument> m_document;
    QPushButton* m_manageSelectedLabelsButton = nullptr;
    QLabel* m_summaryLabel = nullptr;
    // Turns null by itself when the list widget is destroyed, so labelsSelectionListView() can
    // return null even after a list has been shown.
    QPointer<LabelsSelectionListView> m_labelsSelectionListView;
    KeyValueObservation m_jobObservation;
    // Keeps the handle of one signal connection so that exactly this one can be disconnected. A
    // default-constructed handle is invalid, and disconnecting it does nothing.
    QMetaObject::Connection m_listConnection;
};
