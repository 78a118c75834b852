// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/ECNumberFormatter.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

class ECBaseExportControllerJob;
class ECDocument;
class ECMeasurementUnitManager;
class QLabel;
class QLineEdit;

// How large an export is: zoom, resolution (pixel formats only) and the resulting width and
// height in the document's unit, kept in step. Every stored value keeps both pixel sides of
// the result within the pixel limit.
class ExportSheetJobConfigurationViewScalingView : public QWidget {
    Q_OBJECT
public:
    static constexpr double maximumPixelSide = 15000.0;

    // keyForDPI empty: the format has no resolution, the row is hidden.
    ExportSheetJobConfigurationViewScalingView(ECBaseExportControllerJob* job, ECDocument* document,
                                               const QString& keyForZoomFactor, const QString& keyForDPI,
                                               QWidget* parent = nullptr);
    ~ExportSheetJobConfigurationViewScalingView() override;

    ECBaseExportControllerJob* job() const { return m_job; }
    double zoomFactorFromJob() const;
    double dpiFromJob() const;
    void setZoomFactorInJob(double zoomFactor);
    void setDPIInJob(double dpi);
    // Refills every field but the edited one (all with nullptr).
    void updateTextFieldsWithEditedTextField(QLineEdit* editedField);
    void controlTextDidChange(QLineEdit* field);
    static ECNumberFormatter numberFormatter();
    void teardown();

    QLineEdit* scaleTextField() const { return m_scaleTextField; }
    QLineEdit* dpiTextField() const { return m_dpiTextField; }
    QLineEdit* widthTextField() const { return m_widthTextField; }
    QLineEdit* heightTextField() const { return m_heightTextField; }
    QLabel* widthUnitTextField() const { return m_widthUnitTextField; }

private:
    QSizeF containerSize() const;

    QPointer<ECBaseExportControllerJob> m_job;
    QPointer<ECDocument> m_document;
    QString m_keyForZoomFactor;
    QString m_keyForDPI;
    ECMeasurementUnitManager* m_measurementUnitManager = nullptr;
    KeyValueObservation m_containersObservation;
    QLineEdit* m_scaleTextField = nullptr;
    QLabel* m_scaleUnitTextField = nullptr;
    QLabel* m_dpiTextFieldLabel = nullptr;
    QLineEdit* m_dpiTextField = nullptr;
    QLabel* m_dpiUnitTextField = nullptr;
    QLineEdit* m_widthTextField = nullptr;
    QLabel* m_widthUnitTextField = nullptr;
    QLineEdit* m_heightTextField = nullptr;
    QLabel* m_heightUnitTextField = nullptr;
};
