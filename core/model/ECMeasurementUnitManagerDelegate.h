// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class ECMeasurementUnitManager;

// Told when the document's measurement unit changes.
class ECMeasurementUnitManagerDelegate {
public:
    virtual ~ECMeasurementUnitManagerDelegate() = default;
    virtual void measurementUnitManagerDidChangeMeasurementUnit(ECMeasurementUnitManager* manager) = 0;
};
