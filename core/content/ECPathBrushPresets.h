// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class ECPathBrush;

// Posted (no object) after a user brush preset was saved or deleted.
extern const QString ECPathBrush_UserBrushPresetsChangedNotification;

/*
 * ECPathBrushPresets — the brush library: the built-in brushes (":/brushes/brushes.json")
 * and the user's presets (files "*.emblaraBrush" in the data folder's "Brushes"). Every
 * call hands out new brush instances, so callers may keep, edit or draw them on any thread.
 */
class ECPathBrushPresets {
public:
    static constexpr const char* fileExtension = "emblaraBrush";

    // allPresetBrushes: the user's presets first (newest last), then the built-in brushes.
    static QList<std::shared_ptr<ECPathBrush>> allPresetBrushes();
    static QList<std::shared_ptr<ECPathBrush>> builtInBrushes();
    static QList<std::shared_ptr<ECPathBrush>> userBrushes();
    // A copy of the brush becomes a new user preset (never replacing another); announced.
    static bool saveBrushPresetToUserPresets(const ECPathBrush* brush, QString* reason = nullptr);
    // Removes the user preset the brush came from; announced.
    static bool deleteBrushUserPreset(const ECPathBrush* brush, QString* reason = nullptr);
    static QString userBrushPresetsDirectory();

    // The library file (JSON) and a user file (CBOR) turned into brushes, with reasons.
    static QList<std::shared_ptr<ECPathBrush>> brushesFromLibraryJson(const QByteArray& json, QString* reason);
    static std::shared_ptr<ECPathBrush> brushFromFileData(const QByteArray& data, QString* reason);
    static QByteArray fileDataForBrush(const ECPathBrush* brush);
};
