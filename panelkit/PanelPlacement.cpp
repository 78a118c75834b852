// SPDX-License-Identifier: GPL-3.0-or-later
#include "panelkit/PanelPlacement.h"

#include "core/support/ECLogging.h"
#include "platform/foundation/UserDefaults.h"

int PanelPlacement::defaultPlacementForClassName(const QString& className)
{
    if (className == QLatin1String("StylePresetsContentView") || className == QLatin1String("InspectorContentView"))
        return RightTop;
    if (className == QLatin1String("StylesContentView"))
        return InInspector;
    if (className == QLatin1String("ToolsContentView"))
        return Tools;
    return LeftTop;
}

QString PanelPlacement::preferencesKeyPrefix() { return QStringLiteral("SubViewPlacement_MainWindow_"); }

QString PanelPlacement::preferencesKeyForClassName(const QString& className)
{
    return preferencesKeyPrefix() + className;
}

int PanelPlacement::placementForClassName(const QString& className)
{
    const QVariant stored = UserDefaults::standard()->value(preferencesKeyForClassName(className));
    // A settings file trimmed by hand, or one written before any window, must not lose a panel.
    if (!stored.isValid())
        return defaultPlacementForClassName(className);
    bool ok = false;
    const int placement = stored.toInt(&ok);
    if (ok && placement >= LeftTop && placement <= InInspector)
        return placement;
    // A number outside the seven places (a hand-edited settings file) must not lose the panel.
    const int fallback = defaultPlacementForClassName(className);
    ECLogging::logFromObject(nullptr, ECLogging::TypeError,
                             QStringLiteral("Placement %1 of %2 is not valid; using %3")
                                 .arg(stored.toString(), className, QString::number(fallback)));
    return fallback;
}
