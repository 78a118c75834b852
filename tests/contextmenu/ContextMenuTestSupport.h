// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFilterClassDescription.h"
#include "core/model/shapes/ECRectObject.h"

#include <QAction>
#include <QMenu>
#include <QSet>

// Two categories of test filters: 93 holds a fill-replacing class with 20 suggestions
// (group "Fill") and a plain class without any (group "Stroke"); 94 holds one class.
class MenuTestFill : public ECBaseFilter {
    Q_OBJECT
    Q_PROPERTY(int tag READ tag WRITE setTag)
public:
    explicit MenuTestFill(QObject* owner = nullptr)
        : ECBaseFilter(owner)
    {
    }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

private:
    // Stays 0 until set, while suggestions are numbered from 1, so a filter that lost its settings
    // can be told from a suggestion.
    int m_tag = 0;
};

// Inherits the tag property but has its own Q_OBJECT, which gives it a class name of its own. The
// tests find filters by that name.
class MenuTestPlain : public MenuTestFill {
    Q_OBJECT
public:
    explicit MenuTestPlain(QObject* owner = nullptr)
        : MenuTestFill(owner)
    {
    }
};

class MenuTestAmpersand : public MenuTestFill {
    Q_OBJECT
public:
    explicit MenuTestAmpersand(QObject* owner = nullptr)
        : MenuTestFill(owner)
    {
    }
};

inline constexpr int MenuTestTwoGroupCategory = 93;
inline constexpr int MenuTestOneGroupCategory = 94;

inline void registerMenuTestFilters()
{
    // The initialiser of a static local runs once, so calling this again does not register the
    // classes twice.
    static const bool registered = [] {
        ECFilterClassDescription fill;
        fill.principalCategory = MenuTestTwoGroupCategory;
        fill.groupNameKey = QStringLiteral("_FilterCategory_Fill");
        fill.filterType = 2;
        fill.suggestions = [](const ECObjectsContainer*, int maximum) {
            QList<ECBaseFilter*> list;
            // Suggestion n carries tag n. A maximum of 15 gives tags 1 to 15, a maximum of 50
            // stops at 20, and 0 gives an empty list.
            for (int tag = 1; tag <= std::min(20, maximum); ++tag) {
                // Made without an owner, so whoever calls the callback has to take charge of the
                // returned filters.
                auto* filter = new MenuTestFill;
                filter->setTag(tag);
                list.append(filter);
            }
            return list;
        };
        ECBaseFilter::registerFilterClass<MenuTestFill>(fill);

        ECFilterClassDescription plain;
        plain.principalCategory = MenuTestTwoGroupCategory;
        plain.groupNameKey = QStringLiteral("_FilterCategory_Stroke");
        ECBaseFilter::registerFilterClass<MenuTestPlain>(plain);

        ECFilterClassDescription ampersand;
        ampersand.principalCategory = MenuTestOneGroupCategory;
        ampersand.groupNameKey = QStringLiteral("_FilterCategory_Fill");
        ECBaseFilter::registerFilterClass<MenuTestAmpersand>(ampersand);
        return true;
    }();
    (void)registered;
}

// A rectangle taking only the filter classes of the given categories.
class MenuTestRect : public ECRectObject {
public:
    // An empty set of categories makes a rectangle that takes no filter at all.
    explicit MenuTestRect(QSet<int> categories = { MenuTestTwoGroupCategory, MenuTestOneGroupCategory },
                          bool tooComplex = false)
        : m_categories(std::move(categories))
        , m_tooComplex(tooComplex)
    {
    }
    bool supportsFilterClass(const QString& className) const override
    {
        // The categories can only narrow what ECRectObject accepts, since both conditions must
        // hold.
        return m_categories.contains(ECBaseFilter::principalCategoryForFilterClass(className))
            && ECRectObject::supportsFilterClass(className);
    }
    bool contentIsTooComplexToPreview() const override { return m_tooComplex; }

private:
    QSet<int> m_categories;
    bool m_tooComplex = false;
};

// Searches the direct entries, not nested menus, and returns null if none fits. The text must
// match exactly, including any doubled ampersand.
inline QMenu* submenuTitled(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Returns the first direct entry with this object name, or null. Unlike a title, the name does not
// depend on the language.
inline QAction* actionNamed(const QMenu* menu, const QString& objectName)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == objectName)
            return action;
    }
    return nullptr;
}
