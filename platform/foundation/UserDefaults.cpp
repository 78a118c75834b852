// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/foundation/UserDefaults.h"

#include "platform/foundation/DataFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace {
// Stores settings in an INI file through QSettings and announces changes with valueChanged. The
// typed getters read through value and convert, using the fallback where no usable value exists.
// The shared store is the override while one is set, otherwise a store created on first use. The
// override is a guarded pointer that does not own its store, so deleting that store brings the
// default one back.
QPointer<UserDefaults> g_override;
}

UserDefaults::UserDefaults(const QString& iniPath, QObject* parent)
    : QObject(parent)
{
    QDir().mkpath(QFileInfo(iniPath).absolutePath());
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

UserDefaults::~UserDefaults()
{
    if (m_settings)
        m_settings->sync();
}

QString UserDefaults::defaultStorePath() { return DataFolders::configDirectory() + QStringLiteral("/emblara.conf"); }

UserDefaults* UserDefaults::standard()
{
    if (g_override)
        return g_override.data();
    // Nothing here deletes this store at exit, so its destructor cannot be counted on for the last
    // write; synchronize writes at a chosen moment.
    static UserDefaults* shared = new UserDefaults(defaultStorePath());
    return shared;
}

void UserDefaults::setStandard(UserDefaults* defaults) { g_override = defaults; }

QVariant UserDefaults::value(const QString& key, const QVariant& fallback) const
{
    return m_settings->value(key, fallback);
}

bool UserDefaults::contains(const QString& key) const { return m_settings->contains(key); }

void UserDefaults::setValue(const QString& key, const QVariant& value)
{
    // An equal value is neither written nor announced. Testing contains first lets a missing key
    // be created even when the new value equals what a missing key reads as.
    if (m_settings->contains(key) && m_settings->value(key) == value)
        return;
    m_settings->setValue(key, value);
    emit valueChanged(key);
}

bool UserDefaults::setValueIfAbsent(const QString& key, const QVariant& value)
{
    if (m_settings->contains(key))
        return false;
    m_settings->setValue(key, value);
    emit valueChanged(key);
    return true;
}

void UserDefaults::removeValue(const QString& key)
{
    if (!m_settings->contains(key))
        return;
    m_settings->remove(key);
    emit valueChanged(key);
}

// INI stores everything as text; these convert the way the callers expect.
bool UserDefaults::boolValue(const QString& key, bool fallback) const
{
    const QVariant v = value(key);
    if (!v.isValid())
        return fallback;
    // Text read from the file arrives here: " Yes " gives true, "0" false and "0.5" true, while
    // "maybe" gives the fallback.
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        if (s == QLatin1String("true") || s == QLatin1String("yes"))
            return true;
        if (s == QLatin1String("false") || s == QLatin1String("no"))
            return false;
        bool ok = false;
        const double d = s.toDouble(&ok);
        return ok ? d != 0.0 : fallback;
    }
    return v.toBool();
}

int UserDefaults::intValue(const QString& key, int fallback) const
{
    bool ok = false;
    const int i = value(key).toInt(&ok);
    if (ok)
        return i;
    // Text such as "2.7" fails as an integer, so it is read as a double and cut to 2.
    const double d = value(key).toDouble(&ok);
    return ok ? int(d) : fallback;
}

double UserDefaults::doubleValue(const QString& key, double fallback) const
{
    bool ok = false;
    const double d = value(key).toDouble(&ok);
    return ok ? d : fallback;
}

QString UserDefaults::stringValue(const QString& key, const QString& fallback) const
{
    const QVariant v = value(key);
    // A stored empty string is a valid value and is returned instead of the fallback.
    return v.isValid() ? v.toString() : fallback;
}

void UserDefaults::synchronize() { m_settings->sync(); }

QString UserDefaults::filePath() const { return m_settings->fileName(); }
