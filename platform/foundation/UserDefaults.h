// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QSettings>
#include <QVariant>

#include <memory>

// The application's settings store: an INI file in the XDG config folder. Missing keys are
// written with their defaults explicitly (setValueIfAbsent) rather than registered.
class UserDefaults : public QObject {
    Q_OBJECT
public:
    // A store at an explicit INI path (tests use a temporary one).
    explicit UserDefaults(const QString& iniPath, QObject* parent = nullptr);
    ~UserDefaults() override;

    // The shared store; setStandard replaces it (tests), nullptr restores the default file.
    static UserDefaults* standard();
    static void setStandard(UserDefaults* defaults);
    static QString defaultStorePath();

    QVariant value(const QString& key, const QVariant& fallback = {}) const;
    bool contains(const QString& key) const;
    void setValue(const QString& key, const QVariant& value);
    // Writes only when the key is missing; a user's value is kept. Answers whether it wrote.
    bool setValueIfAbsent(const QString& key, const QVariant& value);
    void removeValue(const QString& key);

    bool boolValue(const QString& key, bool fallback = false) const;
    int intValue(const QString& key, int fallback = 0) const;
    double doubleValue(const QString& key, double fallback = 0.0) const;
    QString stringValue(const QString& key, const QString& fallback = {}) const;

    void synchronize();
    QString filePath() const;

signals:
    void valueChanged(const QString& key);

private:
    std::unique_ptr<QSettings> m_settings;
};
