// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/objects/ECPathObject.h"

#include <QObject>
#include <QPointer>

class ECDocumentCanvasView;

/*
 * Tool mode 1: mirroring one run of a path object. The run to mirror is a preview choice
 * on the path (no undo step); the canvas shows the mirrored outline dashed, with its axis,
 * until incorporateMirroredPathElements() makes it the path's own in one undo step. The
 * choice is reset when the mode ends, so a cancelled mode leaves the path as it was.
 */
class ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor
    : public QObject,
      public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
    Q_PROPERTY(ECPathObject* pathObject READ pathObject CONSTANT)
    Q_PROPERTY(int selectedRunIndexToMirror READ selectedRunIndexToMirror WRITE setSelectedRunIndexToMirror)

public:
    // nullptr unless the object is a path object.
    static ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor* adaptorForObject(ECDocumentCanvasView* canvas,
                                                                                     ECBaseObject* object);
    ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor(ECDocumentCanvasView* canvas, ECPathObject* path);
    ~ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor() override;

    ECPathObject* pathObject() const { return m_path.data(); }
    int selectedRunIndexToMirror() const { return m_path ? m_path->selectedRunIndexToMirror() : -1; }
    void setSelectedRunIndexToMirror(int index);
    // One undo step; false when no run is chosen.
    Q_INVOKABLE bool incorporateMirroredPathElements();

    // The mirrored outline and the axis in view coordinates (empty without a choice).
    QPainterPath previewPathInView() const;
    QLineF axisInView() const;

    // ECDocumentCanvasViewSingleObjectToolsModeProtocol
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_path.data(); }
    void paintOverlay(ECDocumentCanvasView* canvas, QPainter* painter) override;
    void modeWillEnd(ECDocumentCanvasView* canvas) override;

signals:
    void valueChanged(const QString& key);

private:
    QTransform pathToView() const;

    QPointer<ECDocumentCanvasView> m_canvas;
    QPointer<ECPathObject> m_path;
};
