// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QWidget>

// Switches the startup window between its sections by pairing a row of tabs with the view of the
// section in front. The container holds the section list and the front section; the switch control
// and its tabs hold guarded pointers back to the container, and a tab also knows its section.
// tabClicked() is the container's entry point for a click on a section's tab. The front section
// and its view are kept as two separate guarded pointers, so one may be null while the other is
// not.
class QThreadPool;
class QTimer;
class StartupWindowControllerBaseSection;
class StartupWindowControllerBaseSectionContainerView;
class StartupWindowControllerSection;
class StartupWindowControllerSectionSwitchControl;
class StartupWindowControllerSectionsContainerViewBottomSeparator;

// The lower part of the startup window: the tab row over the front section's view.
class StartupWindowControllerSectionsContainerView : public QWidget {
    Q_OBJECT
public:
    static const QString lastFrontSectionKey; // "StartupWindowControllerSectionsContainerView_LastFrontSection"
    // Key under which
    // StartupWindowControllerTypographySuggestionsSectionContainerView::registerClasses()
    // registers the factory for the typography section. It is a static object built at start-up,
    // so static initializers in other files must not rely on it.
    static const QString typographySectionClassName;

    explicit StartupWindowControllerSectionsContainerView(QWidget* parent = nullptr, QThreadPool* pool = nullptr);
    ~StartupWindowControllerSectionsContainerView() override;

    // Returns a copy of the list: adding to it or removing from it leaves the container unchanged,
    // but the pointers lead to the same sections.
    QList<StartupWindowControllerBaseSection*> sections() const { return m_sections; }
    // Null while no section is in front and also after that section has been destroyed, so test
    // the result before use.
    StartupWindowControllerBaseSection* frontSection() const { return m_frontSection; }
    void setFrontSection(StartupWindowControllerBaseSection* section);
    StartupWindowControllerBaseSectionContainerView* frontSectionView() const { return m_frontSectionView; }
    StartupWindowControllerSection* recentDocumentsSection() const { return m_recentDocumentsSection; }

    // The stored front index, or 0 when it names no section.
    int storedFrontSectionIndex() const;
    void updateRecentDocumentsSection();
    void startQueryingImagesIfNecessary();
    void delayedStartQueryingImagesIfNecessary();
    // A click on a tab: the front tab collapses its view, another becomes the front.
    void tabClicked(StartupWindowControllerBaseSection* section);

    // Whether a recent entry at this path is shown: our suffix, an existing file, no trash.
    static bool isShowableRecentPath(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildSections();
    void layoutChildren();

    // Plain pointers, unlike the guarded front section: a section that is deleted must also leave
    // this list, or its entry dangles.
    QList<StartupWindowControllerBaseSection*> m_sections;
    QPointer<StartupWindowControllerBaseSection> m_frontSection;
    QPointer<StartupWindowControllerBaseSectionContainerView> m_frontSectionView;
    StartupWindowControllerSection* m_recentDocumentsSection = nullptr;
    StartupWindowControllerSectionSwitchControl* m_switchControl = nullptr;
    StartupWindowControllerSectionsContainerViewBottomSeparator* m_bottomSeparator = nullptr;
    QWidget* m_sectionContainerView = nullptr;
    QTimer* m_queryTimer = nullptr;
    QThreadPool* m_pool = nullptr;
    NotificationCenter::Token m_recentToken;
};

class StartupWindowControllerSectionSwitchControlElementView;

// The row of tabs, centred.
class StartupWindowControllerSectionSwitchControl : public QWidget {
    Q_OBJECT
public:
    StartupWindowControllerSectionSwitchControl(StartupWindowControllerSectionsContainerView* container,
                                                QWidget* parent);
    void frontSectionChanged();
    void alignElementViews();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<StartupWindowControllerSectionsContainerView> m_container;
    QList<StartupWindowControllerSectionSwitchControlElementView*> m_elementViews;
};

class StartupWindowControllerSectionSwitchControlElementView : public QWidget {
    Q_OBJECT
public:
    StartupWindowControllerSectionSwitchControlElementView(StartupWindowControllerBaseSection* section,
                                                           StartupWindowControllerSectionsContainerView* container,
                                                           QWidget* parent);
    // Null once the section has been destroyed, even if the tab still exists.
    StartupWindowControllerBaseSection* section() const { return m_section; }
    int requiredWidth() const;
    static QFont fontForTitle();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QPointer<StartupWindowControllerBaseSection> m_section;
    QPointer<StartupWindowControllerSectionsContainerView> m_container;
};

class StartupWindowControllerSectionsContainerViewBottomSeparator : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent* event) override;
};
