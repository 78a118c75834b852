// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>

class ECBaseObject;
class ECBaseSmartGrid;
class ECCanvasSnapshotRenderer;
class ECRenderRecording;
struct ECCanvasRenderSnapshot;
class ECCompositor;
class ECDocumentCanvasView;
class ECObjectsContainer;
class QPainter;

// One artboard on the canvas: a cached picture of the part of the artboard that is on
// screen (plus a margin), rendered off the main thread from a snapshot of the artboard:
// each root object's drawing recorded once on the main thread and kept until the object
// changes. The picture is kept until the artboard changes or the view needs another area
// or density; a new picture redraws only where objects changed.
class ECObjectsContainerLayer : public QObject {
    Q_OBJECT

public:
    // What decides how the copy is drawn besides the artboard itself.
    struct RenderState {
        double pixelsPerPoint = 1.0; // zoom × device pixel ratio
        int renderingMode = 0;
        // Anti-aliasing by supersampling: the picture is rendered at √n times the density
        // per side and reduced (1, 2 or 4; pixel-aligned drawing always uses 1).
        int samplesPerPixel = 1;
        QSet<QString> focusRootIdentifiers; // empty: not in focus mode
        // Root objects left out of the picture: the canvas draws them live while they are
        // dragged, so that the rest need not be rendered again for every step.
        QSet<QString> excludedRootIdentifiers;
        bool operator==(const RenderState&) const = default;
    };

    ECObjectsContainerLayer(ECObjectsContainer* container, ECDocumentCanvasView* canvas);
    ~ECObjectsContainerLayer() override;
    void teardown();

    ECObjectsContainer* objectsContainer() const { return m_container.data(); }
    // A compositor over the live artboard, for queries on the main thread (representations,
    // planes, outlines). Made on first use.
    ECCompositor* compositor();
    // The whole view in artboard points, not clipped to the artboard (may lie beside it).
    QRectF unclippedVisibleRectInObjectSpace() const;
    bool canDisplaySmartGrid() const;
    // The artboard's drawing area in document points: its rectangle plus, unless it clips,
    // whatever its objects draw outside it.
    QRectF contentRectInDocument() const;
    QRectF rectInDocument() const;

    void setNeedsDisplay(); // the artboard changed
    // Starts a render when the cached picture does not cover the wanted area in the given
    // state; answers whether the layer is rebuilding afterwards.
    bool updateIfNeeded(const QRectF& visibleDocumentRect, const RenderState& state);
    bool isRenderInFlight() const { return m_jobInFlight; }
    // Whether updateIfNeeded would start a render now.
    bool needsRenderFor(const QRectF& visibleDocumentRect, const RenderState& state) const;

    // Painter in view coordinates.
    void paint(QPainter* painter, const QRectF& visibleDocumentRect);

    // The finished picture (for tests and probes): area in artboard points.
    QImage cachedImage() const { return m_image; }
    QRectF cachedArea() const { return m_imageArea; }
    RenderState cachedState() const { return m_imageState; }

private:
    void drawSmartGrid(QPainter* painter, const ECBaseSmartGrid* grid, const QRectF& artboardInView) const;
    void startRender(const QRectF& area, const RenderState& state);
    static int samplesFor(const RenderState& state);
    ECCanvasRenderSnapshot makeSnapshot(const QRectF& area, const RenderState& state);
    // The object's recording for this state: the kept one while the object and what it
    // depends on (density when it paints pixels) are unchanged, else a new one.
    std::shared_ptr<const ECRenderRecording> recordingOfObject(ECBaseObject* object, const RenderState& state,
                                                               const QRectF& area);

    struct Recorded {
        QPointer<ECBaseObject> object; // a later object at the same address is another one
        quint64 magic = 0;
        int renderingMode = 0;
        double pixelsPerPoint = 0; // 0: the same at every density
        QPointF devicePhase; // pixel-aligned drawing snaps to the device grid
        std::shared_ptr<const ECRenderRecording> recording;
    };
    void renderDidFinish(quint64 generation, const QImage& image, const QRectF& area, const RenderState& state);

    QPointer<ECObjectsContainer> m_container;
    QPointer<ECDocumentCanvasView> m_canvas;
    ECCompositor* m_compositor = nullptr;
    QHash<const ECBaseObject*, Recorded> m_recordings;
    // Used by one render at a time; a render still running when the layer goes keeps it.
    std::shared_ptr<ECCanvasSnapshotRenderer> m_renderer;
    QImage m_image;
    QRectF m_imageArea;
    RenderState m_imageState;
    bool m_dirty = true;
    bool m_jobInFlight = false;
    quint64 m_generation = 0;
    bool m_tornDown = false;
};
