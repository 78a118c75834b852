// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <QVariantMap>

// Outlines of the parametric shapes. Every function builds the outline inside the given
// rectangle (never outside it) and clamps its parameters to their ranges; non-finite values
// fall back to the defaults, so no input gives a crash, a NaN or an unbounded path. An empty
// or non-finite rectangle gives an empty path.
//
// Outlines use the winding fill rule: every filled piece runs clockwise on screen and every
// hole counter-clockwise inside its own piece, so overlapping pieces unite and holes stay
// holes (also through QPainterPath's boolean operations).
//
// Ratios are relative to the shape's own size (usually half the shorter side, or the radius
// of the ellipse inscribed in the rectangle for radial shapes); angles are in degrees.
class ECShapeGeometry {
public:
    enum class Kind {
        Line,
        Rect,
        StrokedRect,
        LoopedRect,
        Triangle,
        StrokedTriangle,
        Ellipse,
        StrokedEllipse,
        Arc,
        Arrow,
        Star,
        Atom,
        Radioactive,
        Shine,
        Flower,
        SnowFlake,
        SpiderWeb,
        Whirl,
        DotCircle,
        Cogwheel,
        RegularConvex,
        Cloud,
        Crown,
        Wave,
    };

    // One designer-facing parameter, declared once: its key (the objects' property name),
    // range, default and the property editor's label (translated in the ECShapeObject context).
    struct Parameter {
        QString key;
        double minimum = 0;
        double maximum = 1;
        double defaultValue = 0;
        bool integral = false;
        const char* text = nullptr;

        static Parameter integer(const char* key, double minimum, double maximum, double defaultValue, const char* text)
        {
            return { QString::fromLatin1(key), minimum, maximum, defaultValue, true, text };
        }
        static Parameter real(const char* key, double minimum, double maximum, double defaultValue, const char* text)
        {
            return { QString::fromLatin1(key), minimum, maximum, defaultValue, false, text };
        }
    };

    // A kind's parameter values as its outline reads them: a missing key takes its default,
    // a whole-number parameter comes clamped into its range.
    class Values {
    public:
        Values(Kind kind, const QVariantMap& values);
        double real(const char* key) const;
        int integer(const char* key) const;

    private:
        Kind m_kind;
        QVariantMap m_values;
    };
    using OutlineFunction = QPainterPath (*)(const QRectF& rect, const Values& values);

    // Each kind class declares its parameters and draws its outline; it registers both once,
    // while the library loads.
    static bool registerKind(Kind kind, QList<Parameter> parameters, OutlineFunction outline);

    // Rectangle corner styles.
    enum EdgeMode { EdgeSquare = 0, EdgeRounded = 1, EdgeChamfered = 2, EdgeConcave = 3, EdgeSmooth = 4 };
    // Line end styles.
    enum CapStyle { CapFlat = 0, CapRound = 1, CapPointed = 2 };

    static QList<Kind> allKinds();
    static QList<Parameter> parameters(Kind kind);
    static QVariantMap defaultValues(Kind kind);
    // The declared default of one parameter (0 for a key the kind does not have).
    static double defaultValue(Kind kind, const QString& key);
    // The value clamped into the parameter's range (rounded when integral); the default for a
    // value that is not a finite number.
    static double clampedValue(const Parameter& parameter, const QVariant& value);
    static double clampedValue(Kind kind, const QString& key, const QVariant& value);

    // The outline of `kind` with `values` (missing keys take their defaults).
    static QPainterPath outline(Kind kind, const QRectF& rect, const QVariantMap& values = {});

    static QPainterPath line(const QRectF& rect, int capStyle);
    static QPainterPath rect(const QRectF& rect, int edgeMode, double cornerSize);
    static QPainterPath strokedRect(const QRectF& rect, double thickness, int edgeMode, double cornerSize);
    static QPainterPath loopedRect(const QRectF& rect, double thickness, double loopSize);
    static QPainterPath triangle(const QRectF& rect, double apexPosition, double cornerRadius);
    static QPainterPath strokedTriangle(const QRectF& rect, double apexPosition, double thickness);
    static QPainterPath ellipse(const QRectF& rect);
    static QPainterPath strokedEllipse(const QRectF& rect, double thickness);
    // Angles count counter-clockwise from three o'clock; equal angles give a full ring.
    static QPainterPath arc(const QRectF& rect, double startAngle, double endAngle, double thickness);
    static QPainterPath arrow(const QRectF& rect, double headLength, double headWidth, double shaftWidth,
                              bool doubleHeaded);
    static QPainterPath star(const QRectF& rect, int numberOfPoints, double innerRadius);
    static QPainterPath atom(const QRectF& rect, int numberOfOrbits, double orbitWidth, double orbitThickness,
                             double nucleusRadius);
    static QPainterPath radioactive(const QRectF& rect, double centerRadius, double bladeInnerRadius,
                                    double bladeAngle);
    static QPainterPath shine(const QRectF& rect, int numberOfRays, double rayWidth, double innerRadius);
    static QPainterPath flower(const QRectF& rect, int numberOfPetals, double petalDepth);
    static QPainterPath snowFlake(const QRectF& rect, int numberOfArms, int numberOfBranches, double armThickness);
    static QPainterPath spiderWeb(const QRectF& rect, int numberOfSpokes, int numberOfRings, double threadThickness);
    static QPainterPath whirl(const QRectF& rect, int numberOfArms, double twist, double armWidth);
    static QPainterPath dotCircle(const QRectF& rect, int numberOfDots, double dotSize);
    static QPainterPath cogwheel(const QRectF& rect, int numberOfTeeth, double toothDepth, double holeRadius);
    static QPainterPath regularConvex(const QRectF& rect, int numberOfSides, double cornerRadius);
    static QPainterPath cloud(const QRectF& rect, int numberOfBumps, double bumpDepth);
    static QPainterPath crown(const QRectF& rect, int numberOfPoints, double pointDepth, double ballSize);
    static QPainterPath wave(const QRectF& rect, double numberOfPeriods, double amplitude, double thickness);
};
