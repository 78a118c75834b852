// SPDX-License-Identifier: GPL-3.0-or-later
#include "design/TypographySuggestionsSheet.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QVBoxLayout>

namespace {

void registerInterface()
{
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
    if (!m_containerView)
        return;
    auto* layout = new QVBoxLayout(m_containerView);
    layout->setContentsMargins(0, 0, 0, 0);
    m_mainView = new TypographySuggestionsMainView(m_containerView);
    m_mainView->resize(m_containerView->size());
    layout->addWidget(m_mainView);
    m_mainView->setDelegate(this);
    m_input = new ECObjectsContainerNameTypographySuggestionsGeneratorInput(this);
    m_mainView->setInput(m_input);
}

void TypographySuggestionsSheet::resultHasBeenSelectedForFurtherUse(const ECTypographyResultPtr& result,
                                                                    TypographySuggestionsMainView*)
{
    if (!result || !result->resultObjectsContainer() || !m_documentCanvasView || !m_documentCanvasView->document())
        return;
    // The document gets its own copy: editing it never changes the design shown here.
    ECObjectsContainer* copy = result->resultObjectsContainer()->copy();
    m_documentCanvasView->document()->addObjectsContainer(copy, true);
    m_documentCanvasView->setDirectlySelectedObjectsContainer(copy, true);
    close();
}

void TypographySuggestionsSheet::teardown()
{
    if (m_mainView)
        m_mainView->teardown();
    BaseSheet::teardown();
}
