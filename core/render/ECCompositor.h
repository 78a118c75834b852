// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/render/ECCompositorImage.h"
#include "core/render/ECObjectRepresentation.h"
#include "core/render/ECPathDescriptor.h"

#include <QColor>
#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QVariant>

#include <memory>
#include <optional>

class ECBaseObject;
class ECCompositorDelegate;
class ECDrawingContext;
class ECObjectsContainer;
class QPainter;

/*
 * ECCompositor — renders one artboard (or some of its objects) into images or any
 * QPainter. It keeps one representation per object (outline after distorters, drawing
 * bounds, planes) rebuilt only when the object's content number changes, and the last
 * composite image: a later composite of the same area redraws only where objects changed.
 *
 * A compositor is used from one thread at a time; different compositors (over copies) may
 * run on different threads at once. The class methods make their own compositor and are
 * safe to call from several threads on copies; off the main thread they refuse objects that
 * live in a document (render a copy instead).
 */
class ECCompositor : public QObject {
    Q_OBJECT

public:
    enum RenderingMode { RenderingModeFull = 0, RenderingModePixelAligned = 1, RenderingModeWireframe = 2 };

    // initWithObjectsContainer:andDelegate:andOptimizationMode: — mode 0 keeps every cache
    // (canvas tiles), mode 2 keeps no composite image between calls (one-off previews).
    explicit ECCompositor(ECObjectsContainer* container, ECCompositorDelegate* delegate = nullptr,
                          int optimizationMode = 0);
    ~ECCompositor() override;

    ECObjectsContainer* objectsContainer() const;
    int optimizationMode() const { return m_optimizationMode; }

    // Supersampling factor (1 = none): images render at imageScale × contentsScale and are
    // reduced to imageScale.
    double contentsScale() const { return m_contentsScale; }
    void setContentsScale(double scale); // clamped to 1..8
    int renderingMode() const { return m_renderingMode; }
    void setRenderingMode(int mode); // 0 full, 1 pixel-aligned, 2 wireframe

    // Renders the container's area rect (empty rect = the whole container) at imageScale
    // pixels per point. objects empty = all; otherwise only those (and their members).
    // background invalid = transparent. rebuild = bring representations up to date first
    // (always done for objects that have none yet).
    ECCompositorImage compositeImageFromObjectRepresentationsOnlyIncludingObjects(
        const QList<ECBaseObject*>& objects, const QRectF& withRect, bool rebuildObjectRepresentationsBeforeDraw,
        const QColor& andBackgroundColorToDraw, double andImageScale);
    // Draws the same into a painter whose coordinates are container points (raster image,
    // QPdfWriter, SVG generator, printer, EPS engine). Vector contexts keep paths; the
    // imageScale sets the density of what must be rasterized.
    void drawObjectRepresentationsOnlyIncludingObjects(const QList<ECBaseObject*>& objects, const QRectF& withRect,
                                                       bool rebuildObjectRepresentationsBeforeDraw,
                                                       const QColor& andBackgroundColorToDraw,
                                                       QPainter* inDrawingContext, bool isVectorContext,
                                                       double andImageScale);
    // The same through a drawing context: vector or not as the context says, rasterized
    // parts at its contents scale. Draws nothing when the context is torn down or drawing
    // is barred.
    void drawObjectRepresentationsOnlyIncludingObjects(const QList<ECBaseObject*>& objects, const QRectF& withRect,
                                                       bool rebuildObjectRepresentationsBeforeDraw,
                                                       const QColor& andBackgroundColorToDraw,
                                                       ECDrawingContext* inDrawingContext);
    // Rebuilds every representation now.
    void rebuildAndRenderObjectRepresentationsSynchronously();
    // Brings the representations of changed objects up to date (others are kept).
    void updateObjectRepresentations();
    // Container-coordinate bounds of what the object paints, from its representation when
    // that is current.
    QRectF drawingBoundsOfObject(const ECBaseObject* object) const;
    // Draws one object of the container with its cached outlines (container coordinates).
    void drawObjectRepresentation(QPainter* painter, const ECBaseObject* object, double imageScale) const;

    // The object's cached outline after distorters (object coordinates) when its
    // representation is current; nullptr otherwise. Builds nothing.
    const QPainterPath* currentOutlineOfObject(const ECBaseObject* object) const;
    // nullptr when the object has no representation (not in the container, not built yet).
    const ECObjectRepresentation* findObjectRepresentationForObject(
        const ECBaseObject* object,
        const QList<const ECObjectRepresentation*>& fromInstanceObjectRepresentations = {}) const;
    // The union of the planes' paths. Planes inside a combine plane are skipped when it is
    // present; substituteCombinePlanesWithApproximateOutline uses its bounds' rectangle;
    // onlyUseFullyOpaquePlanes skips translucent planes; flatness > 0 flattens curves to
    // that tolerance (points). nullopt when no plane contributes.
    static std::optional<ECPathDescriptor> combinePlanesInPathDescriptor(
        const QList<ECCompositorPlane>& planes, bool andReturnRectFromAllPlanes,
        bool andSubstituteCombinePlanesWithApproximateOutline, bool andSubstituteOtherPlanesWithOutline,
        bool onlyUseFullyOpaquePlanes, double withFlatnessIfRequired);

    // Thumbnails: the object (its drawing bounds) or the container aspect-fitted into
    // maximumSize × contentsScale pixels. includeBackgroundColor draws the artboard's
    // background (for an object: its container's, white without one). With
    // useAppearanceBasedFallbackColor, objects without any filter are drawn in the
    // interface's label colour. colorSpace is attached to the result when valid.
    static ECCompositorImage imageFromObject(const ECBaseObject* object, const QSizeF& withMaximumSize,
                                             double andContentsScale, bool andIncludeBackgroundColor,
                                             bool andUseAppearanceBasedFallbackColor,
                                             const QColorSpace& withColorSpace = {});
    static ECCompositorImage imageFromObjectsContainer(const ECObjectsContainer* container,
                                                       const QSizeF& withMaximumSize, double andContentsScale,
                                                       bool andIncludeBackgroundColor,
                                                       bool andUseAppearanceBasedFallbackColor,
                                                       const QColorSpace& withColorSpace = {});

    // Objects of the container that will not stay vector in vector output, with a reason:
    // [{"objectToSelect": ECBaseObject*, "reason": text}].
    QVariantList generateComplaintsForVectorExportAndReturnObjectsAndReasonDescriptions() const;

    // Drops caches and the container; legal on any thread. Later calls draw nothing.
    void teardown();

private:
    struct Entry {
        const ECBaseObject* object;
        quint64 magic;
        QRectF bounds;
    };
    void rebuildRepresentations(bool force);
    void buildRepresentation(const ECBaseObject* object);
    QList<ECCompositorPlane> buildPlanes(const ECBaseObject* object, bool insideCombine) const;
    QList<ECBaseObject*> drawList(const QList<ECBaseObject*>& only) const;
    void drawList(QPainter* painter, const QList<ECBaseObject*>& list, const QRectF& area, bool isVector,
                  double imageScale) const;
    void drawListHere(QPainter* painter, const QList<ECBaseObject*>& list, const QRectF& area, bool isVector,
                      double imageScale) const;
    static ECCompositorImage fittedImage(const ECObjectsContainer* container, const QList<ECBaseObject*>& only,
                                         const QRectF& area, const QSizeF& maximumSize, double contentsScale,
                                         const QColor& background, const QColor& fallback,
                                         const QColorSpace& colorSpace);

    QPointer<ECObjectsContainer> m_container;
    ECCompositorDelegate* m_delegate;
    int m_optimizationMode;
    double m_contentsScale = 1.0;
    int m_renderingMode = 0;
    bool m_tornDown = false;
    QColor m_fallbackColor;
    // Owned, one plain pointer an entry: a drawing of many objects keeps one each.
    QHash<const ECBaseObject*, ECObjectRepresentation*> m_representations;
    void setRepresentation(const ECBaseObject* object, ECObjectRepresentation* representation);
    void removeRepresentation(const ECBaseObject* object);
    void clearRepresentations();

    // The last composite, for redrawing only what changed.
    struct CompositeCache {
        QImage image;
        QRectF area;
        double scale = 0;
        QColor background;
        int renderingMode = -1;
        QList<ECBaseObject*> only;
        QList<Entry> entries;
        QSizeF containerSize;
    } m_cache;
};
