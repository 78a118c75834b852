// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewInteraction.h"

#include <QList>
#include <QString>
#include <QVariantList>

class ECBaseObject;
class ECDocumentCanvasView;
class ECDocumentCanvasViewSingleObjectTool;
class QObject;

/*
 * The mode object of a single-object tool mode. The canvas installs it as its topmost
 * interaction while the mode lasts, so it gets every mouse and key event first and draws
 * its own grips; Escape is offered to it before the canvas leaves the mode.
 *
 * Every query has a neutral default; a mode without tools shows no tools bar.
 * Tool actions are maps with "title", "actionString" (an invokable method of "target")
 * and "target" (a QObject*).
 */
class ECDocumentCanvasViewSingleObjectToolsModeProtocol : public ECDocumentCanvasViewInteraction {
public:
    ~ECDocumentCanvasViewSingleObjectToolsModeProtocol() override = default;

    // The mode object as a QObject (for observation and the "target" of actions).
    virtual QObject* modeObject() = 0;
    // What lives exactly as long as the mode: the context of the canvas's connections, and
    // deleted by the canvas one event after the mode ends. The mode object itself, unless
    // the mode object is a document object (a clipart, a text container) that must survive.
    virtual QObject* modeLifetimeObject() { return modeObject(); }
    virtual ECBaseObject* editedObject() const = 0;
    // Entering a mode narrows the selection to the edited object; a mode that works on the
    // others too names those it keeps (from the selection before entering).
    virtual QList<ECBaseObject*> objectsToKeepSelected(const QList<ECBaseObject*>& selection) const
    {
        (void)selection;
        return {};
    }

    virtual QList<ECDocumentCanvasViewSingleObjectTool*> availableTools() const { return {}; }
    virtual QString toolIdentifierToSelectFirst() const { return {}; }
    virtual QVariantList availableToolActions() const { return {}; }
    virtual QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const
    {
        (void)canvas;
        return {};
    }
    virtual QList<QObject*> objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView* canvas) const
    {
        (void)canvas;
        return {};
    }
    virtual QVariantList alternateCustomPropertyEditDictionaryForSingleObjectEditSelectionForAdditionalValueTargets(
        const QVariantList& descriptions, QObject* forTarget, ECDocumentCanvasView* inCanvas) const
    {
        (void)descriptions;
        (void)forTarget;
        (void)inCanvas;
        return {};
    }

    // The canvas's current tool changed (nullptr: none).
    virtual void currentToolDidChange(ECDocumentCanvasView* canvas, ECDocumentCanvasViewSingleObjectTool* tool)
    {
        (void)canvas;
        (void)tool;
    }
    // The mode ends; the object is deleted by the canvas afterwards.
    virtual void modeWillEnd(ECDocumentCanvasView* canvas) { (void)canvas; }
};
