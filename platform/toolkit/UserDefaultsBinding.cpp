// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/UserDefaultsBinding.h"

#include "platform/foundation/UserDefaults.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSpinBox>

#include <cmath>

// Keeps a control and a stored value in step through two paths that meet in m_showing. A change of
// the key in the defaults runs refresh(), which sets the control; a change of the control runs
// write(), which stores the value. While refresh() sets the control, m_showing makes write()
// return, so the two do not feed each other. The bind functions connect the control's signal only
// after this constructor has shown the first value.
UserDefaultsBinding::UserDefaultsBinding(QObject* control, Kind kind, const QString& key, const QVariant& fallback)
    : QObject(control)
    , m_control(control)
    , m_kind(kind)
    , m_key(key)
    , m_fallback(fallback)
    , m_defaults(UserDefaults::standard())
{
    if (m_defaults) {
        connect(m_defaults, &UserDefaults::valueChanged, this, [this](const QString& changed) {
            if (changed == m_key)
                refresh();
        });
    }
    refresh();
}

UserDefaultsBinding* UserDefaultsBinding::bindCheckBox(QAbstractButton* checkBox, const QString& key, bool fallback)
{
    if (!checkBox)
        return nullptr;
    auto* binding = new UserDefaultsBinding(checkBox, CheckBox, key, fallback);
    connect(checkBox, &QAbstractButton::toggled, binding, [binding](bool on) { binding->write(on); });
    return binding;
}

UserDefaultsBinding* UserDefaultsBinding::bindPopup(QComboBox* popup, const QString& key, const QVariant& fallback)
{
    if (!popup)
        return nullptr;
    auto* binding = new UserDefaultsBinding(popup, Popup, key, fallback);
    connect(popup, &QComboBox::currentIndexChanged, binding, [binding, popup](int index) {
        // An index of -1 means no item is selected, which has no data to store.
        if (index >= 0)
            binding->write(popup->itemData(index));
    });
    return binding;
}

UserDefaultsBinding* UserDefaultsBinding::bindSpinBox(QSpinBox* spinBox, const QString& key, int fallback)
{
    if (!spinBox)
        return nullptr;
    auto* binding = new UserDefaultsBinding(spinBox, SpinBox, key, fallback);
    connect(spinBox, &QSpinBox::valueChanged, binding, [binding](int value) { binding->write(value); });
    return binding;
}

void UserDefaultsBinding::write(const QVariant& value)
{
    if (m_showing || !m_defaults)
        return;
    // An equal value is not written again, but a key the defaults do not contain is written even
    // if value() already compares equal, so the user's choice becomes explicit.
    if (m_defaults->value(m_key) != value || !m_defaults->contains(m_key))
        m_defaults->setValue(m_key, value);
}

void UserDefaultsBinding::refresh()
{
    const QVariant stored = m_defaults ? m_defaults->value(m_key) : QVariant();
    // The setters below emit their change signals before they return. Without the flag, merely
    // showing a fallback would store it.
    m_showing = true;
    switch (m_kind) {
    case CheckBox: {
        // The cast needs no check because each bind function passes the kind that matches its
        // control's type.
        auto* box = static_cast<QAbstractButton*>(m_control);
        box->setChecked(stored.isValid() ? stored.toBool() : m_fallback.toBool());
        break;
    }
    case Popup: {
        auto* popup = static_cast<QComboBox*>(m_control);
        // Settings files store numbers as text; compare as numbers where both are numbers.
        const auto indexOf = [popup](const QVariant& value) {
            bool ok = false;
            const double number = value.toDouble(&ok);
            for (int i = 0; i < popup->count(); ++i) {
                const QVariant data = popup->itemData(i);
                bool dataOk = false;
                const double dataNumber = data.toDouble(&dataOk);
                // A stored text "2" matches item data 2, since both convert to numbers. If either
                // does not, the two variants must be equal.
                if (ok && dataOk ? std::abs(number - dataNumber) < 1e-9 : data == value)
                    return i;
            }
            return -1;
        };
        int index = stored.isValid() ? indexOf(stored) : -1;
        // A missing value, or one no item carries, falls back; if the fallback matches no item
        // either, -1 leaves the pop-up without a selection.
        if (index < 0)
            index = indexOf(m_fallback);
        popup->setCurrentIndex(index);
        break;
    }
    case SpinBox: {
        auto* spin = static_cast<QSpinBox*>(m_control);
        bool ok = false;
        const double number = stored.toDouble(&ok);
        // Clamping comes before rounding so that a huge number cannot overflow int: with a range
        // of 0 to 100, 1e12 shows 100 and 2.6 shows 3. Missing, non-numeric and non-finite values
        // show the fallback. The stored value itself stays unchanged.
        spin->setValue(ok && std::isfinite(number)
                           ? int(std::lround(std::clamp(number, double(spin->minimum()), double(spin->maximum()))))
                           : m_fallback.toInt());
        break;
    }
    }
    m_showing = false;
}
