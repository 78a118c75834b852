// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class UserDefaults;

// The core's preferences. They live in the application's own user-defaults store — one
// store, never a second file — and the core names its user-data folders after the
// application bundle name.
class ECPreferenceController {
public:
    // Interface animations run only while this is on.
    static const QString AnimateGUIKey; // "EmblaraCorePreference_AnimateGUI"
    static const QString
        ShowHintsForModifiersWhenDraggingKey; // "EmblaraCorePreference_ShowHintsForModifiersWhenDragging"
    static const QString LastSelectedClipartCategoryKey; // "EmblaraPreference_LastSelectedClipartCategory"
    // The look: 0 follows the system, 2 light, 1 dark (the general tint's numbers).
    static const QString AppearanceKey; // "EmblaraCorePreference_Appearance"
    // Canvas anti-aliasing by screen density: 0 standard, 1 two samples, 2 four samples.
    static const QString AntiAliasingModeStandardDensityKey; // "EmblaraCorePreference_AntiAliasingModeStandardDensity"
    static const QString AntiAliasingModeHighDensityKey; // "EmblaraCorePreference_AntiAliasingModeHighDensity"

    static void setApplicationBundleName(const QString& name);
    static QString applicationBundleName();

    // nullptr means the application's standard store (UserDefaults::standard(), looked up on
    // every call so that a replaced standard store is followed). Selecting writes nothing, so
    // the thumbnailer never touches the user's settings.
    static void setStandardUserDefaults(UserDefaults* defaults);
    static UserDefaults* userDefaults();
    // Writes the core's defaults where the store has no value yet; the application calls it
    // at start-up with its own if-absent defaults, so that readers of the raw keys see them.
    static void registerCoreDefaultsIfAbsent();

    static bool animateGUI();
    static bool showHintsForModifiersWhenDragging();
    // An unknown stored value (a hand-edited file) reads as the default, 0.
    static int appearance();
    static int antiAliasingMode(bool highDensity);

    // The core's user-data folder: <XDG data>/<bundle name>. Not created here.
    static QString userDataDirectory();
    // Where an earlier major version kept its data ("Emblara 2", "Emblara 3").
    static QString userDataDirectoryOfMajorVersion(int majorVersion);
    static bool createUserDataDirectoryIfNecessary();

    // Flatness used when curves are flattened into line segments, in canvas points.
    static double defaultPathFlatness();
    static void setDefaultPathFlatness(double flatness);
};
