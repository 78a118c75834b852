// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// The user's folders of the application all go by one name: the settings in the config home,
// libraries and autosaved documents in the data home (the crash marks are in the state home).
// Earlier versions used other names ("Emblara", "Emblara 4", "Emblara/Emblara"); their
// contents move over once, at launch, and nothing already under the new name is replaced.
namespace DataFolders {
inline constexpr const char* Name = "emblara";
// $XDG_CONFIG_HOME/emblara (~/.config/emblara when unset).
QString configDirectory();
// $XDG_DATA_HOME/emblara (~/.local/share/emblara when unset).
QString dataDirectory();
// Moves the folders of earlier names over to the one name. Entries present under both stay
// where they are (the old copy is left, never over the new one). Returns false when an entry
// could not be moved; the new folders are used all the same.
bool migrateEarlierFolders();
}
