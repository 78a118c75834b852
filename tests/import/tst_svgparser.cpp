// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_SVGNodePainter.h"

#include "core/import/ECSVGParser.h"
#include "core/import/ECSVGPathParser.h"
#include "core/import/ECSVGValueParser.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString fixtures = QStringLiteral(EMBLARA_FIXTURES_DIR "/svg");
// The shared corpus lies beside the checkout; a clone without it skips the corpus tests but
// still runs the W3C subset in fixtures/svg/w3c.
const QString corpus = QDir(QStringLiteral(EMBLARA_FIXTURES_DIR "/../../../shared/corpora/svg")).absolutePath();
// Mean difference per channel below which a rendering counts as matching its reference.
constexpr double w3cTolerance = 6.0;
constexpr int w3cBaseline = 93;
// Every file of the vendored subset renders within tolerance.
constexpr int w3cVendoredBaseline = 27;

const ECSVGNode* findNode(const ECSVGNode* node, const QString& id)
{
    if (node->id == id)
        return node;
    for (const auto& child : node->children)
        if (const ECSVGNode* found = findNode(child.get(), id))
            return found;
    return nullptr;
}

int countKind(const ECSVGNode* node, ECSVGNode::Kind kind)
{
    int n = node->kind == kind ? 1 : 0;
    for (const auto& child : node->children)
        n += countKind(child.get(), kind);
    return n;
}

std::optional<ECSVGDocument> parseText(const QByteArray& svg, QString* error = nullptr, const QString& folder = {})
{
    ECSVGParser parser(folder);
    auto document = parser.parse(svg);
    if (error)
        *error = parser.errorReason();
    return document;
}

std::optional<ECSVGDocument> parseFile(const QString& path, QString* error = nullptr)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseText(file.readAll(), error, QFileInfo(path).absolutePath());
}

bool near(const QRectF& a, const QRectF& b, double tolerance = 0.5)
{
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance
        && std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

} // namespace

class TestSVGParser : public QObject {
    Q_OBJECT

private slots:
    void pathGrammar_data()
    {
        QTest::addColumn<QString>("data");
        QTest::addColumn<QRectF>("bounds");
        QTest::addColumn<bool>("valid");
        QTest::newRow("absolute lines") << "M10 20 L30 40 H50 V60" << QRectF(10, 20, 40, 40) << true;
        QTest::newRow("relative lines") << "m10 20 l20 20 h20 v20" << QRectF(10, 20, 40, 40) << true;
        QTest::newRow("compact numbers") << "M10-20L.5.5-3e1,1E1" << QRectF(-30, -20, 40, 30) << true;
        QTest::newRow("implicit lineto after move") << "M0 0 10 0 10 10" << QRectF(0, 0, 10, 10) << true;
        QTest::newRow("relative implicit after m") << "m5 5 10 0 0 10" << QRectF(5, 5, 10, 10) << true;
        // A half circle above the chord: sweep 1 runs clockwise on screen.
        QTest::newRow("arc upper half") << "M0 0 A50 50 0 0 1 100 0" << QRectF(0, -50, 100, 50) << true;
        QTest::newRow("arc lower half") << "M0 0 A50 50 0 0 0 100 0" << QRectF(0, 0, 100, 50) << true;
        // Radii too small for the chord are scaled up to a half circle.
        QTest::newRow("arc radii scaled") << "M0 0 A1 1 0 0 1 100 0" << QRectF(0, -50, 100, 50) << true;
        QTest::newRow("arc compact flags") << "M0 0a5 5 0 1010 0" << QRectF(0, 0, 10, 5) << true;
        QTest::newRow("arc large and small") << "M0 50 A50 50 0 1 1 50 0" << QRectF(-50, -50, 100, 100) << true;
        QTest::newRow("arc rotated ellipse") << "M0 0 A60 20 90 0 1 0 120" << QRectF(0, 0, 20, 120) << true;
        QTest::newRow("arc zero radius is a line") << "M0 0 A0 10 0 0 1 30 40" << QRectF(0, 0, 30, 40) << true;
        QTest::newRow("smooth cubic mirrors")
            << "M0 0 C0 10 10 10 10 0 S20 -10 20 0" << QRectF(0, -7.5, 20, 15) << true;
        QTest::newRow("smooth quad mirrors") << "M0 0 Q10 20 20 0 T40 0" << QRectF(0, -10, 40, 20) << true;
        QTest::newRow("closepath returns to start") << "M10 10 l10 0 l0 10 z l-5 -5" << QRectF(5, 5, 15, 15) << true;
        QTest::newRow("error keeps what came before") << "M0 0 L10 10 L20" << QRectF(0, 0, 10, 10) << false;
        QTest::newRow("must begin with a move") << "L10 10" << QRectF() << false;
        QTest::newRow("garbage") << "M0 0 L10 10 X 5 5" << QRectF(0, 0, 10, 10) << false;
    }
    void pathGrammar()
    {
        QFETCH(QString, data);
        QFETCH(QRectF, bounds);
        QFETCH(bool, valid);
        bool ok = false;
        const QPainterPath path = ECSVGPathParser::parsePathData(data, &ok);
        QCOMPARE(ok, valid);
        if (bounds.isNull())
            QVERIFY(path.isEmpty());
        else
            QVERIFY2(near(path.boundingRect(), bounds, 0.6),
                     qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(path.boundingRect().x())
                                    .arg(path.boundingRect().y())
                                    .arg(path.boundingRect().width())
                                    .arg(path.boundingRect().height())));
    }

    void arcFollowsTheEllipse()
    {
        // Every point of a rotated elliptical arc lies on that ellipse.
        QPainterPath path;
        path.moveTo(10, 0);
        ECSVGPathParser::appendArc(path, QPointF(10, 0), 60, 30, 30, true, true, QPointF(-20, 30));
        const QPointF end = path.currentPosition();
        QCOMPARE(end, QPointF(-20, 30));
        QList<QPointF> points;
        for (int i = 0; i <= 40; ++i)
            points.append(path.pointAtPercent(i / 40.0));
        const double c = std::cos(qDegreesToRadians(30.0)), s = std::sin(qDegreesToRadians(30.0));
        // Some centre puts every sampled point on the rotated ellipse; search it on a grid.
        double best = 1e9;
        for (double cx = -80; cx <= 80; cx += 0.25)
            for (double cy = -80; cy <= 80; cy += 0.25) {
                double worst = 0;
                for (const QPointF& p : points) {
                    const double dx = p.x() - cx, dy = p.y() - cy;
                    const double xr = c * dx + s * dy, yr = -s * dx + c * dy;
                    worst = std::max(worst, std::abs(xr * xr / 3600 + yr * yr / 900 - 1));
                    if (worst > best)
                        break;
                }
                best = std::min(best, worst);
            }
        QVERIFY2(best < 0.03, qPrintable(QString::number(best)));
    }

    void colors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("short hex") << "#f80" << QColor(255, 136, 0);
        QTest::newRow("long hex") << "#1A2b3C" << QColor(0x1a, 0x2b, 0x3c);
        QTest::newRow("name") << "cornflowerblue" << QColor(100, 149, 237);
        QTest::newRow("name in capitals") << "Red" << QColor(255, 0, 0);
        QTest::newRow("rgb") << "rgb(10, 20, 30)" << QColor(10, 20, 30);
        QTest::newRow("rgb clamps") << "rgb(300, -5, 128)" << QColor(255, 0, 128);
        QTest::newRow("rgb percent") << "rgb(100%, 50%, 0%)" << QColor(255, 128, 0);
        QTest::newRow("rgba") << "rgba(0, 0, 255, 0.5)" << QColor(0, 0, 255, 128);
        QTest::newRow("bad hex") << "#12345" << QColor();
        QTest::newRow("unknown name") << "notacolor" << QColor();
        QTest::newRow("unclosed") << "rgb(1,2" << QColor();
        QTest::newRow("short hex with alpha") << "#f808" << QColor(255, 136, 0, 136);
        QTest::newRow("long hex with alpha") << "#11223380" << QColor(0x11, 0x22, 0x33, 0x80);
        QTest::newRow("rgb with alpha percent") << "rgb(0, 0, 255, 50%)" << QColor(0, 0, 255, 128);
        QTest::newRow("space form") << "rgb(10 20 30 / 0.5)" << QColor(10, 20, 30, 128);
        QTest::newRow("mixed units refused") << "rgb(100%, 20, 30)" << QColor();
        QTest::newRow("hsl") << "hsl(120, 100%, 25%)" << QColor(0, 128, 0);
        QTest::newRow("hsl hue wraps") << "hsl(-240, 100%, 50%)" << QColor(0, 255, 0);
        QTest::newRow("hsla saturation clamps") << "hsla(0, 150%, 50%, 0.5)" << QColor(255, 0, 0, 128);
        QTest::newRow("hsl needs percentages") << "hsl(0, 100, 50)" << QColor();
        QTest::newRow("transparent") << "transparent" << QColor(0, 0, 0, 0);
        QTest::newRow("icc fallback") << "#CD853F icc-color(acmecmyk, 0.11, 0.48, 0.83, 0.00)"
                                      << QColor(0xcd, 0x85, 0x3f);
        QTest::newRow("bad hex digits") << "#12g" << QColor();
    }
    void colors()
    {
        QFETCH(QString, text);
        QFETCH(QColor, expected);
        const auto color = ECSVGValueParser::parseColor(text);
        if (!expected.isValid()) {
            QVERIFY(!color);
            return;
        }
        QVERIFY(color);
        QCOMPARE(color->rgba(), expected.rgba());
    }

    // A value that cannot be read is ignored; references fall back as written.
    void paintValuesFallBack_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QColor>("expected"); // invalid: no paint
        QTest::newRow("unreadable colour keeps the inherited one")
            << QByteArray("<g fill='blue'><rect id='r' width='5' height='5' fill='bleu'/></g>") << QColor(Qt::blue);
        QTest::newRow("unreadable style keeps the attribute")
            << QByteArray("<rect id='r' width='5' height='5' fill='red' style='fill: #12'/>") << QColor(Qt::red);
        QTest::newRow("missing reference with fallback")
            << QByteArray("<rect id='r' width='5' height='5' fill='url(#missing) #0f0'/>") << QColor(0, 255, 0);
        QTest::newRow("missing reference alone")
            << QByteArray("<rect id='r' width='5' height='5' fill='url(#missing)'/>") << QColor();
        QTest::newRow("currentColor in capitals")
            << QByteArray("<g color='#00f'><rect id='r' width='5' height='5' fill='CURRENTCOLOR'/></g>")
            << QColor(Qt::blue);
        QTest::newRow("stop takes currentColor where the gradient stands") << QByteArray(
            "<g color='#f00'><linearGradient id='g'><stop offset='0' stop-color='currentColor'/></linearGradient></g>"
            "<rect id='r' width='5' height='5' fill='url(#g)' color='#00f'/>")
                                                                           << QColor(Qt::red);
        QTest::newRow("stop inherits from the gradient") << QByteArray(
            "<linearGradient id='g' stop-color='#0f0'><stop offset='0' stop-color='inherit'/></linearGradient>"
            "<rect id='r' width='5' height='5' fill='url(#g)'/>")
                                                         << QColor(0, 255, 0);
        QTest::newRow("gradient on a flat box uses the fallback")
            << QByteArray("<linearGradient id='g'><stop offset='0' stop-color='red'/><stop offset='1' "
                          "stop-color='blue'/></linearGradient>"
                          "<path id='r' d='M0 1 H 10' fill='url(#g) #0f0'/>")
            << QColor(0, 255, 0);
        QTest::newRow("radial gradient without radius is its last stop")
            << QByteArray("<radialGradient id='g' r='0'><stop offset='0' stop-color='red'/><stop offset='1' "
                          "stop-color='blue'/></radialGradient>"
                          "<rect id='r' width='5' height='5' fill='url(#g)'/>")
            << QColor(Qt::blue);
    }
    void paintValuesFallBack()
    {
        QFETCH(QByteArray, content);
        QFETCH(QColor, expected);
        const auto document
            = parseText("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>" + content + "</svg>");
        QVERIFY(document);
        const ECSVGNode* rect = findNode(document->root.get(), QStringLiteral("r"));
        QVERIFY(rect);
        if (!expected.isValid()) {
            QVERIFY(rect->fill.isNone());
            return;
        }
        QCOMPARE(rect->fill.kind, ECSVGPaint::Color);
        QCOMPARE(rect->fill.color.rgba(), expected.rgba());
    }

    void selectors_data()
    {
        QTest::addColumn<QByteArray>("css");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("descendant") << QByteArray("g rect { fill: #0f0 }") << QColor(0, 255, 0);
        QTest::newRow("child") << QByteArray("svg > g > rect { fill: #0f0 } svg > rect { fill: red }")
                               << QColor(0, 255, 0);
        QTest::newRow("child does not skip") << QByteArray("svg > rect { fill: red }") << QColor(Qt::black);
        QTest::newRow("attribute present") << QByteArray("rect[data-k] { fill: #0f0 }") << QColor(0, 255, 0);
        QTest::newRow("attribute value") << QByteArray("[data-k='a b'] { fill: #0f0 } [data-k=a] { fill: red }")
                                         << QColor(0, 255, 0);
        QTest::newRow("attribute word") << QByteArray("[data-k~=b] { fill: #0f0 }") << QColor(0, 255, 0);
        QTest::newRow("first child") << QByteArray("rect:first-child { fill: #0f0 }") << QColor(0, 255, 0);
        QTest::newRow("id beats later classes")
            << QByteArray("#t { fill: #0f0 } .c.d { fill: red }") << QColor(0, 255, 0);
        QTest::newRow("important beats the style attribute")
            << QByteArray("rect { fill: #0f0 !important }") << QColor(0, 255, 0);
        QTest::newRow("adjacent sibling")
            << QByteArray("circle + rect { fill: #0f0 } desc + rect { fill: red }") << QColor(0, 255, 0);
        QTest::newRow("general sibling") << QByteArray("desc ~ rect { fill: #0f0 } line ~ rect { fill: red }")
                                         << QColor(0, 255, 0);
        QTest::newRow("other pseudo-classes are skipped")
            << QByteArray("rect:hover { fill: red } rect:nth-child(2) { fill: red }") << QColor(Qt::black);
    }
    void selectors()
    {
        QFETCH(QByteArray, css);
        QFETCH(QColor, expected);
        // Siblings come before the rectangle only where a row asks about them.
        const QByteArray before = css.contains(" + ") || css.contains(" ~ ") ? "<desc>d</desc><circle r='1'/>" : "";
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><style>" + css
            + "</style><g>" + before
            + "<rect id='t' class='c d' data-k='a b' width='5' height='5' style='fill: black'/></g></svg>";
        const QByteArray unstyled = QByteArray(svg).replace("style='fill: black'", "");
        // Without "!important" the style attribute wins over every rule.
        const auto document = parseText(css.contains("!important") ? svg : unstyled);
        QVERIFY(document);
        const ECSVGNode* rect = findNode(document->root.get(), QStringLiteral("t"));
        QVERIFY(rect);
        QCOMPARE(rect->fill.color.rgba(), expected.rgba());
    }

    void textReferencesAndMiterLimits()
    {
        const auto document = parseText(
            "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='100' "
            "height='40'>"
            "<defs><text id='src'>Hello <tspan>there</tspan></text></defs>"
            "<text id='t' x='5' y='20'><tref xlink:href='#src'/></text>"
            "<path id='p' d='M0 0 L10 10' stroke='red' stroke-miterlimit='7' style='stroke-miterlimit: 0.5'/></svg>");
        QVERIFY(document);
        const ECSVGNode* text = findNode(document->root.get(), QStringLiteral("t"));
        QVERIFY(text);
        QCOMPARE(text->text, QStringLiteral("Hello there"));
        const ECSVGNode* path = findNode(document->root.get(), QStringLiteral("p"));
        QVERIFY(path);
        QCOMPARE(path->miterLimit, 7.0); // under 1 is ignored
    }

    void zeroLengthSegmentsShowTheirCaps_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<int>("shape"); // -1: nothing drawn
        QTest::newRow("round") << QByteArray("d='M20 20 L20 20' stroke-linecap='round'")
                               << int(ECSVGNode::ShapeEllipse);
        QTest::newRow("square") << QByteArray("d='M20 20 h0' stroke-linecap='square'") << int(ECSVGNode::ShapeRect);
        QTest::newRow("butt") << QByteArray("d='M20 20 L20 20'") << -1;
        QTest::newRow("lone moveto") << QByteArray("d='M20 20' stroke-linecap='round'") << -1;
    }
    void zeroLengthSegmentsShowTheirCaps()
    {
        QFETCH(QByteArray, path);
        QFETCH(int, shape);
        const auto document = parseText("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'><path id='p' "
                                        "stroke='red' stroke-width='10' "
                                        + path + "/></svg>");
        QVERIFY(document);
        const ECSVGNode* node = findNode(document->root.get(), QStringLiteral("p"));
        if (shape < 0) {
            QVERIFY(!node);
            return;
        }
        QVERIFY(node);
        QCOMPARE(int(node->shapeType), shape);
        QCOMPARE(node->rect, QRectF(15, 15, 10, 10));
        QCOMPARE(node->fill.color, QColor(Qt::red));
        QVERIFY(node->stroke.isNone());
    }

    void structureRules_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<int>("drawn"); // nodes under the root
        QTest::addColumn<bool>("rootClipped");
        const QByteArray head = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'";
        QTest::newRow("language outside a switch") << head
                + "><rect width='5' height='5' systemLanguage='fr'/><rect width='5' height='5' "
                  "systemLanguage='en-GB'/></svg>" << 1
                                                   << false;
        QTest::newRow("drawing not displayed")
            << head + " style='display:none'><rect width='5' height='5'/></svg>" << 0 << false;
        QTest::newRow("clip on the drawing") << head
                + " clip-path='url(#c)'><clipPath id='c'><rect width='5' height='5'/></clipPath><rect width='8' "
                  "height='8'/></svg>" << 1 << true;
    }
    void structureRules()
    {
        QFETCH(QByteArray, svg);
        QFETCH(int, drawn);
        QFETCH(bool, rootClipped);
        const auto document = parseText(svg);
        QVERIFY(document);
        QCOMPARE(int(document->root->children.size()), drawn);
        QCOMPARE(document->root->clipPath.has_value(), rootClipped);
    }

    void transforms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QPointF>("mapped"); // where (10, 0) goes
        QTest::newRow("translate") << "translate(5)" << QPointF(15, 0);
        QTest::newRow("translate xy") << "translate(5,-2)" << QPointF(15, -2);
        QTest::newRow("scale") << "scale(2 3)" << QPointF(20, 0);
        QTest::newRow("rotate") << "rotate(90)" << QPointF(0, 10);
        QTest::newRow("rotate about a point") << "rotate(180 5 0)" << QPointF(0, 0);
        // The rightmost transform applies first: scale, then translate.
        QTest::newRow("list order") << "translate(100 0) scale(2)" << QPointF(120, 0);
        QTest::newRow("list with commas") << "scale(2),translate(100,0)" << QPointF(220, 0);
        QTest::newRow("matrix") << "matrix(1 2 3 4 5 6)" << QPointF(15, 26);
        QTest::newRow("skewY") << "skewY(45)" << QPointF(10, 10);
        QTest::newRow("skewX leaves the x axis") << "skewX(45)" << QPointF(10, 0);
    }
    void transforms()
    {
        QFETCH(QString, text);
        QFETCH(QPointF, mapped);
        const auto t = ECSVGValueParser::parseTransform(text);
        QVERIFY(t);
        const QPointF p = t->map(QPointF(10, 0));
        QVERIFY2(std::abs(p.x() - mapped.x()) < 1e-9 && std::abs(p.y() - mapped.y()) < 1e-9,
                 qPrintable(QStringLiteral("%1 %2").arg(p.x()).arg(p.y())));
    }

    void badTransformsAreRefused_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("unknown") << "spin(3)";
        QTest::newRow("wrong count") << "rotate(1 2)";
        QTest::newRow("unclosed") << "translate(1";
        QTest::newRow("overflow") << "scale(1e308) scale(1e308)";
    }
    void badTransformsAreRefused()
    {
        QFETCH(QString, text);
        QVERIFY(!ECSVGValueParser::parseTransform(text));
    }

    void sizing_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QSizeF>("size");
        QTest::addColumn<QPointF>("userPoint");
        QTest::addColumn<QPointF>("drawingPoint");
        QTest::newRow("plain") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='120' height='80'/>")
                               << QSizeF(120, 80) << QPointF(10, 10) << QPointF(10, 10);
        QTest::newRow("units") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='1in' height='72pt'/>")
                               << QSizeF(96, 96) << QPointF(1, 1) << QPointF(1, 1);
        QTest::newRow("millimetres") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' width='25.4mm' height='2.54cm'/>")
                                     << QSizeF(96, 96) << QPointF(1, 1) << QPointF(1, 1);
        QTest::newRow("viewBox alone") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' viewBox='10 20 300 150'/>")
                                       << QSizeF(300, 150) << QPointF(10, 20) << QPointF(0, 0);
        QTest::newRow("viewBox scales") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 20 10'/>")
                                        << QSizeF(200, 100) << QPointF(20, 10) << QPointF(200, 100);
        QTest::newRow("meet centres") << QByteArray(
            "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' viewBox='0 0 10 10'/>")
                                      << QSizeF(200, 100) << QPointF(0, 0) << QPointF(50, 0);
        QTest::newRow("xMinYMin") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' "
                                                "viewBox='0 0 10 10' preserveAspectRatio='xMinYMin'/>")
                                  << QSizeF(200, 100) << QPointF(10, 10) << QPointF(100, 100);
        QTest::newRow("slice") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100' "
                                             "viewBox='0 0 10 10' preserveAspectRatio='xMidYMid slice'/>")
                               << QSizeF(200, 100) << QPointF(5, 5) << QPointF(100, 50);
        QTest::newRow("none stretches") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='200' "
                                                      "height='100' viewBox='0 0 10 10' preserveAspectRatio='none'/>")
                                        << QSizeF(200, 100) << QPointF(10, 10) << QPointF(200, 100);
        QTest::newRow("width alone keeps the proportions")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='80' viewBox='0 0 40 30'/>") << QSizeF(80, 60)
            << QPointF(40, 30) << QPointF(80, 60);
        QTest::newRow("negative size is natural")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='-5' height='-5' viewBox='0 0 40 30'/>")
            << QSizeF(40, 30) << QPointF(40, 30) << QPointF(40, 30);
        QTest::newRow("percent of viewBox")
            << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='50%' viewBox='0 0 40 30'/>") << QSizeF(20, 30)
            << QPointF(40, 0) << QPointF(20, 7.5);
    }
    void sizing()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QSizeF, size);
        QFETCH(QPointF, userPoint);
        QFETCH(QPointF, drawingPoint);
        QString error;
        const auto document = parseText(svg, &error);
        QVERIFY2(document, qPrintable(error));
        QCOMPARE(document->size, size);
        const QPointF mapped = document->root->transform.map(userPoint);
        QVERIFY(std::abs(mapped.x() - drawingPoint.x()) < 1e-6 && std::abs(mapped.y() - drawingPoint.y()) < 1e-6);
    }

    void cascade_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<QColor>("stroke");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<int>("dashes");
        QTest::newRow("type selector") << "byType" << QColor(Qt::red) << QColor() << 1.0 << 1.0 << 0;
        // A class rule outranks the presentation attribute.
        QTest::newRow("class beats attribute") << "byClass" << QColor(Qt::blue) << QColor() << 1.0 << 1.0 << 0;
        QTest::newRow("id beats class") << "special" << QColor(0, 128, 0) << QColor(Qt::black) << 4.0 << 1.0 << 0;
        QTest::newRow("style attribute wins") << "styled" << QColor(Qt::magenta) << QColor() << 1.0 << 0.5 << 0;
        QTest::newRow("inherited from group")
            << "inherits" << QColor(0, 128, 128) << QColor(Qt::black) << 2.0 << 1.0 << 0;
        QTest::newRow("currentColor and inherit")
            << "current" << QColor(0x88, 0x44, 0) << QColor(Qt::black) << 2.0 << 1.0 << 0;
        QTest::newRow("nested style") << "deep" << QColor() << QColor(Qt::black) << 2.0 << 1.0 << 2;
    }
    void cascade()
    {
        QFETCH(QString, id);
        QFETCH(QColor, fill);
        QFETCH(QColor, stroke);
        QFETCH(double, strokeWidth);
        QFETCH(double, opacity);
        QFETCH(int, dashes);
        const auto document = parseFile(fixtures + QStringLiteral("/styles.svg"));
        QVERIFY(document);
        const ECSVGNode* node = findNode(document->root.get(), id);
        QVERIFY(node);
        QCOMPARE(node->fill.isNone(), !fill.isValid());
        if (fill.isValid())
            QCOMPARE(node->fill.color.rgba(), fill.rgba());
        QCOMPARE(node->stroke.isNone(), !stroke.isValid());
        if (stroke.isValid()) {
            QCOMPARE(node->stroke.color.rgba(), stroke.rgba());
            QCOMPARE(node->strokeWidth, strokeWidth);
        }
        QCOMPARE(node->opacity, opacity);
        QCOMPARE(node->dashArray.size(), dashes);
    }

    // Radial gradients resolved as browsers draw them: an invalid radius keeps its initial
    // value, a focal point outside the end circle moves just inside it, and a gradient named
    // by href lends units, spread and stops but never its own kind's points.
    void radialGradientGeometry_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<double>>("expected"); // cx cy r fx fy fr
        QTest::addColumn<int>("spread");
        QTest::newRow("negative radius is the initial 50%")
            << QByteArray("<radialGradient id='g' r='-1'>") << QList<double> { 0.5, 0.5, 0.5, 0.5, 0.5, 0 }
            << int(QGradient::PadSpread);
        QTest::newRow("negative radius in user space is 50% of the viewport")
            << QByteArray("<radialGradient id='g' gradientUnits='userSpaceOnUse' r='-5'>")
            << QList<double> { 100, 50, std::sqrt(0.5 * (200 * 200 + 100 * 100)) / 2, 100, 50, 0 }
            << int(QGradient::PadSpread);
        QTest::newRow("focal circle in percentages")
            << QByteArray("<radialGradient id='g' r='40%' fr='20%'>") << QList<double> { 0.5, 0.5, 0.4, 0.5, 0.5, 0.2 }
            << int(QGradient::PadSpread);
        QTest::newRow("focal point outside moves onto the circle")
            << QByteArray("<radialGradient id='g' cx='0.5' cy='0.5' r='0.25' fx='0' fy='0.5'>")
            << QList<double> { 0.5, 0.5, 0.25, 0.5 - 0.25 * 0.999, 0.5, 0 } << int(QGradient::PadSpread);
        QTest::newRow("user space percentages")
            << QByteArray("<radialGradient id='g' gradientUnits='userSpaceOnUse' cx='50%' cy='25%' r='10%' fx='55%'>")
            << QList<double> { 100, 25, 10 * std::sqrt(0.5 * (200 * 200 + 100 * 100)) / 100, 110, 25, 0 }
            << int(QGradient::PadSpread);
        QTest::newRow("from a linear gradient: units and spread, not its points") << QByteArray(
            "<linearGradient id='base' gradientUnits='userSpaceOnUse' spreadMethod='reflect' x1='5' cx='3' r='7'/>"
            "<radialGradient id='g' href='#base'>") << QList<double> { 100,
                                                                       50,
                                                                       std::sqrt(0.5 * (200 * 200 + 100 * 100)) / 2,
                                                                       100,
                                                                       50,
                                                                       0 } << int(QGradient::ReflectSpread);
    }
    void radialGradientGeometry()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<double>, expected);
        QFETCH(int, spread);
        const auto document
            = parseText("<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>" + content
                        + "<stop offset='0' stop-color='red'/><stop offset='1' stop-color='blue'/></radialGradient>"
                          "<rect id='r' width='200' height='100' fill='url(#g)'/></svg>");
        QVERIFY(document);
        const ECSVGNode* rect = findNode(document->root.get(), QStringLiteral("r"));
        QVERIFY(rect);
        QCOMPARE(rect->fill.kind, ECSVGPaint::Gradient);
        const ECSVGGradient& g = *rect->fill.gradient;
        QCOMPARE(g.type, ECSVGGradient::Radial);
        const QList<double> found { g.cx, g.cy, g.r, g.fx, g.fy, g.fr };
        for (qsizetype i = 0; i < found.size(); ++i)
            QVERIFY2(std::abs(found[i] - expected[i]) < 1e-9,
                     qPrintable(QString::number(i) + u' ' + QString::number(found[i])));
        QCOMPARE(int(g.spread), spread);
    }

    void gradientsFollowHref()
    {
        const auto document = parseFile(fixtures + QStringLiteral("/gradients.svg"));
        QVERIFY(document);
        const ECSVGNode* root = document->root.get();
        QCOMPARE(int(root->children.size()), 5);
        const ECSVGNode* horizontal = root->children[0].get();
        QCOMPARE(horizontal->fill.kind, ECSVGPaint::Gradient);
        const ECSVGGradient& base = *horizontal->fill.gradient;
        QCOMPARE(base.type, ECSVGGradient::Linear);
        QVERIFY(base.objectBoundingBox);
        QCOMPARE(base.stops.size(), 3);
        QCOMPARE(base.stops[1].first, 0.5);
        QCOMPARE(base.stops[1].second.alpha(), 204); // stop-opacity from the style attribute

        const ECSVGNode* user = root->children[1].get();
        const ECSVGGradient& userGradient = *user->fill.gradient;
        QVERIFY(!userGradient.objectBoundingBox);
        QCOMPARE(userGradient.x1, 130.0);
        QCOMPARE(userGradient.spread, QGradient::ReflectSpread);
        QCOMPARE(userGradient.stops, base.stops); // stops come through href
        const ECSVGGradient& vertical = *user->stroke.gradient;
        QCOMPARE(vertical.x2, 0.0);
        QCOMPARE(vertical.y2, 1.0);

        const ECSVGGradient& glow = *root->children[2]->fill.gradient;
        QCOMPARE(glow.type, ECSVGGradient::Radial);
        QCOMPARE(glow.fx, 0.3);
        const ECSVGGradient& turned = *root->children[3]->fill.gradient;
        QCOMPARE(turned.r, 0.3);
        QCOMPARE(turned.fx, 0.3); // inherited focal point
        QCOMPARE(turned.spread, QGradient::RepeatSpread);
        QVERIFY(!turned.transform.isIdentity());

        // A missing paint server uses the fallback colour.
        const ECSVGNode* fallback = root->children[4].get();
        QCOMPARE(fallback->fill.kind, ECSVGPaint::Color);
        QCOMPARE(fallback->fill.color, QColor(0x80, 0x80, 0x80));
    }

    void useAndSymbols()
    {
        const auto document = parseFile(fixtures + QStringLiteral("/use.svg"));
        QVERIFY(document);
        const ECSVGNode* root = document->root.get();
        QCOMPARE(int(root->children.size()), 6);
        // A use is a group translated by x/y holding a copy of its target with the use's style.
        const ECSVGNode* first = root->children[0].get();
        QCOMPARE(first->transform, QTransform::fromTranslate(20, 20));
        QCOMPARE(first->children.size(), size_t(1));
        QCOMPARE(first->children[0]->fill.color, QColor(70, 130, 180));
        // A symbol maps its viewBox into the use's width and height and clips to it.
        const ECSVGNode* badge = root->children[2]->children[0].get();
        QCOMPARE(badge->elementName, QStringLiteral("symbol"));
        QCOMPARE(badge->transform.map(QPointF(10, 10)), QPointF(80, 80));
        QVERIFY(badge->clipPath);
        const ECSVGNode* wide = root->children[3]->children[0].get();
        QCOMPARE(wide->transform.map(QPointF(0, 0)), QPointF(30, 0)); // centred: 60 × 60 in 120 × 60
        // A use of a group copies the group with everything in it.
        const ECSVGNode* copy = root->children[5].get();
        QCOMPARE(copy->opacity, 0.5);
        QCOMPARE(copy->children[0]->id, QStringLiteral("row"));
        QCOMPARE(copy->children[0]->subtreeCount(), 4);
    }

    void clipsAndMasks()
    {
        const auto document = parseFile(fixtures + QStringLiteral("/clipmask.svg"));
        QVERIFY(document);
        const ECSVGNode* root = document->root.get();
        QCOMPARE(int(root->children.size()), 3);
        const ECSVGNode* group = root->children[0].get();
        QVERIFY(group->clipPath);
        QVERIFY(near(group->clipPath->boundingRect(), QRectF(10, 20, 80, 80)));
        const ECSVGNode* boxed = root->children[1].get();
        QVERIFY(boxed->clipPath);
        QVERIFY(boxed->clipPath->contains(QPointF(120, 20)));
        QVERIFY(!boxed->clipPath->contains(QPointF(170, 20)));
        QVERIFY(boxed->clipPath->contains(QPointF(170, 100)));
        const ECSVGNode* masked = root->children[2].get();
        QVERIFY(masked->clipPath);
        QVERIFY(near(masked->clipPath->boundingRect(), QRectF(120, 20, 60, 80)));
        QVERIFY(std::abs(masked->opacity - 0.5) < 0.01); // white at half opacity
    }

    void text()
    {
        const QByteArray svg
            = "<svg xmlns='http://www.w3.org/2000/svg' width='300' height='100'>\n"
              "            <text id='t' x='10' y='50' font-family='DejaVu Sans, sans-serif' font-size='20' "
              "fill='blue'>\n"
              "              Hello   <tspan font-weight='bold' fill='red'>bold</tspan> world  </text>\n"
              "            <text id='c' x='150' y='80' text-anchor='middle' font-family='NoSuchFamily'>Mid</text>\n"
              "        </svg>";
        QString error;
        const auto document = parseText(svg, &error);
        QVERIFY2(document, qPrintable(error));
        const ECSVGNode* t = findNode(document->root.get(), QStringLiteral("t"));
        QVERIFY(t);
        QCOMPARE(int(t->children.size()), 3);
        QCOMPARE(t->children[0]->text, QStringLiteral("Hello "));
        QCOMPARE(t->children[1]->text, QStringLiteral("bold"));
        QCOMPARE(t->children[1]->fontWeight, 700);
        QCOMPARE(t->children[1]->fill.color, QColor(Qt::red));
        QCOMPARE(t->children[2]->text, QStringLiteral(" world"));
        QCOMPARE(t->children[0]->textOrigin, QPointF(10, 50));
        QVERIFY(t->children[1]->textOrigin.x() > 40);
        QCOMPARE(t->children[0]->fontFamily, QStringLiteral("DejaVu Sans"));
        const ECSVGNode* c = findNode(document->root.get(), QStringLiteral("c"));
        QVERIFY(c);
        QCOMPARE(c->kind, ECSVGNode::Text);
        QVERIFY(c->fontFamily.isEmpty()); // no such font: drawn as outlines later
        const QRectF box = c->outline().boundingRect();
        QVERIFY2(std::abs(box.center().x() - 150) < 3, qPrintable(QString::number(box.center().x())));
    }

    void images()
    {
        QTemporaryDir dir;
        QImage pixel(4, 2, QImage::Format_ARGB32);
        pixel.fill(Qt::red);
        QVERIFY(pixel.save(dir.filePath(QStringLiteral("inside.png"))));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub")));
        QVERIFY(pixel.save(dir.filePath(QStringLiteral("sub/deeper.png"))));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixel.save(&buffer, "PNG");
        const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>\n"
                               "            <image id='data' width='40' height='40' href='data:image/png;base64,"
            + png.toBase64()
            + "'/>\n"
              "            <image id='file' x='50' width='40' height='40' href='inside.png' "
              "preserveAspectRatio='none'/>\n"
              "            <image id='sub' y='50' width='40' height='40' href='sub/deeper.png'/>\n"
              "            <image id='outside' href='../outside.png' width='10' height='10'/>\n"
              "            <image id='absolute' href='/etc/hostname' width='10' height='10'/>\n"
              "            <image id='remote' href='http://example.invalid/a.png' width='10' height='10'/>\n"
              "        </svg>";
        QString error;
        const auto document = parseText(svg, &error, dir.path());
        QVERIFY2(document, qPrintable(error));
        QCOMPARE(countKind(document->root.get(), ECSVGNode::Image), 3);
        const ECSVGNode* data = findNode(document->root.get(), QStringLiteral("data"));
        QVERIFY(data);
        QCOMPARE(data->imageRect, QRectF(0, 10, 40, 20)); // meet keeps the aspect ratio
        QCOMPARE(findNode(document->root.get(), QStringLiteral("file"))->imageRect, QRectF(50, 0, 40, 40));
        QVERIFY(findNode(document->root.get(), QStringLiteral("sub")));
        // Without a folder no file is read at all.
        const auto detached = parseText(svg, &error);
        QVERIFY(detached);
        QCOMPARE(countKind(detached->root.get(), ECSVGNode::Image), 1);

        // A drawing placed as an image reads its own files relative to itself, but only
        // below the folder the user opened.
        QFile nested(dir.filePath(QStringLiteral("sub/placed.svg")));
        QVERIFY(nested.open(QIODevice::WriteOnly));
        nested.write("<svg xmlns='http://www.w3.org/2000/svg' width='20' height='20'>"
                     "<image id='up' href='../inside.png' width='10' height='10'/>"
                     "<image id='beside' href='deeper.png' x='10' width='10' height='10'/>"
                     "<image id='escape' href='../../outside.png' width='10' height='10'/></svg>");
        nested.close();
        QImage(2, 2, QImage::Format_ARGB32).save(QFileInfo(dir.path()).dir().filePath(QStringLiteral("outside.png")));
        const auto placing = parseText("<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
                                       "<image id='placed' href='sub/placed.svg' width='40' height='40'/></svg>",
                                       &error, dir.path());
        QFile::remove(QFileInfo(dir.path()).dir().filePath(QStringLiteral("outside.png")));
        QVERIFY2(placing, qPrintable(error));
        QCOMPARE(countKind(placing->root.get(), ECSVGNode::Image), 2);
        QVERIFY(findNode(placing->root.get(), QStringLiteral("up")));
        QVERIFY(!findNode(placing->root.get(), QStringLiteral("escape")));
    }

    void hostileInput_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QByteArray() << "empty";
        QTest::newRow("not xml") << QByteArray("hello") << "XML";
        QTest::newRow("unbalanced") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg'><g><rect/></svg>") << "XML";
        QTest::newRow("not svg") << QByteArray("<html><body/></html>") << "not an SVG";
        QTest::newRow("zero size") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='0' height='10'/>")
                                   << "zero";
        QTest::newRow("absurd size") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='1e30' height='10'/>")
                                     << "too large";
        QTest::newRow("bad width") << QByteArray("<svg xmlns='http://www.w3.org/2000/svg' width='wide' height='10'/>")
                                   << "not a length";
        QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY a \"aaaaaaaaaa\">";
        for (char c = 'b'; c <= 'j'; ++c)
            laughs += QByteArray("<!ENTITY ") + c + " \""
                + QByteArray(10, '&').replace("&", QByteArray("&") + char(c - 1) + ";") + "\">";
        laughs += "]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>&j;</text></svg>";
        QTest::newRow("entity expansion") << laughs << "entities";
        // One entity just under the reader's per-entity bound, used thousands of times.
        QByteArray bigEntity = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY big \"" + QByteArray(60000, 'x')
            + "\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>";
        for (int i = 0; i < 5000; ++i)
            bigEntity += "&big;";
        bigEntity += "</text></svg>";
        QTest::newRow("one big entity used many times") << bigEntity << "entities";
        // Uses spread over attribute values instead of one text.
        QByteArray inAttributes = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY big \"" + QByteArray(60000, 'x')
            + "\">]><svg xmlns=\"http://www.w3.org/2000/svg\">";
        for (int i = 0; i < 100; ++i)
            inAttributes += "<g class=\"&big;\"/>";
        inAttributes += "</svg>";
        QTest::newRow("big entity in many attributes") << inAttributes << "entities";
        // Each level doubles the one below and stays under the per-entity bound on its own.
        QByteArray nested = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY e0 \"" + QByteArray(30000, 'x')
            + "\">"
              "<!ENTITY e1 \"&e0;&e0;\">]><svg xmlns=\"http://www.w3.org/2000/svg\"><text>";
        for (int i = 0; i < 100; ++i)
            nested += "&e1;";
        nested += "</text></svg>";
        QTest::newRow("nested entities under the per-entity bound") << nested << "entities";
        QByteArray deep = "<svg xmlns=\"http://www.w3.org/2000/svg\">";
        for (int i = 0; i < 5000; ++i)
            deep += "<g>";
        QTest::newRow("deep nesting") << deep << "nested";
        // Each level uses the previous one ten times: 10^9 copies if expanded.
        QByteArray uses = "<svg xmlns=\"http://www.w3.org/2000/svg\"><defs><rect id=\"l0\" width=\"1\" height=\"1\"/>";
        for (int level = 1; level <= 9; ++level) {
            uses += "<g id=\"l" + QByteArray::number(level) + "\">";
            for (int i = 0; i < 10; ++i)
                uses += "<use href=\"#l" + QByteArray::number(level - 1) + "\"/>";
            uses += "</g>";
        }
        uses += "</defs><use href=\"#l9\"/></svg>";
        QTest::newRow("use expansion") << uses << "more than";
        QTest::newRow("compressed") << QByteArray("\x1f\x8b\x08\x00rest", 8) << "Compressed";
    }
    void hostileInput()
    {
        QFETCH(QByteArray, svg);
        QFETCH(QString, reason);
        QString error;
        const auto document = parseText(svg, &error);
        QVERIFY(!document);
        QVERIFY2(error.contains(reason, Qt::CaseInsensitive), qPrintable(error));
    }

    void referencesThatLoopDrawNothing()
    {
        // A use inside its own target, mutual uses and self-referencing clip paths and
        // gradients end instead of recursing.
        const QByteArray svg
            = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>\n"
              "            <g id='a'><use href='#b'/><rect width='1' height='1'/></g>\n"
              "            <g id='b'><use href='#a'/></g>\n"
              "            <g id='self'><use href='#self'/></g>\n"
              "            <clipPath id='c1' clip-path='url(#c2)'><rect width='5' height='5'/></clipPath>\n"
              "            <clipPath id='c2' clip-path='url(#c1)'><rect width='5' height='5'/></clipPath>\n"
              "            <rect width='5' height='5' clip-path='url(#c1)'/>\n"
              "            <linearGradient id='g1' href='#g2'/><linearGradient id='g2' href='#g1'/>\n"
              "            <rect width='5' height='5' fill='url(#g1)'/>\n"
              "            <mask id='m' mask='url(#m)'><rect width='5' height='5' fill='white' "
              "mask='url(#m)'/></mask>\n"
              "            <rect width='5' height='5' mask='url(#m)'/>\n"
              "        </svg>";
        QString error;
        const auto document = parseText(svg, &error);
        QVERIFY2(document, qPrintable(error));
        QVERIFY(document->root->subtreeCount() < 20);
    }

    // What an import produces beyond the file's own elements is bounded: marker copies by the
    // points they hold together, a text by its separately styled parts. What is left out is
    // counted in a note for the user; a drawing within the bounds comes in whole.
    void producedCostIsBounded_data()
    {
        QTest::addColumn<QByteArray>("svg");
        QTest::addColumn<int>("markers"); // copies expected, -1: bounded and noted
        QTest::addColumn<int>("runs"); // text parts expected
        QTest::addColumn<QString>("note");
        auto markedPath = [](int vertices, int markerPoints) {
            QByteArray marker = "M0 0";
            for (int i = 1; i < markerPoints; ++i)
                marker += " L" + QByteArray::number(i % 7) + ' ' + QByteArray::number(i % 5);
            QByteArray path = "M0 0";
            for (int i = 1; i < vertices; ++i)
                path += " L" + QByteArray::number(i % 900) + ' ' + QByteArray::number(i / 900);
            return "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'><marker id='m' markerWidth='9' "
                   "markerHeight='9' overflow='visible'>"
                   "<path d='"
                + marker + "'/></marker><path d='" + path + "' stroke='black' fill='none' marker-mid='url(#m)'/></svg>";
        };
        auto styledText = [](int parts) {
            QByteArray text = "<svg xmlns='http://www.w3.org/2000/svg' width='1000' height='1000'><text "
                              "font-family='DejaVu Sans' font-size='4'>";
            for (int i = 0; i < parts; ++i)
                text += "<tspan fill='" + QByteArray(i % 2 ? "red" : "blue") + "'>w</tspan>";
            return text + "</text></svg>";
        };
        QTest::newRow("few markers") << markedPath(50, 10) << 48 << 0 << QString();
        QTest::newRow("many large markers")
            << markedPath(9000, 400) << -1 << 0 << QStringLiteral("markers were left out");
        QTest::newRow("text of 200 parts") << styledText(200) << 0 << 200 << QString();
        QTest::newRow("text of 5,000 parts") << styledText(5000) << 0 << ECSVGParser::maximumTextRuns
                                             << QStringLiteral("4000 parts of texts were left out");
    }
    void producedCostIsBounded()
    {
        QFETCH(QByteArray, svg);
        QFETCH(int, markers);
        QFETCH(int, runs);
        QFETCH(QString, note);
        ECSVGParser parser;
        const auto document = parser.parse(svg);
        QVERIFY2(document, qPrintable(parser.errorReason()));
        // Marker copies and the points they hold.
        int copies = 0;
        qint64 points = 0;
        std::function<void(const ECSVGNode*, bool)> walk = [&](const ECSVGNode* node, bool marked) {
            if (node->elementName == QLatin1String("marker")) {
                ++copies;
                marked = true;
            }
            if (marked)
                points += node->path.elementCount();
            for (const auto& child : node->children)
                walk(child.get(), marked);
        };
        walk(document->root.get(), false);
        if (markers >= 0)
            QCOMPARE(copies, markers);
        else
            QVERIFY(copies > 0 && points <= ECSVGParser::maximumMarkerPoints);
        QCOMPARE(countKind(document->root.get(), ECSVGNode::Text), runs);
        if (note.isEmpty())
            QVERIFY2(parser.leftOut().isEmpty(), qPrintable(parser.leftOut().join(u'|')));
        else
            QVERIFY2(parser.leftOut().join(u' ').contains(note), qPrintable(parser.leftOut().join(u'|')));
    }

    void smallEntitiesAreExpanded()
    {
        // Drawing programs declare their namespaces and short texts as entities.
        const QByteArray svg = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY ns_svg \"http://www.w3.org/2000/svg\">"
                               "<!ENTITY word \"Bakery\"><!ENTITY twice \"&word; &word;\">]>"
                               "<svg xmlns=\"&ns_svg;\" width=\"10\" height=\"10\"><text id=\"t\">&twice;</text></svg>";
        QString error;
        const auto document = parseText(svg, &error);
        QVERIFY2(document, qPrintable(error));
        const ECSVGNode* t = findNode(document->root.get(), QStringLiteral("t"));
        QVERIFY(t);
        QCOMPARE(t->text, QStringLiteral("Bakery Bakery"));
    }

    void externalEntitiesAreNotRead()
    {
        QTemporaryDir dir;
        QFile secret(dir.filePath(QStringLiteral("secret.txt")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("SECRET");
        secret.close();
        const QByteArray svg = "<?xml version=\"1.0\"?><!DOCTYPE svg [<!ENTITY x SYSTEM \"file://"
            + secret.fileName().toUtf8()
            + "\">]><svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><text "
              "id=\"t\">&x;</text></svg>";
        const auto document = parseText(svg);
        if (document) {
            const ECSVGNode* t = findNode(document->root.get(), QStringLiteral("t"));
            QVERIFY(!t || !t->text.contains(QStringLiteral("SECRET")));
        }
    }

    void unclosedPaintReferencesFallBackToNothing_data()
    {
        QTest::addColumn<QByteArray>("fill");
        QTest::addColumn<bool>("painted");
        QTest::newRow("unclosed reference") << QByteArray("url(#missing") << false;
        QTest::newRow("unclosed to itself") << QByteArray("url(#r") << false;
        QTest::newRow("closed with fallback") << QByteArray("url(#missing) red") << true;
    }
    void unclosedPaintReferencesFallBackToNothing()
    {
        QFETCH(QByteArray, fill);
        QFETCH(bool, painted);
        const QByteArray svg
            = "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect id='r' width='5' height='5' fill='"
            + fill + "'/></svg>";
        const auto document = parseText(svg);
        QVERIFY(document);
        const ECSVGNode* rect = findNode(document->root.get(), QStringLiteral("r"));
        QVERIFY(rect);
        QCOMPARE(rect->fill.kind == ECSVGPaint::Color, painted);
    }

    void corpusFilesAnswer_data()
    {
        QTest::addColumn<QString>("path");
        if (!QDir(corpus).exists())
            QTest::newRow("no corpus") << QString();
        for (const QString& folder :
             { QStringLiteral("crash"), QStringLiteral("render-crash"), QStringLiteral("errors") }) {
            const QDir dir(corpus + u'/' + folder);
            for (const QString& name : dir.entryList(QDir::Files))
                QTest::newRow(qPrintable(folder + u'/' + name)) << dir.filePath(name);
        }
    }
    void corpusFilesAnswer()
    {
        QFETCH(QString, path);
        if (path.isEmpty())
            QSKIP("the shared SVG corpus is not beside this checkout");
        QString error;
        const auto document = parseFile(path, &error);
        // Either a drawing or a reason; never a crash, a hang or a silent failure.
        QVERIFY(document || !error.isEmpty());
        if (document)
            QVERIFY(document->root);
    }

    void rendersLikeRsvg_data()
    {
        QTest::addColumn<QString>("name");
        // order.svg uses CSS transforms, which rsvg-convert 2.54 does not read.
        for (const QString& name : QDir(fixtures).entryList({ QStringLiteral("*.svg") }))
            if (name != QLatin1String("order.svg"))
                QTest::newRow(qPrintable(name)) << name;
    }
    void rendersLikeRsvg()
    {
        QFETCH(QString, name);
        const QString path = fixtures + u'/' + name;
        QString error;
        const auto document = parseFile(path, &error);
        QVERIFY2(document, qPrintable(error));
        const QSize size = document->size.toSize();
        const QImage reference = renderWithRsvg(path, size);
        if (reference.isNull())
            QSKIP("rsvg-convert is not available");
        const QImage ours = paintSVGDocument(*document, size);
        const double difference = meanDifference(ours, reference);
        if (difference >= 2.0) {
            ours.save(QDir::temp().filePath(QStringLiteral("svgparser-") + name + QStringLiteral(".png")));
            reference.save(QDir::temp().filePath(QStringLiteral("svgparser-") + name + QStringLiteral("-rsvg.png")));
        }
        QVERIFY2(difference < 2.0, qPrintable(QString::number(difference)));
    }

    // A subset of the W3C suite lives in the repository, so a clean clone always runs it; the
    // whole suite runs where the shared corpus lies beside the checkout.
    void w3cSuiteRendersNearItsReferences_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<int>("baseline");
        QTest::addColumn<bool>("optional");
        QTest::newRow("vendored subset") << fixtures + QStringLiteral("/w3c") << w3cVendoredBaseline << false;
        QTest::newRow("shared corpus") << corpus + QStringLiteral("/svg1.1") << w3cBaseline << true;
    }
    void w3cSuiteRendersNearItsReferences()
    {
        QFETCH(QString, folder);
        QFETCH(int, baseline);
        QFETCH(bool, optional);
        // Tests about text depend on fonts and are left out; the count must not fall.
        const QDir dir(folder);
        if (!dir.exists() && optional)
            QSKIP("the shared SVG corpus is not beside this checkout");
        int total = 0, close = 0;
        QStringList failing;
        for (const QString& name : dir.entryList({ QStringLiteral("*.svg") })) {
            if (name.startsWith(QLatin1String("text-")) || name.startsWith(QLatin1String("fonts-")))
                continue;
            const QImage reference(dir.filePath(name.chopped(4) + QStringLiteral("-ref.png")));
            if (reference.isNull())
                continue;
            ++total;
            const auto document = parseFile(dir.filePath(name));
            if (!document) {
                failing.append(name);
                continue;
            }
            const QImage ours = paintSVGDocument(*document, reference.size());
            if (meanDifference(ours, reference) < w3cTolerance)
                ++close;
            else
                failing.append(name);
        }
        qInfo("%d of %d W3C tests render within tolerance of their reference", close, total);
        QVERIFY(total >= baseline);
        QVERIFY2(close >= baseline, qPrintable(failing.join(u' ')));
    }
};

QTEST_MAIN(TestSVGParser)
#include "tst_svgparser.moc"
