// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QEvent>
#include <QHash>
#include <QMenu>
#include <QStringList>

#include <memory>

// Records what a canvas tells one delegate, into a log shared by several delegates.
class RecordingCanvasDelegate : public ECDocumentCanvasViewDelegate {
public:
    RecordingCanvasDelegate(QString name, QStringList* log)
        : m_name(std::move(name))
        , m_log(log)
    {
    }

    bool allowEvents = true;
    bool answerMenu = false;
    QList<QEvent::Type> askedEvents;
    QList<QList<ECBaseObject*>> menuRequests;
    QList<ECBaseObject*> enteredRoots;
    int selectionChanges = 0;
    int zoomChanges = 0;

    void zoomFactorOfDocumentsCanvasViewDidChange(ECDocumentCanvasView*) override { ++zoomChanges; }
    QMenu* canvasRequestsMenuForHitObjects(ECDocumentCanvasView*, const QList<ECBaseObject*>& hits) override
    {
        menuRequests.append(hits);
        if (!answerMenu)
            return nullptr;
        auto* menu = new QMenu;
        menu->addAction(QStringLiteral("Item"));
        return menu;
    }
    bool canvasShouldHandleEvent(ECDocumentCanvasView*, QEvent* event) override
    {
        askedEvents.append(event->type());
        return allowEvents;
    }
    void selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView*) override { ++selectionChanges; }
    void canvasDidEnterFocusMode(ECDocumentCanvasView*, ECObjectsContainer*, const QList<ECBaseObject*>& roots) override
    {
        enteredRoots = roots;
        m_log->append(m_name + QStringLiteral(":enter"));
    }
    void canvasDidExitFocusMode(ECDocumentCanvasView*, ECObjectsContainer*) override
    {
        m_log->append(m_name + QStringLiteral(":exit"));
    }
    void canvasDidChangeRootLevelObjectsForFocusMode(ECDocumentCanvasView*) override
    {
        m_log->append(m_name + QStringLiteral(":roots"));
    }

private:
    QString m_name;
    QStringList* m_log;
};

// A 300 × 200 artboard at the document origin holding, back to front:
//   "L"  locked rectangle       (220, 10, 60, 30)
//   "A"  red rectangle          (20, 20, 80, 60)
//   "B"  blue ellipse           (60, 40, 80, 60)   overlaps A, in front of it
//   "G"  group of "G1" (200, 100, 40, 40) and "G2" (240, 120, 40, 40)
// shown in a 600 × 400 canvas at zoom 1.
struct CanvasFixture {
    CanvasFixture();
    ~CanvasFixture();

    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    ECBaseObject* object(const QString& name) const { return objects.value(name); }
    QList<ECBaseObject*> named(const QStringList& names) const;
    QStringList namesOf(const QList<ECBaseObject*>& list) const;
    // A point in artboard points, in the canvas's view points.
    QPoint viewPoint(const QPointF& artboardPoint) const;
    void waitForRendering() const;

    ECDocument* document = nullptr;
    std::unique_ptr<ECDocumentCanvasView> canvas;
    QHash<QString, ECBaseObject*> objects;
};

ECBaseObject* makeFilledShape(const char* kind, const QRectF& frame, const QColor& color);
