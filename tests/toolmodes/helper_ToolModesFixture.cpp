// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ToolModesFixture.h"

#include "core/filters/ECBaseFilter.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "panelkit/BaseContainerContentView.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/styles/StylesContentView.h"
#include "propertyeditor/PropertyEditorView.h"
#include "toolmodes/ToolModePanels.h"

#include <QTest>

// Creates both settings files in the temporary directory and installs them before anything is
// written through the shared access points; the placements stored last would otherwise go to
// whatever settings were standard before.
ToolModesTestDefaults::ToolModesTestDefaults()
{
    defaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("defaults.ini")));
    coreDefaults = std::make_unique<UserDefaults>(dir.filePath(QStringLiteral("core.ini")));
    UserDefaults::setStandard(defaults.get());
    ECPreferenceController::setStandardUserDefaults(coreDefaults.get());
    coreDefaults->setValue(ECPreferenceController::AnimateGUIKey, false);
    MainWindow::setStandardSubViewPlacementValuesInPreferences();
}

ToolModesTestDefaults::~ToolModesTestDefaults()
{
    // The shared pointers are cleared first, because the settings objects they refer to are
    // destroyed right after this body.
    ECPreferenceController::setStandardUserDefaults(nullptr);
    UserDefaults::setStandard(nullptr);
}

void ToolModesTestDefaults::setStylesPlacement(int placement)
{
    defaults->setValue(
        MainWindow::subViewPlacementKeyForPreferencesForSubViewClassName(QStringLiteral("StylesContentView")),
        placement);
}

// The settings member is declared first, so the private settings are already in place here. The
// panel classes are registered before the containers are built, as these are given their content
// by class name.
ToolModesFixture::ToolModesFixture()
{
    InspectorContentView::registerPanelClass();
    StylesContentView::registerContentViewClasses();
    PropertyEditorView::registerValueEditorClasses();
    registerToolModePanelClasses();
    document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    artboard()->setSize(QSizeF(400, 300));
    rect = new ECRectObject;
    rect->setScale(QSizeF(200, 100));
    rect->setPosition(QPointF(200, 150));
    artboard()->addObject(rect);
    // Ends the group that the setup edits fell into and drops it, so a test counts its undo steps
    // from zero.
    ECUndo::closeImplicitGroup(undo());
    undo()->clear();

    canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->resize(500, 400);
    canvas->setDocument(document);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get()))
        qWarning("The canvas window was not exposed");
    inspectorContainer = std::make_unique<ContainerView>();
    inspectorContainer->resize(320, 760);
    inspectorContainer->setDocumentCanvasView(canvas.get());
    inspectorContainer->setContentViewClassNames({ QStringLiteral("InspectorContentView") });
    inspectorContainer->setDocument(document);
    inspectorContainer->show();
    // Stays hidden here; a test that needs the styles panel on its own shows it.
    stylesContainer = std::make_unique<ContainerView>();
    stylesContainer->resize(300, 700);
    stylesContainer->setDocumentCanvasView(canvas.get());
    stylesContainer->setContentViewClassNames({ QStringLiteral("StylesContentView") });
    stylesContainer->setDocument(document);
}

ToolModesFixture::~ToolModesFixture()
{
    // Takes things down from user to used: the tool mode first, then the containers, which were
    // given the canvas and the document, then the canvas, and the document last.
    canvas->exitSingleObjectToolMode();
    stylesContainer->teardown();
    stylesContainer.reset();
    inspectorContainer->teardown();
    inspectorContainer.reset();
    canvas->teardown();
    canvas.reset();
    document->teardown();
    delete document;
}

int ToolModesFixture::undoSteps() const
{
    ECUndo::closeImplicitGroup(undo());
    return undo()->count();
}

void ToolModesFixture::addFilter(ECBaseFilter* filter)
{
    rect->addFilter(filter);
    // Closed before the selection changes, so the step holds the added filter alone.
    ECUndo::closeImplicitGroup(undo());
    canvas->setSelectedObjects({ rect });
}
