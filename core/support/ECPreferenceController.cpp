// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECPreferenceController.h"

#include "core/support/ECLogging.h"
#include "platform/foundation/UserDefaults.h"

#include <QDir>
#include <QPointer>
#include <QStandardPaths>

#include <atomic>
#include <cmath>

// Gives access to the core's settings through whichever store userDefaults returns, and holds
// three process-wide values beside it: the bundle name, the chosen store and the path flatness.
// The getters bring a default of their own and do not depend on registerCoreDefaultsIfAbsent
// having run. The data folder's path is put together from the bundle name on each call, so the
// name has to be set before the folder is asked for or created. Refused input is logged and leaves
// the previous value.
const QString ECPreferenceController::AnimateGUIKey = QStringLiteral("EmblaraCorePreference_AnimateGUI");
const QString ECPreferenceController::ShowHintsForModifiersWhenDraggingKey
    = QStringLiteral("EmblaraCorePreference_ShowHintsForModifiersWhenDragging");
const QString ECPreferenceController::LastSelectedClipartCategoryKey
    = QStringLiteral("EmblaraPreference_LastSelectedClipartCategory");

const QString ECPreferenceController::AppearanceKey = QStringLiteral("EmblaraCorePreference_Appearance");
const QString ECPreferenceController::AntiAliasingModeStandardDensityKey
    = QStringLiteral("EmblaraCorePreference_AntiAliasingModeStandardDensity");
const QString ECPreferenceController::AntiAliasingModeHighDensityKey
    = QStringLiteral("EmblaraCorePreference_AntiAliasingModeHighDensity");

namespace {
// A plain string without a lock, so it is to be set before other threads ask for it.
QString g_bundleName = QStringLiteral("Emblara");
// Not owned. The pointer turns null when the store is destroyed, and userDefaults then goes back
// to the standard store.
QPointer<UserDefaults> g_explicitDefaults;
// Atomic, so threads that flatten curves can read it while another sets it.
std::atomic<double> g_flatness { 0.6 };
}

void ECPreferenceController::setApplicationBundleName(const QString& name)
{
    const QString trimmed = name.trimmed();
    // The name becomes a folder name: refuse separators and empty names.
    if (trimmed.isEmpty() || trimmed.contains(QLatin1Char('/')) || trimmed == QLatin1String(".")
        || trimmed == QLatin1String("..")) {
        qCWarning(ecCore, "Refusing application bundle name \"%s\"", qPrintable(name));
        return;
    }
    g_bundleName = trimmed;
}

QString ECPreferenceController::applicationBundleName() { return g_bundleName; }

void ECPreferenceController::setStandardUserDefaults(UserDefaults* defaults) { g_explicitDefaults = defaults; }

UserDefaults* ECPreferenceController::userDefaults()
{
    if (g_explicitDefaults)
        return g_explicitDefaults.data();
    return UserDefaults::standard();
}

void ECPreferenceController::registerCoreDefaultsIfAbsent()
{
    UserDefaults* defaults = userDefaults();
    defaults->setValueIfAbsent(AnimateGUIKey, true);
    defaults->setValueIfAbsent(ShowHintsForModifiersWhenDraggingKey, true);
    defaults->setValueIfAbsent(AppearanceKey, 0);
    defaults->setValueIfAbsent(AntiAliasingModeStandardDensityKey, 0);
    defaults->setValueIfAbsent(AntiAliasingModeHighDensityKey, 0);
}

namespace {
// One of 0, 1, 2 as stored, else 0.
int smallChoice(const QString& key)
{
    bool ok = false;
    const int value = ECPreferenceController::userDefaults()->value(key).toInt(&ok);
    // A stored 7, or text that is no number, gives 0, so callers can rely on a result from 0 to 2.
    return ok && value >= 0 && value <= 2 ? value : 0;
}
}

int ECPreferenceController::appearance() { return smallChoice(AppearanceKey); }

int ECPreferenceController::antiAliasingMode(bool highDensity)
{
    return smallChoice(highDensity ? AntiAliasingModeHighDensityKey : AntiAliasingModeStandardDensityKey);
}

// The true here matches the value registerCoreDefaultsIfAbsent writes; change the two together.
bool ECPreferenceController::animateGUI() { return userDefaults()->boolValue(AnimateGUIKey, true); }

bool ECPreferenceController::showHintsForModifiersWhenDragging()
{
    return userDefaults()->boolValue(ShowHintsForModifiersWhenDraggingKey, true);
}

namespace {
QString dataHome()
{
    // The generic location carries no application name, so the callers append their own folder.
    QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base;
}
}

QString ECPreferenceController::userDataDirectory() { return dataHome() + QLatin1Char('/') + g_bundleName; }

QString ECPreferenceController::userDataDirectoryOfMajorVersion(int majorVersion)
{
    // The program's name is fixed here, not taken from the bundle name, so a process with another
    // bundle name still finds the older folders. Version 3 gives "Emblara 3".
    return dataHome() + QStringLiteral("/Emblara %1").arg(majorVersion);
}

bool ECPreferenceController::createUserDataDirectoryIfNecessary()
{
    const QString path = userDataDirectory();
    // mkpath creates missing parents too and succeeds when the folder already exists, so repeated
    // calls do no harm.
    if (QDir().mkpath(path))
        return true;
    qCWarning(ecCore, "Could not create the user data folder %s", qPrintable(path));
    return false;
}

double ECPreferenceController::defaultPathFlatness() { return g_flatness.load(); }

void ECPreferenceController::setDefaultPathFlatness(double flatness)
{
    // NaN needs the isfinite test, because comparing it with 0.0 is false and would let it
    // through.
    if (!std::isfinite(flatness) || flatness <= 0.0) {
        qCWarning(ecCore, "Ignoring path flatness %g", flatness);
        return;
    }
    g_flatness.store(flatness);
}
