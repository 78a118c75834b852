// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>

class ECBaseObject;
class ECCompositor;
class ECObjectsContainer;

/*
 * Snapping of dragged geometry in one artboard, following the artboard's flags: grid,
 * ruler guides, the artboard's edges and centre, and the edges and centres of the other
 * root objects. The threshold is given in artboard points (screen pixels / zoom), so it is
 * the same distance on screen at every zoom.
 */
class ECCanvasSnapper {
public:
    struct Result {
        QPointF offset; // add to the dragged geometry
        bool snappedX = false;
        bool snappedY = false;
        double lineX = 0; // the vertical line it snapped to (artboard points)
        double lineY = 0; // the horizontal line
    };

    // The lines are gathered once; a drag keeps one snapper for all its steps. With the
    // artboard's compositor, object bounds come from its current representations instead of
    // outlines made anew (a boolean group's outline is costly).
    ECCanvasSnapper(const ECObjectsContainer* container, const QSet<const ECBaseObject*>& excluded,
                    const ECCompositor* compositor = nullptr);
    // The object's transformedBoundingRect, from the compositor's cached outline when that
    // outline is current and equals the object's own (no distorter in it).
    static QRectF boundsOfObject(const ECBaseObject* object, const ECCompositor* compositor);

    bool isEnabled() const { return m_enabled; }
    // The nearest snap of any of the x values (and y values) within the threshold.
    Result snap(const QList<double>& xs, const QList<double>& ys, double threshold) const;
    // The grid's spacing in points: the grid object's "spacing" when it has one, else 10.
    static double gridSpacing(const ECObjectsContainer* container);

private:
    static void best(const QList<double>& values, const QList<double>& lines, double grid, double threshold,
                     bool* found, double* delta, double* line);

    bool m_enabled = false;
    double m_grid = 0; // 0: no grid snapping
    QList<double> m_xLines;
    QList<double> m_yLines;
};
