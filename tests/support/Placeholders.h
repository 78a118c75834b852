// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRegularExpression>
#include <QString>

// Text still holding a placeholder meant to be filled: "%1", "%L1", "%@", "%n".
inline bool hasUnfilledPlaceholder(const QString& text)
{
    static const QRegularExpression placeholder(QStringLiteral("%(L?\\d|@|n)"));
    return text.contains(placeholder);
}
