// SPDX-License-Identifier: GPL-3.0-or-later
// A long text is drawn and measured a few letters at a time, never as one outline: the
// pixels and bounds must be those of its whole outline, and what cannot be drawn in pieces
// (translucent colours) still draws as before.
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"

#include <QPainter>
#include <QtTest>

namespace {

// Opaque white canvas shared by the drawing helpers here. Because they all use the same 600x400
// size and background, the images can be compared pixel by pixel, and anything that is not pure
// white counts as ink.
QImage blank()
{
    QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

// The text as drawStyled draws it from its whole outline: fills, then strokes.
QImage drawnWhole(const ECTextObject* text)
{
    // This is the reference picture. It draws the complete outline in one go using plain QPainter
    // calls, so it does not depend on how the renderer splits the text.
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The outline is used here in the object's own coordinates, so the object's transform has to
    // be on the painter before any path is drawn.
    painter.setTransform(text->transform());
    // Painter opacity applies to each path separately, so in the faded row the fill shows through
    // the stroke where they overlap. The renderer has to reproduce that.
    painter.setOpacity(text->opacity());
    const QPainterPath outline = text->outlinePath();
    bool anyFill = false;
    for (const ECBaseFilter* filter : text->filters()) {
        if (const auto* fill = qobject_cast<const ECFillWithColorFilter*>(filter)) {
            painter.fillPath(outline, fill->color());
            anyFill = true;
        }
    }
    // Without a colour fill filter the letters take the object's plain colour. The "plain" and
    // other unfilled cases would otherwise leave a blank reference.
    if (!anyFill)
        painter.fillPath(outline, text->plainFillColor());
    // A second pass over the same filters puts the strokes above the fills, whatever order the
    // filters were added in.
    for (const ECBaseFilter* filter : text->filters()) {
        if (const auto* stroke = qobject_cast<const ECStrokeFilter*>(filter))
            painter.strokePath(outline, stroke->pen());
    }
    return image;
}

QImage drawnByRenderer(const ECTextObject* text)
{
    // No transform or opacity is set on this painter, so the renderer must take both from the
    // object to match drawnWhole.
    QImage image = blank();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ECObjectRenderer::drawObject(&painter, text, ECObjectRenderer::Options());
    return image;
}

// Pixels that differ by more than a rounding of antialiased edges where two pieces meet.
int differingPixels(const QImage& a, const QImage& b)
{
    // Reads b with the size of a, so both images must have the same dimensions, which blank()
    // guarantees. Alpha is left out because both start on an opaque background. A pixel counts
    // once its worst channel is off by more than 24 of 255.
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int d = std::max({ std::abs(qRed(p[x]) - qRed(q[x])), std::abs(qGreen(p[x]) - qGreen(q[x])),
                                     std::abs(qBlue(p[x]) - qBlue(q[x])) });
            if (d > 24)
                ++count;
        }
    }
    return count;
}

// Counts faint antialiased edge pixels as well as solid ones. The result serves as the scale for
// the allowed difference, so the tolerance grows with the amount of text drawn.
int inkPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += p[x] != qRgb(255, 255, 255);
    }
    return count;
}

} // namespace

// The two tests cover different sides of the same promise: one compares pixels, bounds and the
// compositor's result, the other compares the path data itself, where a lost or reordered letter
// shows directly.
class TestTextPieces : public QObject {
    Q_OBJECT

private slots:
    void piecesDrawTheWholeOutline_data()
    {
        QTest::addColumn<QColor>("fill");
        QTest::addColumn<double>("strokeWidth");
        QTest::addColumn<QColor>("strokeColor");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<bool>("turnedLetter");
        // An invalid QColor means that no fill filter is added, and a stroke width of 0 means no
        // stroke, so this row exercises the plain fill colour.
        QTest::newRow("plain") << QColor() << 0.0 << QColor() << 1.0 << false;
        QTest::newRow("fill and stroke") << QColor(20, 90, 200) << 1.5 << QColor(Qt::black) << 1.0 << false;
        QTest::newRow("turned letter") << QColor(200, 30, 30) << 0.0 << QColor() << 1.0 << true;
        // Translucent letters painted twice where pieces meet would darken: drawn whole.
        QTest::newRow("translucent fill") << QColor(20, 90, 200, 120) << 0.0 << QColor() << 1.0 << false;
        // Both colours are opaque here; the translucency comes from the object's opacity alone,
        // which must be recognised just as well as a translucent fill.
        QTest::newRow("faded object") << QColor(20, 90, 200) << 1.0 << QColor(Qt::black) << 0.5 << false;
    }

    void piecesDrawTheWholeOutline()
    {
        QFETCH(QColor, fill);
        QFETCH(double, strokeWidth);
        QFETCH(QColor, strokeColor);
        QFETCH(double, opacity);
        QFETCH(bool, turnedLetter);
        ECObjectsContainer container;
        container.setSize(QSizeF(600, 400));
        auto* text = new ECTextObject(&container);
        container.addObject(text);
        // Lines long enough that the letters come in many pieces.
        QString words;
        for (int line = 0; line < 60; ++line)
            words += QStringLiteral("Line %1 of a long text, drawn a few letters at a time.\n").arg(line);
        text->textContainer()->setText(words);
        text->textContainer()->setFontSize(24);
        if (turnedLetter) {
            // Index 3 is the "e" of the first "Line". Turned and doubled in size, it no longer
            // fits its usual place, so a piece cannot rely on evenly laid out letters.
            ECTextContainer::LetterTransform turn;
            turn.rotation = 40;
            turn.scale = 2;
            text->textContainer()->setLetterTransformAtIndex(3, turn);
        }
        text->setFrame(QRectF(20, 10, 560, 380));
        text->setOpacity(opacity);
        if (fill.isValid()) {
            auto* filter = new ECFillWithColorFilter();
            filter->setColor(fill);
            text->addFilter(filter);
        }
        if (strokeWidth > 0) {
            auto* stroke = new ECStrokeFilter();
            stroke->setColor(strokeColor);
            stroke->setWidth(strokeWidth);
            text->addFilter(stroke);
        }
        // Guards the premise of the test: with too few elements the text could come as a single
        // piece, and the comparison would prove nothing about joining them.
        QVERIFY(text->textContainer()->outlineElementCount(0) > 3 * 16384);

        const QImage whole = drawnWhole(text);
        const QImage pieces = drawnByRenderer(text);
        // Two blank images would also be equal, so the reference must hold a real amount of ink
        // first. The limit below is then a 500th of it: 50000 ink pixels allow 100 differing ones.
        QVERIFY(inkPixels(whole) > 10000);
        QVERIFY2(differingPixels(whole, pieces) <= inkPixels(whole) / 500,
                 qPrintable(QString::number(differingPixels(whole, pieces))));
        // Measured without the outline, to the outline's bounds.
        const QRectF bounds = text->outlinePath().boundingRect();
        const QRectF measured = text->outlineBoundingRect();
        QVERIFY(std::abs(measured.left() - bounds.left()) < 1e-6 && std::abs(measured.top() - bounds.top()) < 1e-6);
        QVERIFY(std::abs(measured.right() - bounds.right()) < 1e-6
                && std::abs(measured.bottom() - bounds.bottom()) < 1e-6);

        // The compositor keeps no whole outline of it, and draws the same.
        ECCompositor compositor(&container);
        // The representations are brought up to date first, so that the missing outline checked
        // next is a decision of the compositor and not just work it has yet to do. This holds for
        // the translucent rows too.
        compositor.updateObjectRepresentations();
        QVERIFY(!compositor.currentOutlineOfObject(text));
        QImage composed = blank();
        {
            // The inner scope ends the painter before the image is read. The empty object list
            // still draws the text, so it does not mean "nothing".
            QPainter painter(&composed);
            painter.setRenderHint(QPainter::Antialiasing);
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), false, QColor(), &painter, false,
                                                                     1.0);
        }
        QVERIFY(differingPixels(whole, composed) <= inkPixels(whole) / 500);
        QCOMPARE(compositor.drawingBoundsOfObject(text), ECObjectRenderer::drawingBounds(text, {}));
        compositor.teardown();
    }

    // Every letter of the text is in exactly one piece, in order, whatever the piece size.
    void piecesHoldEveryLetterOnce()
    {
        // 18 characters repeated 400 times give 7200 letters and spaces, enough for more than one
        // piece, which is checked below.
        ECTextContainer letters;
        letters.setText(QStringLiteral("Pieces of a text. ").repeated(400));
        const QPainterPath whole = letters.outlinePath();
        QPainterPath joined;
        int pieces = 0;
        letters.forEachOutlinePiece(0, QTransform(), [&](const QPainterPath& piece) {
            ++pieces;
            // Curve elements are replayed as lines too. The joined path therefore has another
            // shape, but its element count and coordinates can still be compared with the whole
            // outline.
            for (int i = 0; i < piece.elementCount(); ++i) {
                const QPainterPath::Element e = piece.elementAt(i);
                if (e.isMoveTo())
                    joined.moveTo(e.x, e.y);
                else
                    joined.lineTo(e.x, e.y);
            }
        });
        QVERIFY(pieces > 1);
        QCOMPARE(joined.elementCount(), whole.elementCount());
        // The counts are compared first, so each index is valid in both paths. A missing or
        // doubled letter shifts what follows it, so looking at one element in 97 is enough to
        // notice.
        for (int i = 0; i < whole.elementCount(); i += 97) {
            QVERIFY(std::abs(joined.elementAt(i).x - whole.elementAt(i).x) < 1e-9);
            QVERIFY(std::abs(joined.elementAt(i).y - whole.elementAt(i).y) < 1e-9);
        }
        // The other test relies on this count to know that its text is long, so it must agree with
        // the real outline.
        QCOMPARE(letters.outlineElementCount(0), qsizetype(whole.elementCount()));
    }
};

QTEST_MAIN(TestTextPieces)
#include "tst_textpieces.moc"
