// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/startup/StartupWindowControllerSectionContainerView.h"
#include "app/startup/StartupWindowControllerSections.h"
#include "design/typography/TypographySuggestionsMainView.h"

#include <QPointer>

// Pairs a section, which holds the typed input, with the view that shows it. The section names its
// view class as text, so it needs no direct link to the view; the view finds the input through its
// section and also serves as delegate of the main view. Results chosen there arrive in
// resultHasBeenSelectedForFurtherUse().
class MyDocument;

// The typography tab: holds what the user typed for as long as the startup window controller
// lives, so switching tabs or closing the window keeps it.
class StartupWindowControllerTypographySuggestionsSection : public StartupWindowControllerBaseSection {
    Q_OBJECT
public:
    StartupWindowControllerTypographySuggestionsSection();
    QString viewClassName() const override
    {
        return QStringLiteral("StartupWindowControllerTypographySuggestionsSectionContainerView");
    }
    ECObjectsContainerNameTypographySuggestionsGeneratorInput* input() const { return m_input; }

private:
    // Set once in the constructor and not replaced, so a view built later for this section gets
    // the same input.
    ECObjectsContainerNameTypographySuggestionsGeneratorInput* m_input;
};

class StartupWindowControllerTypographySuggestionsSectionContainerView
    : public StartupWindowControllerBaseSectionContainerView,
      public TypographySuggestionsMainViewDelegate {
    Q_OBJECT
public:
    StartupWindowControllerTypographySuggestionsSectionContainerView(StartupWindowControllerBaseSection* section,
                                                                     QWidget* parent);
    ~StartupWindowControllerTypographySuggestionsSectionContainerView() override;
    static void registerClasses();

    void buildViews() override;
    void sectionShouldCollapseToDefault() override;
    void resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                            TypographySuggestionsMainView* view) override;
    TypographySuggestionsMainView* typographySuggestionsMainView() const { return m_mainView; }
    // The document made from the last chosen result.
    MyDocument* lastCreatedDocument() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<TypographySuggestionsMainView> m_mainView;
    // Kept as a QObject because MyDocument is declared above but not defined; the pointer turns
    // null when the document is destroyed.
    QPointer<QObject> m_lastDocument;
};
