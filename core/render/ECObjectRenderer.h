// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPainterPath>
#include <QRectF>

#include <functional>

class ECBaseObject;
class ECGroupObject;
class ECInstanceObject;
class QPainter;

/*
 * ECObjectRenderer — draws objects with their filter stacks into any QPainter (raster
 * image, QPdfWriter, SVG generator, EPS engine, printer). The compositor and every
 * thumbnail go through here, so all outputs share one drawing path.
 *
 * An object is drawn as: outline through the outline-altering filters, drawBeforeFill of
 * the enabled filters, the body (fill filters, else the kind's drawPlain), drawAfterFill.
 * Groups whose members combine (subtract, intersect, exclude) draw as one shape: the
 * combined boolean outline filled by the group's own fills or, without them, styled by the
 * filters of its back member. Other groups draw their members one by one, then the group's
 * own filters around the members' united outline.
 *
 * Drawing only reads the objects; copies may be drawn on several threads at once.
 */
class ECObjectRenderer {
public:
    struct Options {
        // Device pixels per container point (raster effects render at this density).
        double imageScale = 1.0;
        bool isVectorContext = false;
        // 0 full, 1 pixel-aligned, 2 wireframe.
        int renderingMode = 0;
        // When valid: objects without any filter whose kind has no content of its own are
        // filled with this colour (keeps artwork visible on the interface's background).
        QColor fallbackColor;
        // Optional cache of outlines (object coordinates, after distorters), e.g. the
        // compositor's representations; nullptr computes them. Its large paths are handed out
        // shared (ecReadableCopy), so they must be read-only and prepared for it.
        std::function<const QPainterPath*(const ECBaseObject*)> cachedOutline;
        // Optional cache of drawing bounds (as drawingBounds answers them), e.g. the
        // compositor's representations. With it, raster drawing skips objects that fall
        // outside the device and draws objects smaller than a pixel as a patch of their colour.
        std::function<bool(const ECBaseObject*, QRectF*)> cachedDrawingBounds;
        // Vector outputs cannot blend: an object that blends (or a faded group) becomes an
        // image of itself mixed with what this draws below it, in the painter's coordinates.
        std::function<void(QPainter*)> drawBackdrop;
    };

    // Draws an enabled object in container coordinates (the painter maps container points).
    static void drawObject(QPainter* painter, const ECBaseObject* object, const Options& options);

    // The picture an instance shows, in the instance's object coordinates: its root drawn
    // with every style, also while the root itself is hidden. The instance's own styles are
    // the caller's (they take this as the body they style).
    static void drawInstancePicture(QPainter* painter, const ECInstanceObject* instance, const Options& options);

    // The outline after the enabled outline-altering filters, object coordinates.
    static QPainterPath filteredOutline(const ECBaseObject* object, const Options& options);
    // Boolean outline of a group's enabled members in the group's object coordinates:
    // each member joins the result by its combine mode (0 add, 1 subtract, 2 intersect,
    // 3 exclude); the back member starts it.
    static QPainterPath combinedOutlineOfGroup(const ECGroupObject* group, const Options& options);
    // Whether any enabled member after the back one combines other than by adding.
    static bool groupCombinesMembers(const ECGroupObject* group);
    // Whether the object (a long text) is drawn and measured a piece of its outline at a time,
    // so that its outline is made whole only for those who ask filteredOutline: caches keep
    // none for it.
    static bool outlineDrawnInPieces(const ECBaseObject* object);
    // Container-coordinate bounds of everything the object paints (filters included).
    static QRectF drawingBounds(const ECBaseObject* object, const Options& options);
    // The class info key kinds register ("hasOwnContent" = true) when their drawPlain shows
    // content (images, PDF pages, instances) that the fallback colour must not flatten.
    static bool kindHasOwnContent(const ECBaseObject* object);

private:
    // An object smaller than a device pixel, drawn as what the rasteriser would leave of it:
    // its fill and stroke colours, each over as much of the pixel as it covers. False when
    // the object's style needs the full drawing (effects, gradients, dashes, own content).
    static bool drawAsPatch(QPainter* painter, const ECBaseObject* object, const Options& options);
    // Draws the object alone into an image, then mixes it in by its opacity and blend mode.
    static void drawObjectInLayer(QPainter* painter, const ECBaseObject* object, const Options& options);
    // The same for vector outputs: the mixed pixels become an image over the object's area.
    static void drawObjectAsBlendedImage(QPainter* painter, const ECBaseObject* object, const Options& options);
    // For painters that only record (the canvas): a group drawn alone into an image of
    // bounded size, which the replay mixes in by its opacity and separable blend mode.
    static void drawGroupAsRecordedLayer(QPainter* painter, const ECBaseObject* object, const Options& options);
};
