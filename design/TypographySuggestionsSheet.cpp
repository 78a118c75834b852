// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/TypographySuggestionsSheet.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"
#include "platform/toolkit/StrayClickGuard.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Runs a sheet that turns a name into typography designs and adds the chosen one to the document.
// The interface is registered by the constructor, and once it has loaded, the main view gets an
// input filled from the selected text. The main view reports a choice back to the sheet, which
// copies the design into the canvas view's document and closes.
void registerInterface()
{
    // A static local is initialized once, so the builder is registered a single time however many
    // sheets are created.
    static const bool registered = [] {
        InterfaceLibrary::shared().registerBuilderFor<TypographySuggestionsSheet>(
            QStringLiteral("TypographySuggestionsSheet"), [](TypographySuggestionsSheet*) -> QWidget* {
                auto* content = new QWidget;
                content->setObjectName(QStringLiteral("containerView"));
                content->resize(1000, 510);
                return content;
            });
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace

TypographySuggestionsSheet::TypographySuggestionsSheet(ECDocumentCanvasView* documentCanvasView)
    : m_documentCanvasView(documentCanvasView)
{
    registerInterface();
}

// The qualified call spells out which teardown runs, as a destructor does not dispatch to a
// derived class.
TypographySuggestionsSheet::~TypographySuggestionsSheet() { TypographySuggestionsSheet::teardown(); }

QString TypographySuggestionsSheet::title() const
{
    return localized(QStringLiteral("_TypographySuggestionsSheet_Title"));
}

void TypographySuggestionsSheet::initialize() { BaseSheet::initialize(); }

void TypographySuggestionsSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    m_containerView = contentView();
    // Without a content view the main view stays null, which teardown allows for.
    if (!m_containerView)
        return;
    auto* layout = new QVBoxLayout(m_containerView);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_mainView = new TypographySuggestionsMainView(m_containerView);
    m_mainView->resize(m_containerView->size());
    layout->addWidget(m_mainView, 1);
    // A way out besides the title bar and Escape.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(12, 8, 12, 12);
    buttons->addStretch(1);
    auto* closeButton = new QPushButton(localized(QStringLiteral("_Common_Close")), m_containerView);
    closeButton->setObjectName(QStringLiteral("closeButton"));
    // In a dialog, Enter can press an auto-default button, which would close the sheet while a
    // name is being typed.
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    buttons->addWidget(closeButton);
    layout->addLayout(buttons);
    m_mainView->setDelegate(this);
    m_input = new ECObjectsContainerNameTypographySuggestionsGeneratorInput(this);
    // Opened over a selected text, its words are the name to start from.
    if (m_documentCanvasView)
        m_input->nameComponent()->appendString(nameFromSelection(m_documentCanvasView->selectedObjects()));
    // Handed over last, so the main view receives an input that already holds the name.
    m_mainView->setInput(m_input);
}

// Joins the selected texts in list order and skips other objects and blank texts. "Big" and "Red
// Fox" become "Big Red Fox"; with no text selected the result is empty.
QString TypographySuggestionsSheet::nameFromSelection(const QList<ECBaseObject*>& objects)
{
    QStringList texts;
    for (ECBaseObject* object : objects) {
        const auto* text = qobject_cast<ECTextObject*>(object);
        if (!text || !text->textContainer())
            continue;
        // Lines and runs of white space become single spaces: the name is one line.
        const QString simplified = text->textContainer()->text().simplified();
        if (!simplified.isEmpty())
            texts.append(simplified);
    }
    return texts.join(QLatin1Char(' '));
}

void TypographySuggestionsSheet::resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                                                    TypographySuggestionsMainView*)
{
    if (m_resultChosen || !result || !result->resultObjectsContainer() || !m_documentCanvasView
        || !m_documentCanvasView->document())
        return;
    // Set after the checks, so a refused result does not block a later one, while a second choice
    // cannot add another copy.
    m_resultChosen = true;
    // The document gets its own copy: editing it never changes the design shown here.
    ECObjectsContainer* copy = result->resultObjectsContainer()->copy();
    // The copy joins the document before it is selected in the canvas view.
    m_documentCanvasView->document()->addObjectsContainer(copy, true);
    m_documentCanvasView->setDirectlySelectedObjectsContainer(copy, true);
    // The click that chose closes the sheet; the second click of a double click must not
    // land on what lies beneath.
    StrayClickGuard::arm(QCursor::pos());
    close();
}

// The main view is taken down before the base class does its own part.
void TypographySuggestionsSheet::teardown()
{
    if (m_mainView)
        m_mainView->teardown();
    BaseSheet::teardown();
}
