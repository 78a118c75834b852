// SPDX-License-Identifier: GPL-3.0-or-later
// Single-object tool modes: one object edited by a mode object that gets the events first.
#include "core/canvas/ECDocumentCanvasView.h"

#include "core/canvas/ECAlignLettersToObjectSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/canvas/ECFreeformGradientSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECGradientSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPathClipartSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPathObjectEditSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECPatternSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECTextContainerFontSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECLogging.h"

#include <QHash>

namespace {

// Above every other interaction: the mode owns the canvas while it lasts.
constexpr int toolsModePriority = 1000000;

QHash<int, ECDocumentCanvasView::SingleObjectToolsModeFactory>& toolsModeFactories()
{
    // Built on first call, so the table exists whatever the order of static initialisation. There
    // is one table for all canvases, and callers get a reference to it, so a change made through
    // registerSingleObjectToolsMode applies to each canvas.
    static QHash<int, ECDocumentCanvasView::SingleObjectToolsModeFactory> factories = [] {
        QHash<int, ECDocumentCanvasView::SingleObjectToolsModeFactory> built;
        built.insert(
            0,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                // The cast turns a subject that is not an ECBaseObject into null, and null is then
                // what the adaptor receives. The same holds for the other modes that call
                // adaptorForObject.
                return ECPathObjectEditSingleObjectToolsModeAdaptor::adaptorForObject(
                    canvas, qobject_cast<ECBaseObject*>(subject));
            });
        built.insert(
            1,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                return ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor::adaptorForObject(
                    canvas, qobject_cast<ECBaseObject*>(subject));
            });
        built.insert(
            2,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                // The subject goes through uncast here and in modes 3 and 4, so a filter reaches
                // the adaptor as itself and not as the object that holds it.
                return ECGradientSingleObjectToolsModeAdaptor::adaptorForSubject(canvas, subject);
            });
        built.insert(
            3,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                return ECFreeformGradientSingleObjectToolsModeAdaptor::adaptorForSubject(canvas, subject);
            });
        built.insert(
            4,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                return ECPatternSingleObjectToolsModeAdaptor::adaptorForSubject(canvas, subject);
            });
        built.insert(
            5,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                return ECTextContainerFontSingleObjectToolsModeAdaptor::adaptorForObject(
                    canvas, qobject_cast<ECBaseObject*>(subject));
            });
        built.insert(
            6,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                return ECPathClipartSingleObjectToolsModeAdaptor::adaptorForObject(
                    canvas, qobject_cast<ECBaseObject*>(subject));
            });
        built.insert(
            7,
            [](ECDocumentCanvasView* canvas, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                return ECAlignLettersToObjectSingleObjectToolsModeAdaptor::adaptorForObject(
                    canvas, qobject_cast<ECBaseObject*>(subject));
            });
        return built;
    }();
    return factories;
}

} // namespace

// Replaces the factory for a mode, the built-in one included, or drops it when the given factory
// is empty. After a drop, both entering and the canEnter query answer false for that mode. Numbers
// outside 0 to 7 are ignored. A mode already running keeps its mode object, since the table is
// read only when a mode is entered or tried.
void ECDocumentCanvasView::registerSingleObjectToolsMode(int mode, SingleObjectToolsModeFactory factory)
{
    if (mode < 0 || mode > 7)
        return;
    if (factory)
        toolsModeFactories().insert(mode, std::move(factory));
    else
        toolsModeFactories().remove(mode);
}

void ECDocumentCanvasView::setRequestedSingleObjectToolsMode(int mode)
{
    // An unchanged number returns here too, so listeners hear the signal only for a real change.
    if (mode < 0 || mode > 7 || mode == m_requestedToolsMode)
        return;
    m_requestedToolsMode = mode;
    emit valueChanged(QStringLiteral("requestedSingleObjectToolsMode"));
}

bool ECDocumentCanvasView::enterSingleObjectToolModeForObject(ECBaseObject* object)
{
    return enterSingleObjectToolModeForObject(object, m_requestedToolsMode);
}

// Checks everything and builds the new mode object before it touches the running mode, so a
// refused call leaves the current mode, its tool and the selection as they were. Returns true only
// once the new mode is installed.
bool ECDocumentCanvasView::enterSingleObjectToolModeForObject(QObject* subject, int modeNumber)
{
    if (modeNumber < 0 || modeNumber > 7) {
        qCInfo(ecCore) << "canvas: there is no tool mode" << modeNumber;
        return false;
    }
    // Recorded ahead of the checks below, so the request stays even when entry is refused: with 2
    // requested, a call for mode 5 on a locked object returns false and leaves 5 requested.
    setRequestedSingleObjectToolsMode(modeNumber);
    // A filter is edited through the object that holds it.
    auto* filter = qobject_cast<ECBaseFilter*>(subject);
    // Null for a filter without an object and for a subject of another type; the next check
    // refuses both.
    ECBaseObject* object = filter ? filter->object() : qobject_cast<ECBaseObject*>(subject);
    // The object must be unlocked, and its container must both belong to a layer of this canvas
    // and really list the object. The back pointer from object to container is not enough alone.
    if (!m_isUserEditable || !object || object->locked() || !object->objectsContainer()
        || !objectsContainerLayerForObjectsContainer(object->objectsContainer())
        || !object->objectsContainer()->containsObject(object)) {
        qCInfo(ecCore) << "canvas: tool mode" << modeNumber << "refused for" << subject;
        return false;
    }
    // A mode without an entry gives an empty factory, which the test below catches. Taking a copy
    // keeps the factory valid even if the table changes during the call.
    const auto factory = toolsModeFactories().value(modeNumber);
    if (!factory) {
        qCInfo(ecCore) << "canvas: no tool mode" << modeNumber << "is available";
        return false;
    }
    // Gets the subject, not the object worked out above, so that a mode for filters knows which
    // filter to edit.
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = factory(this, subject);
    if (!mode) {
        qCInfo(ecCore) << "canvas: tool mode" << modeNumber << "cannot edit" << subject;
        return false;
    }
    // Must come before the new mode is stored: exiting clears the mode fields, the ending
    // connections and the current tool, and would wipe the new values.
    if (m_toolsMode)
        exitSingleObjectToolMode();
    endDrag(false);
    // The edited object comes first, then what the mode wants kept, without nulls or repeats. If A
    // is edited and the mode answers B, A, null, B, the selection becomes A, B.
    QList<ECBaseObject*> keep { object };
    for (ECBaseObject* other : mode->objectsToKeepSelected(selectedObjects())) {
        if (other && !keep.contains(other))
            keep << other;
    }
    setSelectedObjects(keep);
    // Set before setCurrentTool below, which passes the tool on to the mode only while this field
    // is filled.
    m_toolsMode = mode;
    m_toolsModeObject = object;
    installInteraction(mode, toolsModePriority);
    // Removal of the object ends the mode.
    m_toolsModeEndings << connect(object, &ECBaseObject::wasRemovedFromObjectsContainer, mode->modeLifetimeObject(),
                                  [this] { exitSingleObjectToolMode(); });
    // Covers deletion without a removal signal. When both signals arrive, the second finds no
    // mode, or its connection already cut, and does nothing.
    m_toolsModeEndings << connect(object, &QObject::destroyed, mode->modeLifetimeObject(),
                                  [this] { exitSingleObjectToolMode(); });
    if (filter) {
        // So does the filter leaving its object (undo of adding it, removal in the styles).
        QPointer<ECBaseFilter> edited(filter);
        // Guarded pointers, because the lambda can run after either one is deleted; they then read
        // as null, which counts as the filter having left.
        QPointer<ECBaseObject> holder(object);
        m_toolsModeEndings << connect(object, &ECBaseObject::valueChanged, mode->modeLifetimeObject(),
                                      [this, edited, holder](const QString& key) {
                                          // A change of the filter list alone is no reason to end:
                                          // adding a second filter leaves the edited one with its
                                          // holder, and the mode goes on.
                                          if (key == QLatin1String("filters")
                                              && (!edited || !holder || edited->object() != holder))
                                              exitSingleObjectToolMode();
                                      });
        m_toolsModeEndings << connect(filter, &QObject::destroyed, mode->modeLifetimeObject(),
                                      [this] { exitSingleObjectToolMode(); });
    }
    // The first tool the mode asks for, so that the canvas works before any tools bar is
    // built.
    ECDocumentCanvasViewSingleObjectTool* first = nullptr;
    // The loop runs to the end, so with equal identifiers the last tool wins. With no match the
    // tool stays null, and setCurrentTool returns early without calling the mode.
    for (ECDocumentCanvasViewSingleObjectTool* tool : mode->availableTools()) {
        if (tool->identifier() == mode->toolIdentifierToSelectFirst())
            first = tool;
    }
    setCurrentTool(first);
    updateHandles();
    emit valueChanged(QStringLiteral("isInSingleObjectToolMode"));
    emit valueChanged(QStringLiteral("isNotInSingleObjectToolMode"));
    emit valueChanged(QStringLiteral("objectForSingleObjectToolMode"));
    forEachDelegate(
        [this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidEnterSingleObjectToolMode(this); });
    update();
    return true;
}

// Ends the running mode, and does nothing without one, so the several endings connected on entry
// may each call it.
void ECDocumentCanvasView::exitSingleObjectToolMode()
{
    if (!m_toolsMode)
        return;
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* mode = m_toolsMode;
    // Cleared before anything else runs, so a nested call from the steps below returns at once,
    // and setCurrentTool(nullptr) does not call back into the mode that is ending.
    m_toolsMode = nullptr;
    m_toolsModeObject = nullptr;
    // The edited object may go after this canvas is gone, while the mode object waits for its deletion.
    for (const QMetaObject::Connection& ending : std::as_const(m_toolsModeEndings))
        disconnect(ending);
    m_toolsModeEndings.clear();
    removeInteraction(mode);
    mode->modeWillEnd(this);
    QObject* modeObject = mode->modeLifetimeObject();
    // The mode object lives on until its deferred deletion, and its signals must not reach the
    // canvas in that time. This does not cover the ending connections, whose receiver is the
    // mode's lifetime object; they were cut one by one above.
    if (modeObject)
        disconnect(modeObject, nullptr, this, nullptr);
    setCurrentTool(nullptr);
    setUserIsCurrentlyModifyingObjects(false);
    // During teardown the mode is still ended and its object released, but handles, mode signals
    // and delegates are left alone.
    if (!m_tornDown) {
        updateHandles();
        emit valueChanged(QStringLiteral("isInSingleObjectToolMode"));
        emit valueChanged(QStringLiteral("isNotInSingleObjectToolMode"));
        emit valueChanged(QStringLiteral("objectForSingleObjectToolMode"));
        forEachDelegate(
            [this](ECDocumentCanvasViewDelegate* delegate) { delegate->canvasDidExitSingleObjectToolMode(this); });
    }
    // Others (the panel) may still hold the mode object for the rest of this event.
    if (modeObject)
        modeObject->deleteLater();
    update();
}

QObject* ECDocumentCanvasView::objectForSingleObjectToolMode() const
{
    // Asks the mode itself, so the answer need not be m_toolsModeObject, which for a filter is the
    // object that holds it.
    return m_toolsMode ? m_toolsMode->modeObject() : nullptr;
}

QObject* ECDocumentCanvasView::currentToolObject() const { return m_currentTool.data(); }

void ECDocumentCanvasView::setCurrentTool(ECDocumentCanvasViewSingleObjectTool* tool)
{
    if (tool == m_currentTool)
        return;
    // Stored before the signal, so listeners that read the current tool see the new one. The mode
    // is told after them.
    m_currentTool = tool;
    emit valueChanged(QStringLiteral("currentTool"));
    if (m_toolsMode)
        m_toolsMode->currentToolDidChange(this, tool);
    update();
}

// Returns false only when no mode is running, which leaves Escape free for other uses. True means
// the key was used, whether the mode handled it or was ended by it.
bool ECDocumentCanvasView::toolsModeHandlesEscape()
{
    if (!m_toolsMode)
        return false;
    // The mode first (it may only drop its own selection); otherwise the mode ends.
    if (m_toolsMode->handleEscape(this))
        return true;
    exitSingleObjectToolMode();
    return true;
}

int ECDocumentCanvasView::singleObjectToolsModeForObject(const ECBaseObject* object)
{
    if (!object)
        return -1;
    const QVariant mode
        = ECObjectKindRegistry::instance().info(object->className(), QStringLiteral("singleObjectToolsMode"));
    // A kind without this entry gives -1, as a null object does. An entry must convert to an
    // integer: toInt() yields 0 when it cannot, and 0 is a real mode.
    return mode.isValid() ? mode.toInt() : -1;
}

// Answers for the mode registered for the object's kind, not for the requested mode, and leaves
// the requested mode unchanged. Its conditions mirror those of entering and need to be kept in
// step with them.
bool ECDocumentCanvasView::canEnterSingleObjectToolModeForObject(ECBaseObject* object)
{
    const int modeNumber = singleObjectToolsModeForObject(object);
    // A null object already has mode number -1, so it fails on the first test.
    if (modeNumber < 0 || modeNumber > 7 || !m_isUserEditable || !object || object->locked()
        || !object->objectsContainer() || !objectsContainerLayerForObjectsContainer(object->objectsContainer())
        || !object->objectsContainer()->containsObject(object))
        return false;
    const auto factory = toolsModeFactories().value(modeNumber);
    if (!factory)
        return false;
    // A trial mode object, deleted at once: nothing is entered or installed. What goes is what
    // lives as long as the mode, never a mode object that belongs to the document (a text's
    // letters, a clipart).
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* trial = factory(this, object);
    if (!trial)
        return false;
    if (QObject* lifetime = trial->modeLifetimeObject())
        delete lifetime;
    else
        delete trial;
    return true;
}
