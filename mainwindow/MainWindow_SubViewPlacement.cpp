// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "core/support/ECLogging.h"
#include "platform/foundation/UserDefaults.h"

namespace {
const QString kPlacementKeyPrefix = QStringLiteral("SubViewPlacement_MainWindow_");
}

QStringList MainWindow::subViewPlacementPossibleClassNames()
{
    return { QStringLiteral("LayersContentView"), QStringLiteral("InspectorContentView"), QStringLiteral("StylesContentView"),
             QStringLiteral("StylePresetsContentView"), QStringLiteral("ToolsContentView") };
}

int MainWindow::defaultSubViewPlacementForSubViewClassName(const QString& className)
{
    if (className == QLatin1String("StylePresetsContentView") || className == QLatin1String("InspectorContentView"))
        return PlacementRightTop;
    if (className == QLatin1String("StylesContentView"))
        return PlacementInInspector;
    if (className == QLatin1String("ToolsContentView"))
        return PlacementTools;
    return PlacementLeftTop;
}

QString MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(const QString& className)
{
    return kPlacementKeyPrefix + className;
}

int MainWindow::subViewPlacementForSubViewClassName(const QString& className)
{
    const QVariant stored = UserDefaults::standard()->value(subViewPlacementKeyForPreferencesForSubViewClassName(className));
    // A settings file trimmed by hand, or one written before any window, must not lose a panel.
    if (!stored.isValid())
        return defaultSubViewPlacementForSubViewClassName(className);
    bool ok = false;
    const int placement = stored.toInt(&ok);
    if (ok && placement >= PlacementLeftTop && placement <= PlacementInInspector)
        return placement;
    // A number outside the seven places (a hand-edited settings file) must not lose the panel.
    const int fallback = defaultSubViewPlacementForSubViewClassName(className);
    ECLogging::logFromObject(nullptr, ECLogging::TypeError,
                             QStringLiteral("Placement %1 of %2 is not valid; using %3")
                                 .arg(stored.toString(), className, QString::number(fallback)));
    return fallback;
}

void MainWindow::setStandardSubViewPlacementValuesInPreferences()
{
    UserDefaults* defaults = UserDefaults::standard();
    for (const QString& className : { QStringLiteral("LayersContentView"), QStringLiteral("StylePresetsContentView"),
                                      QStringLiteral("InspectorContentView"), QStringLiteral("StylesContentView"),
                                      QStringLiteral("ToolsContentView") }) {
        defaults->setValueIfAbsent(subViewPlacementKeyForPreferencesForSubViewClassName(className),
                                   defaultSubViewPlacementForSubViewClassName(className));
    }
}

void MainWindow::initSubViewPlacementObserving()
{
    if (m_observingPlacementDefaults)
        return;
    m_observingPlacementDefaults = true;
    m_lastUsedContainerContentClassPlacements.clear();
    m_placementObservation = connect(UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
        if (key.startsWith(kPlacementKeyPrefix))
            subViewPlacementKeyDidChange(key);
    });
}

void MainWindow::teardownSubViewPlacementObserving()
{
    if (!m_observingPlacementDefaults)
        return;
    m_observingPlacementDefaults = false;
    disconnect(m_placementObservation);
    m_lastUsedContainerContentClassPlacements.clear();
}

void MainWindow::subViewPlacementKeyDidChange(const QString& key)
{
    const QString className = key.mid(kPlacementKeyPrefix.size());
    const int placement = subViewPlacementForSubViewClassName(className);
    auto it = m_lastUsedContainerContentClassPlacements.constFind(key);
    if (it != m_lastUsedContainerContentClassPlacements.constEnd() && *it == placement)
        return;
    updateContentViewStructure();
}
