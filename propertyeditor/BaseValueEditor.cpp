// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/BaseValueEditor.h"

#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECPropertyUndo.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/toolkit/Beep.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QEvent>

#include <cmath>

namespace K = ECValueDescriptionKeys;

// Connects a row of the property editor to one key of a target object. The constructor finds the
// target and observes its value and enabled keys; changes arrive in valueInTargetDidChange and
// setEnable. Edits go back through writeValue, which also informs the view. The controls come
// later, in buildContent, and buildContentDidComplete then applies the enabled state to them.
// After teardown nothing is observed, read or written. The remaining methods convert, check and
// format numbers for the subclasses' fields.
BaseValueEditor::BaseValueEditor(PropertyEditorView* view, const QVariantMap& description)
    : QWidget(view)
    , m_view(view)
    , m_valueDescription(description)
{
    // A target named in the description takes precedence over the view's common one.
    m_valuesTarget = objectFromVariant(description.value(K::ValueTarget));
    if (!m_valuesTarget && view)
        m_valuesTarget = view->valuesTarget();
    m_valueTargetKey = description.value(K::ValueTargetKey).toString();
    m_valueEnabledKey = description.value(K::ValueEnabledKey).toString();
    if (m_valuesTarget && !m_valueEnabledKey.isEmpty()) {
        m_enabledObservation = KeyValueObservation(m_valuesTarget, m_valueEnabledKey,
                                                   [this](const KeyValueObservation::Change&) { applyEnableState(); });
        // Inside the constructor this reaches only this class's setEnable, which records the
        // state; subclasses apply it to their controls once these are built.
        applyEnableState();
    }
    // No first call of valueInTargetDidChange here, since there are no controls to fill yet.
    if (m_valuesTarget && !m_valueTargetKey.isEmpty()) {
        m_valueObservation
            = KeyValueObservation(m_valuesTarget, m_valueTargetKey, [this](const KeyValueObservation::Change&) {
                  if (!m_tornDown)
                      valueInTargetDidChange();
              });
    }
}

// The subclass parts are already gone here, so only this class's teardown runs; it returns at once
// if an earlier call did the work.
BaseValueEditor::~BaseValueEditor() { teardown(); }

PropertyEditorView* BaseValueEditor::propertyEditorView() const { return m_view.data(); }

QString BaseValueEditor::usageIdentifier() const { return m_valueDescription.value(K::UsageIdentifier).toString(); }

void BaseValueEditor::buildContentDidComplete() { applyEnableState(); }

// Without an enabled key the editor keeps the state last set. A value that does not convert to a
// boolean counts as false.
void BaseValueEditor::applyEnableState()
{
    if (!m_valuesTarget || m_valueEnabledKey.isEmpty())
        return;
    setEnable(valueForKeyPath(m_valuesTarget, m_valueEnabledKey).toBool());
}

void BaseValueEditor::setEnable(bool enable) { m_enabled = enable; }

int BaseValueEditor::requiredHeightForWidth(double) const { return 0; }

// Only the stored description is replaced: the target, both keys and their observations remain
// those read in the constructor.
void BaseValueEditor::updateWithNewValueDescription(const QVariantMap& description)
{
    m_valueDescription = description;
    valueInTargetDidChange();
}

double BaseValueEditor::ySpacingToPreviousElement() const
{
    return m_valueDescription.value(K::HasAdditionalSpacingToPrevious).toBool() ? 16 : 0;
}

void BaseValueEditor::teardown()
{
    if (m_tornDown)
        return;
    // Set before the observations end, so that a value change arriving meanwhile is ignored. With
    // the target cleared, targetValue returns an empty value and writeValue returns false.
    m_tornDown = true;
    m_enabledObservation.invalidate();
    m_valueObservation.invalidate();
    m_valuesTarget = nullptr;
}

void BaseValueEditor::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can come before buildContent, so layoutContent overrides must cope with controls
    // that do not exist yet.
    layoutContent();
}

void BaseValueEditor::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        appearanceDidChange();
}

// Goes by the stored type, not by whether a conversion would work: the string "12" and a boolean
// are not numbers here.
bool BaseValueEditor::isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

QVariant BaseValueEditor::targetValue(bool keyPath) const
{
    if (!m_valuesTarget || m_valueTargetKey.isEmpty())
        return {};
    return keyPath ? valueForKeyPath(m_valuesTarget, m_valueTargetKey) : valueForKey(m_valuesTarget, m_valueTargetKey);
}

// The main target is written first. Only if it accepts the value are the additional targets
// changed and the delegate told, in that order, so a refused write leaves the others alone and
// reports false.
bool BaseValueEditor::writeValue(const QVariant& value, const QVariant& delta, bool keyPath)
{
    if (!m_valuesTarget || m_valueTargetKey.isEmpty() || m_tornDown)
        return false;
    const bool written = keyPath ? setValueForKeyPath(m_valuesTarget, m_valueTargetKey, value)
                                 : setValueForKey(m_valuesTarget, m_valueTargetKey, value);
    if (!written)
        return false;
    if (m_view) {
        m_view->changeForAdditionalValueTargetsValueForKey(m_valueTargetKey, value, delta);
        m_view->callDelegateForChangedProperty(m_valueTargetKey);
    }
    return true;
}

bool BaseValueEditor::writeTypedValue(const QVariant& value, bool keyPath)
{
    // The scope has to be a named local that lives until writeValue returns. Its text combines
    // this editor's address, the key and the typing session, so typing in another editor, for
    // another key or in a new session gets a different one.
    const ECPropertyUndo::MergeScope merge(
        QStringLiteral("typing/%1/%2/%3").arg(quintptr(this)).arg(m_valueTargetKey).arg(m_typingSession));
    return writeValue(value, QVariant(), keyPath);
}

void BaseValueEditor::refuseInput()
{
    beep();
    emit inputRefused();
}

// Converts in place. Position and scale read and write two entries of values, x and y or width and
// height; length uses only the first, so the caller's array must be large enough for its usage.
// Without a manager, or with an empty or different usage, the numbers stay as they are.
void BaseValueEditor::convertUnitsToDisplay(bool toDisplay, double* values, const QString& usage) const
{
    ECMeasurementUnitManager* manager = m_view ? m_view->measurementUnitManager() : nullptr;
    if (!manager || usage.isEmpty() || !values)
        return;
    if (usage == K::UsagePosition) {
        const QPointF p(values[0], values[1]);
        const QPointF r = toDisplay ? manager->convertPositionFromCanvasToMeasurementUnit(p)
                                    : manager->convertPositionToCanvasFromMeasurementUnit(p);
        values[0] = r.x();
        values[1] = r.y();
    } else if (usage == K::UsageScale) {
        const QSizeF s(values[0], values[1]);
        const QSizeF r = toDisplay ? manager->convertScaleFromCanvasToMeasurementUnit(s)
                                   : manager->convertScaleToCanvasFromMeasurementUnit(s);
        values[0] = r.width();
        values[1] = r.height();
    } else if (usage == K::UsageLength) {
        values[0] = toDisplay ? manager->convertLengthFromCanvasToMeasurementUnit(values[0])
                              : manager->convertLengthToCanvasFromMeasurementUnit(values[0]);
    }
}

// NaN and infinities are refused first, whatever the usage. A scale must lie between 0 and the
// maximum, while positions and lengths may be negative: -5 passes as a position but not as a
// scale. For other usages each finite number is accepted.
bool BaseValueEditor::isDrawableNumber(double value, const QString& usage)
{
    if (!std::isfinite(value))
        return false;
    if (usage == K::UsageScale)
        return value >= 0 && value <= maximumCanvasExtent;
    if (usage == K::UsagePosition || usage == K::UsageLength)
        return std::abs(value) <= maximumCanvasExtent;
    return true;
}

namespace {

// Used for both display and parsing, so a number is read by the rules it was shown with. The
// unit's formatter applies only with a usage, a manager and fractions allowed; otherwise a plain
// one with at most two decimals is built, or none for integers.
ECNumberFormatter formatterFor(const ECMeasurementUnitManager* manager, const QString& usage, bool onlyInteger)
{
    if (!usage.isEmpty() && !onlyInteger && manager) {
        ECNumberFormatter formatter = manager->numberFormatterForMeasurementUnit();
        // The field draws the unit itself.
        formatter.setFormatsSuffix(false);
        return formatter;
    }
    ECNumberFormatter formatter;
    formatter.setAllowsFloats(true);
    formatter.setMinimumFractionDigits(0);
    formatter.setMaximumFractionDigits(onlyInteger ? 0 : 2);
    formatter.setMinimumIntegerDigits(1);
    return formatter;
}

} // namespace

QString BaseValueEditor::formatNumberForDisplay(double value, const QString& usage, bool onlyInteger) const
{
    const QString text
        = formatterFor(m_view ? m_view->measurementUnitManager() : nullptr, usage, onlyInteger).format(value);
    // A small negative number can round to "-0": -0.001 does with two decimals, and is shown as
    // "0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<double> BaseValueEditor::interpretNumberFromDisplay(const QString& text, const QString& usage,
                                                                  bool onlyInteger) const
{
    return formatterFor(m_view ? m_view->measurementUnitManager() : nullptr, usage, onlyInteger).parse(text);
}

// The usage only decides whether there is a unit at all; the abbreviation is the manager's current
// one for each of them.
QString BaseValueEditor::abbreviatedMeasurementUnitForUsageIdentifier(const QString& usage) const
{
    ECMeasurementUnitManager* manager = m_view ? m_view->measurementUnitManager() : nullptr;
    if (usage.isEmpty() || !manager)
        return {};
    return manager->abbreviationForMeasurementUnit();
}
