// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QVariant>

class QAbstractButton;
class QComboBox;
class QSpinBox;
class UserDefaults;

// Ties one control to one user-defaults key both ways: the control shows the stored value
// (or `fallback`, the value the key's reader assumes when the value is missing or not one the
// control offers), a change by the user writes the key, and a change made elsewhere moves the
// control. The binding lives as long as its control.
class UserDefaultsBinding : public QObject {
    Q_OBJECT
public:
    static UserDefaultsBinding* bindCheckBox(QAbstractButton* checkBox, const QString& key, bool fallback);
    // By item data: the item whose data equals the stored number.
    static UserDefaultsBinding* bindPopup(QComboBox* popup, const QString& key, const QVariant& fallback);
    static UserDefaultsBinding* bindSpinBox(QSpinBox* spinBox, const QString& key, int fallback);

    QString key() const { return m_key; }
    // Shows the stored value again.
    void refresh();

private:
    enum Kind { CheckBox, Popup, SpinBox };
    UserDefaultsBinding(QObject* control, Kind kind, const QString& key, const QVariant& fallback);
    void write(const QVariant& value);

    QObject* m_control;
    Kind m_kind;
    QString m_key;
    QVariant m_fallback;
    QPointer<UserDefaults> m_defaults;
    bool m_showing = false;
};
