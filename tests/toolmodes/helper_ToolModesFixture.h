// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "panelkit/ContainerView.h"
#include "platform/foundation/UserDefaults.h"

#include <QTemporaryDir>
#include <QUndoStack>

#include <memory>

class BaseContainerContentView;
class ECBaseFilter;

// Settings of the fixture's own, so that no test reads or writes the user's: the standard panel
// placements (the Styles panel inside the inspector) and interface animations off.
struct ToolModesTestDefaults {
    ToolModesTestDefaults();
    ~ToolModesTestDefaults();
    void setStylesPlacement(int placement);

    QTemporaryDir dir;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<UserDefaults> coreDefaults;
};

// A shown canvas over an artboard with one rectangle, a container with the inspector and a
// container with the styles panel, both following the canvas.
struct ToolModesFixture {
    ToolModesFixture();
    ~ToolModesFixture();

    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    QUndoStack* undo() const { return document->undoManager(); }
    // Closes the event turn's implicit group and answers the number of steps.
    int undoSteps() const;
    // Adds the filter to the rectangle as one undo step and selects the rectangle.
    void addFilter(ECBaseFilter* filter);
    BaseContainerContentView* rollover() const { return inspectorContainer->currentRolloverContentView(); }

    ToolModesTestDefaults settings;
    ECDocument* document = nullptr;
    ECRectObject* rect = nullptr;
    std::unique_ptr<ECDocumentCanvasView> canvas;
    std::unique_ptr<ContainerView> inspectorContainer;
    std::unique_ptr<ContainerView> stylesContainer;
};
