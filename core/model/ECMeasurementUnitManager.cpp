// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECMeasurementUnitManager.h"

#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManagerDelegate.h"
#include "core/support/ECMeasurementUnits.h"

namespace {

// Converts lengths, sizes and positions between canvas points and the chosen measurement unit, and
// reports when that unit changes. Each conversion reads the unit afresh, from the document while
// it exists and from a fallback field otherwise, so no unit or converted value is cached. A change
// of unit reaches listeners through documentUnitDidChange, called by the document's valueChanged
// signal or, without a document, by the setter. Numbers that name no unit are read as points by
// unitOf, while the setter refuses them.
ECMeasurementUnit unitOf(int value)
{
    return ECMeasurementUnits::unitFromInt(value).value_or(ECMeasurementUnit::Points);
}

} // namespace

ECMeasurementUnitManager::ECMeasurementUnitManager(ECDocument* document)
    : m_document(document)
{
    if (document) {
        m_connection = connect(document, &ECDocument::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("measurementUnit"))
                documentUnitDidChange();
        });
    }
}

ECMeasurementUnitManager::~ECMeasurementUnitManager() { teardown(); }

void ECMeasurementUnitManager::teardown()
{
    if (m_connection)
        disconnect(m_connection);
    m_connection = {};
    // A notification loop that is still running skips the remaining delegates, because it checks
    // this list before each call.
    m_delegates.clear();
}

ECDocument* ECMeasurementUnitManager::document() const { return m_document.data(); }

int ECMeasurementUnitManager::measurementUnit() const
{
    // The pointer is weak: once the document is deleted the fallback applies, which does not
    // follow the document's last unit.
    return m_document ? m_document->measurementUnit() : m_fallbackUnit;
}

void ECMeasurementUnitManager::setMeasurementUnit(int unit)
{
    if (!ECMeasurementUnits::unitFromInt(unit))
        return;
    if (m_document) {
        // No notice is sent here: it comes back through the valueChanged connection, and sending
        // it here too would tell delegates twice.
        m_document->setMeasurementUnit(unit, m_document->undoManager());
    } else if (unit != m_fallbackUnit) {
        m_fallbackUnit = unit;
        documentUnitDidChange();
    }
}

void ECMeasurementUnitManager::setPositionOrigin(const QPointF& origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    emit valueChanged(QStringLiteral("positionOrigin"));
}

QPointF ECMeasurementUnitManager::convertPositionFromCanvasToMeasurementUnit(const QPointF& point) const
{
    // The origin is in canvas points, so it comes off before the conversion. With a unit 72 points
    // long and an origin x of 100, canvas x 172 gives (172 - 100) / 72 = 1.
    const QPointF p = point - m_origin;
    return QPointF(convertLengthFromCanvasToMeasurementUnit(p.x()), convertLengthFromCanvasToMeasurementUnit(p.y()));
}

QPointF ECMeasurementUnitManager::convertPositionToCanvasFromMeasurementUnit(const QPointF& point) const
{
    // The reverse order: 1 becomes 72 points first, then the origin of 100 makes it 172.
    return QPointF(convertLengthToCanvasFromMeasurementUnit(point.x()),
                   convertLengthToCanvasFromMeasurementUnit(point.y()))
        + m_origin;
}

QSizeF ECMeasurementUnitManager::convertScaleFromCanvasToMeasurementUnit(const QSizeF& size) const
{
    // Sizes have no place on the canvas, so the origin plays no part.
    return QSizeF(convertLengthFromCanvasToMeasurementUnit(size.width()),
                  convertLengthFromCanvasToMeasurementUnit(size.height()));
}

QSizeF ECMeasurementUnitManager::convertScaleToCanvasFromMeasurementUnit(const QSizeF& size) const
{
    return QSizeF(convertLengthToCanvasFromMeasurementUnit(size.width()),
                  convertLengthToCanvasFromMeasurementUnit(size.height()));
}

double ECMeasurementUnitManager::convertLengthFromCanvasToMeasurementUnit(double length) const
{
    return ECMeasurementUnits::convertFromPoints(length, unitOf(measurementUnit()));
}

double ECMeasurementUnitManager::convertLengthToCanvasFromMeasurementUnit(double length) const
{
    return ECMeasurementUnits::convertToPoints(length, unitOf(measurementUnit()));
}

ECNumberFormatter ECMeasurementUnitManager::numberFormatterForMeasurementUnit() const
{
    return ECMeasurementUnits::numberFormatter(unitOf(measurementUnit()));
}

QString ECMeasurementUnitManager::abbreviationForMeasurementUnit() const
{
    return ECMeasurementUnits::abbreviation(unitOf(measurementUnit()));
}

QString ECMeasurementUnitManager::localizedNameForMeasurementUnit(int unit)
{
    switch (unitOf(unit)) {
    case ECMeasurementUnit::Points:
        return tr("Points");
    case ECMeasurementUnit::Pixels:
        return tr("Pixels");
    case ECMeasurementUnit::Millimeters:
        return tr("Millimeters");
    case ECMeasurementUnit::Centimeters:
        return tr("Centimeters");
    case ECMeasurementUnit::Inches:
        return tr("Inches");
    case ECMeasurementUnit::Picas:
        return tr("Picas");
    }
    return {};
}

QList<int> ECMeasurementUnitManager::allAvailableMeasurementUnitEnumsAsNumbers()
{
    QList<int> numbers;
    for (ECMeasurementUnit unit : ECMeasurementUnits::allUnits())
        numbers.append(int(unit));
    return numbers;
}

void ECMeasurementUnitManager::addDelegate(ECMeasurementUnitManagerDelegate* delegate)
{
    if (delegate && !m_delegates.contains(delegate))
        m_delegates.append(delegate);
}

void ECMeasurementUnitManager::removeDelegate(ECMeasurementUnitManagerDelegate* delegate)
{
    m_delegates.removeAll(delegate);
}

void ECMeasurementUnitManager::documentUnitDidChange()
{
    emit valueChanged(QStringLiteral("measurementUnit"));
    // Delegates may add or remove others while being told, so the loop runs over a copy. One
    // removed meanwhile is skipped, and one added meanwhile is not told this time.
    const QList<ECMeasurementUnitManagerDelegate*> delegates = m_delegates;
    for (ECMeasurementUnitManagerDelegate* delegate : delegates) {
        if (m_delegates.contains(delegate))
            delegate->measurementUnitManagerDidChangeMeasurementUnit(this);
    }
}
