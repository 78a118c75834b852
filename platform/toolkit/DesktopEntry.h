// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// A program as its desktop file presents it in a menu: its plain name and its own icon.
struct DesktopEntry {
    QString name; // empty for a file that names no program or hides it
    QString icon; // a theme icon's name or an icon file's path; empty when neither is found

    // Reads the main group of a desktop file (at most 256 KiB).
    static DesktopEntry read(const QString& path);
    // The name without a trailing qualifier in parentheses ("Viewer (color depth=q16)").
    static QString plainName(const QString& name);
    QIcon loadIcon() const;
};
