// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

// Reads the display name and icon from a desktop file and loads that icon on request. A file that
// is unreadable, larger than 256 KiB or marked hidden gives a default-constructed entry. The name
// loses a trailing parenthesis, and the icon is kept only if it is an existing file or a theme
// icon.
DesktopEntry DesktopEntry::read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024)
        return {};
    QString name;
    QString icon;
    bool hidden = false;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            // Other groups can have Name and Icon lines too, which would overwrite the main ones.
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inEntry)
            continue;
        if (line.startsWith(QLatin1String("Name=")))
            name = line.mid(5).trimmed();
        else if (line.startsWith(QLatin1String("Icon=")))
            icon = line.mid(5).trimmed();
        else if (line == QLatin1String("Hidden=true"))
            hidden = true;
    }
    if (hidden)
        return {};
    DesktopEntry entry;
    entry.name = plainName(name);
    // An icon that cannot be found would show as an empty or broken square.
    if (QDir::isAbsolutePath(icon) ? QFileInfo(icon).isFile() : QIcon::hasThemeIcon(icon))
        entry.icon = icon;
    return entry;
}

QString DesktopEntry::plainName(const QString& name)
{
    // Removes one trailing group: "Files (Beta)" becomes "Files".
    static const QRegularExpression qualifier(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QString plain = QString(name).remove(qualifier).trimmed();
    // A name that is nothing but a parenthesis would end up empty, so it stays whole.
    return plain.isEmpty() ? name.trimmed() : plain;
}

QIcon DesktopEntry::loadIcon() const
{
    if (icon.isEmpty())
        return {};
    return QDir::isAbsolutePath(icon) ? QIcon(icon) : QIcon::fromTheme(icon);
}
