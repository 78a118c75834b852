// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

class ECBaseFilter;
class ECBaseObject;
class ECObjectsContainer;
class QObject;

// The class-level answers of one filter class, registered once at library load.
struct ECFilterClassDescription {
    QString className;
    // Key in the string table; displayName answers the localized text.
    QString displayNameKey;
    int principalCategory = 0;
    // Sub-group inside the category (string-table key), e.g. gradients among the fills.
    QString groupNameKey;
    // An ECBaseFilter::FilterType: FilterTypeMaskReplace for a filter that replaces the fill.
    int filterType = 0;
    bool dependsOnCompositorImages = false;
    std::function<ECBaseFilter*(QObject* owner)> factory;
    // nullptr: valid for every object. A refusal fills the reason.
    std::function<bool(const ECBaseObject* object, QString* reason)> isValidForObject;
    // Configured instances for a container (caller owns them); nullptr: none.
    std::function<QList<ECBaseFilter*>(const ECObjectsContainer* container, int maximum)> suggestions;
};

Q_DECLARE_METATYPE(ECFilterClassDescription)
