// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow/MainWindow.h"

#include "core/support/ECLogging.h"
#include "panelkit/PanelPlacement.h"
#include "platform/foundation/UserDefaults.h"

namespace {
// Links the window to the panel placements kept in the preferences. The lookups pass straight
// through to PanelPlacement, which knows the keys and defaults. While observing is on, a changed
// preference whose key has this prefix is compared with the placement last used, and the content
// views are rebuilt if the two differ.
const QString kPlacementKeyPrefix = PanelPlacement::preferencesKeyPrefix();
}

// The window's numbers are the panel kit's.
static_assert(int(MainWindow::PlacementLeftTop) == PanelPlacement::LeftTop
              && int(MainWindow::PlacementTools) == PanelPlacement::Tools
              && int(MainWindow::PlacementFloating) == PanelPlacement::Floating
              && int(MainWindow::PlacementInInspector) == PanelPlacement::InInspector);
static_assert(MainWindow::ToolsColumnWidth == PanelPlacement::ToolsColumnWidth);

// setStandardSubViewPlacementValuesInPreferences lists the same five names in its own order, so a
// new panel class has to be added in both places.
QStringList MainWindow::subViewPlacementPossibleClassNames()
{
    return { QStringLiteral("LayersContentView"), QStringLiteral("InspectorContentView"),
             QStringLiteral("StylesContentView"), QStringLiteral("StylePresetsContentView"),
             QStringLiteral("ToolsContentView") };
}

int MainWindow::defaultSubViewPlacementForSubViewClassName(const QString& className)
{
    return PanelPlacement::defaultPlacementForClassName(className);
}

QString MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(const QString& className)
{
    return PanelPlacement::preferencesKeyForClassName(className);
}

int MainWindow::subViewPlacementForSubViewClassName(const QString& className)
{
    return PanelPlacement::placementForClassName(className);
}

// Fills in missing placements only, so a choice the user has already stored is kept.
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
    // The flag prevents a second connection, which would handle every change twice and leave the
    // first handle lost to teardownSubViewPlacementObserving.
    if (m_observingPlacementDefaults)
        return;
    m_observingPlacementDefaults = true;
    // With no remembered placements, the first change of a key counts as new.
    m_lastUsedContainerContentClassPlacements.clear();
    m_placementObservation
        = connect(UserDefaults::standard(), &UserDefaults::valueChanged, this, [this](const QString& key) {
              if (key.startsWith(kPlacementKeyPrefix))
                  subViewPlacementKeyDidChange(key);
          });
}

void MainWindow::teardownSubViewPlacementObserving()
{
    if (!m_observingPlacementDefaults)
        return;
    m_observingPlacementDefaults = false;
    // Disconnecting through the stored handle leaves other connections to the shared defaults
    // object alone.
    disconnect(m_placementObservation);
    m_lastUsedContainerContentClassPlacements.clear();
}

void MainWindow::subViewPlacementKeyDidChange(const QString& key)
{
    const QString className = key.mid(kPlacementKeyPrefix.size());
    const int placement = subViewPlacementForSubViewClassName(className);
    // The class name is needed to look up the placement, but the remembered placements are filed
    // under the full preference key. A key without an entry leads to an update; an equal placement
    // does not, which spares a rebuild when the same value is written again.
    auto it = m_lastUsedContainerContentClassPlacements.constFind(key);
    if (it != m_lastUsedContainerContentClassPlacements.constEnd() && *it == placement)
        return;
    updateContentViewStructure();
}
