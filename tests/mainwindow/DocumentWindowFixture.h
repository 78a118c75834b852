// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/AppTestEnvironment.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/WindowUpdateTimer.h"

#include <QMessageBox>

// A shown document window of a real document with an empty artboard.
class DocumentWindowFixture {
public:
    // The canvas is fetched only once the window controllers have been made and shown. The undo
    // group is closed last, so the set-up does not share a group with the first change of a test.
    DocumentWindowFixture()
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
        container = document->document()->primaryObjectsContainer();
        ECUndo::closeImplicitGroup(document->undoStack());
    }
    // Message boxes still open are finished first, while env and the window exist; the body runs
    // before the members are destroyed.
    ~DocumentWindowFixture()
    {
        if (window()) {
            for (QMessageBox* box : window()->findChildren<QMessageBox*>())
                box->done(0);
        }
    }
    MainWindow* window() const { return document->mainWindow(); }
    void settle() { ECUndo::closeImplicitGroup(document->undoStack()); }
    // The rectangle is complete before it is added, and its undo group is closed, so later edits
    // stay separate from the adding.
    ECRectObject* addRect(const QPointF& position = QPointF(50, 50))
    {
        auto* rect = new ECRectObject(container);
        rect->setPosition(position);
        rect->setScale(QSizeF(40, 30));
        container->addNewlyCreatedObject(rect);
        settle();
        return rect;
    }
    // Runs the window's per-event update now.
    void update()
    {
        window()->updateTimer()->scheduleUpdate();
        window()->updateTimer()->updateNow();
    }

    // Built before the constructor's body, which needs its controller. The pointers below are not
    // deleted by this class.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
    ECObjectsContainer* container = nullptr;
};
