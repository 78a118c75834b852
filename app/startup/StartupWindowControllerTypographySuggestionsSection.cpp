// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerTypographySuggestionsSection.h"

#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "app/startup/StartupWindowControllerSectionsContainerView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

// Connects the typography tab to the suggestions view and turns a chosen result into a new
// document. The section creates the input object that stores what was typed, and its container
// view passes that object to a main view built on demand. registerClasses() supplies the factories
// for both classes. When the main view reports a chosen result through the delegate interface, the
// container copies the design, wraps it in a document and opens its windows.
StartupWindowControllerTypographySuggestionsSection::StartupWindowControllerTypographySuggestionsSection()
    : m_input(new ECObjectsContainerNameTypographySuggestionsGeneratorInput(this))
{
}

StartupWindowControllerTypographySuggestionsSectionContainerView::
    StartupWindowControllerTypographySuggestionsSectionContainerView(StartupWindowControllerBaseSection* section,
                                                                     QWidget* parent)
    : StartupWindowControllerBaseSectionContainerView(section, parent)
{
}

StartupWindowControllerTypographySuggestionsSectionContainerView::
    ~StartupWindowControllerTypographySuggestionsSectionContainerView()
{
    // Child widgets are deleted later, in the QWidget destructor, when this object is no longer a
    // complete delegate, so the main view is torn down here. It is null if buildViews() did not
    // run.
    if (m_mainView)
        m_mainView->teardown();
}

void StartupWindowControllerTypographySuggestionsSectionContainerView::registerClasses()
{
    static const bool registered = [] {
        StartupWindowControllerBaseSection::Registry::instance().registerClass(
            StartupWindowControllerSectionsContainerView::typographySectionClassName, [] {
                return static_cast<StartupWindowControllerBaseSection*>(
                    new StartupWindowControllerTypographySuggestionsSection);
            });
        // This key has to match the text returned by the section's viewClassName(); change both
        // together.
        StartupWindowControllerBaseSectionContainerView::Registry::instance().registerClass(
            QStringLiteral("StartupWindowControllerTypographySuggestionsSectionContainerView"),
            [](StartupWindowControllerBaseSection* section,
               QWidget* parent) -> StartupWindowControllerBaseSectionContainerView* {
                return new StartupWindowControllerTypographySuggestionsSectionContainerView(section, parent);
            });
        return true;
    }();
    Q_UNUSED(registered);
}

void StartupWindowControllerTypographySuggestionsSectionContainerView::buildViews()
{
    // Repeated calls keep the existing view. The pointer clears itself if the view is destroyed,
    // and the next call then builds a new one.
    if (m_mainView)
        return;
    m_mainView = new TypographySuggestionsMainView(this);
    m_mainView->setGeometry(0, 0, 500, 500);
    m_mainView->setGeometry(rect());
    m_mainView->show();
    auto* section = qobject_cast<StartupWindowControllerTypographySuggestionsSection*>(this->section());
    // The cast gives null for a section of another class, and the view then gets no input.
    m_mainView->setInput(section ? section->input() : nullptr);
    m_mainView->setDelegate(this);
}

void StartupWindowControllerTypographySuggestionsSectionContainerView::sectionShouldCollapseToDefault()
{
    if (m_mainView)
        m_mainView->popToFirstFrontView();
}

MyDocument* StartupWindowControllerTypographySuggestionsSectionContainerView::lastCreatedDocument() const
{
    return qobject_cast<MyDocument*>(m_lastDocument.data());
}

void StartupWindowControllerTypographySuggestionsSectionContainerView::resultHasBeenSelectedForFurtherUse(
    const ECTypographyResultPtr& result, TypographySuggestionsMainView*)
{
    if (!result || !result->resultObjectsContainer())
        return;
    // The document gets its own copy: editing it never changes the design shown here.
    ECDocument* core = ECDocument::configuredDocumentWithObjectsContainer(result->resultObjectsContainer()->copy());
    if (ECObjectsContainer* container = core->primaryObjectsContainer()) {
        container->setShowRulers(true);
        container->setShowRulerGuides(true);
    }
    auto* document = new MyDocument(core);
    MyDocumentController::sharedController()->addDocument(document);
    document->makeWindowControllers();
    document->showWindows();
    // Cleared last, so that changes counted while the document was being set up do not leave it
    // marked as edited.
    document->updateChangeCount(Document::ChangeCleared);
    m_lastDocument = document;
}

void StartupWindowControllerTypographySuggestionsSectionContainerView::resizeEvent(QResizeEvent* event)
{
    StartupWindowControllerBaseSectionContainerView::resizeEvent(event);
    // A resize can arrive before buildViews() has made the view.
    if (m_mainView)
        m_mainView->setGeometry(rect());
}
