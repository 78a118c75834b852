// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class StylesContentView;
class StylesContentViewAddFiltersViewButton;

// The band at the top of the styles panel: one button per principal filter category that
// applies to the one selected object. A button opens the filter gallery of its category,
// which adds the chosen filter to the selection. Hidden unless exactly one object with
// applicable filters is selected.
class StylesContentViewAddFiltersView : public QWidget {
    Q_OBJECT
public:
    // The gallery never gets shorter than one row of thumbnails, however small the window.
    static constexpr int MinimumWidgetHeight = 162;

    StylesContentViewAddFiltersView(const QRect& frame, StylesContentView* stylesContentView,
                                    QWidget* parent = nullptr);
    ~StylesContentViewAddFiltersView() override;

    StylesContentView* stylesContentView() const { return m_stylesContentView; }
    QList<StylesContentViewAddFiltersViewButton*> buttons() const;
    QMap<int, QStringList> principalFilterCategoryToFilterClassesMap() const
    {
        return m_principalFilterCategoryToFilterClassesMap;
    }

    // Sent by the panel at the end of every rebuild.
    void selectedObjectsDidChange();
    void updateButtons();
    void alignButtons();
    Q_INVOKABLE void addFilterButtonClicked(QObject* sender);
    void openFilterDistorterWidgetForFilterClasses(const QStringList& classes, QWidget* withSender);

    // The popover's height limit for a window of that height (never zero or below).
    static int maximumWidgetHeightForWindowHeight(int windowHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void appearanceChanged();
    QStringList filterClassesForSelection() const;
    void windowStateDidChange(QWidget* window);

    QPointer<StylesContentView> m_stylesContentView;
    QList<QPointer<StylesContentViewAddFiltersViewButton>> m_buttons;
    QMap<int, QStringList> m_principalFilterCategoryToFilterClassesMap;
    QStringList m_classesOfButtons;
    bool m_hasButtonsForClasses = false;
    NotificationCenter::Token m_tintToken;
    QList<QMetaObject::Connection> m_windowConnections;
};
