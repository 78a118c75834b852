// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/effects/ECColorOverlayFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>
#include <QtTest>

#include <memory>

namespace {

struct DocumentDeleter {
    void operator()(ECDocument* document) const
    {
        document->teardown();
        delete document;
    }
};
using DocumentPtr = std::unique_ptr<ECDocument, DocumentDeleter>;

const QColor navy(20, 30, 110);
const QColor orange(240, 140, 20);

ECFillWithColorFilter* fill(ECBaseObject* object, const QColor& color)
{
    auto* filter = new ECFillWithColorFilter();
    filter->setColor(color);
    object->addFilter(filter);
    return filter;
}

// A badge: a navy disc, a gradient band across it and white text on top, grouped, with an
// instance of it beside it on the same artboard and one on a second artboard.
struct Badge {
    DocumentPtr document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* artboard = document->primaryObjectsContainer();
    ECObjectsContainer* second = nullptr;
    ECGroupObject* group = new ECGroupObject();
    ECFillWithColorFilter* discFill = nullptr;
    ECInstanceObject* instance = nullptr;
    ECInstanceObject* elsewhere = nullptr;
    static constexpr QRectF source { 20, 20, 120, 120 };
    static constexpr QRectF beside { 180, 20, 120, 120 };

    Badge()
    {
        artboard->setSize(QSizeF(320, 160));
        second = document->addNewObjectsContainer();
        second->setSize(QSizeF(320, 160));
        ECBaseObject* disc = ECBaseObject::createObjectOfKind(QStringLiteral("ECEllipseObject"));
        disc->setFrame(source);
        discFill = fill(disc, navy);
        group->addSubObject(disc);
        ECBaseObject* band = ECBaseObject::createObjectOfKind(QStringLiteral("ECRectObject"));
        band->setFrame(QRectF(30, 90, 100, 30));
        band->addFilter(new ECFillWithGradientFilter());
        group->addSubObject(band);
        auto* text = new ECTextObject();
        text->textContainer()->setFontFamily(QStringLiteral("DejaVu Sans"));
        text->textContainer()->setText(QStringLiteral("Ab"));
        text->setFrame(QRectF(45, 35, 70, 45));
        fill(text, Qt::white);
        group->addSubObject(text);
        group->updateFrameFromSubObjects();
        artboard->addObject(group);
        instance = new ECInstanceObject(artboard);
        artboard->addObject(instance);
        instance->setFrame(beside);
        elsewhere = new ECInstanceObject(second);
        second->addObject(elsewhere);
        elsewhere->setFrame(source);
        if (!instance->setRootObjectOfInstance(group) || !elsewhere->setRootObjectOfInstance(group))
            qFatal("instances refused their root");
        ECUndo::closeImplicitGroup(document->undoManager());
    }
};

QImage picture(ECCompositor& compositor, const QRectF& area)
{
    return compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects({}, area, true, QColor(), 2.0)
        .createCGImageRef()
        .convertToFormat(QImage::Format_ARGB32);
}

// How many pixels differ by more than a rounding step, in colour or coverage.
int differingPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    int differ = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            differ += std::abs(qRed(p) - qRed(q)) > 8 || std::abs(qGreen(p) - qGreen(q)) > 8
                || std::abs(qBlue(p) - qBlue(q)) > 8 || std::abs(qAlpha(p) - qAlpha(q)) > 8;
        }
    }
    return differ;
}

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 6;
}

// A pixel of the disc above the text, in a picture of a badge's frame at scale 2.
const QPoint inDisc(120, 10);

} // namespace

class TestInstances : public QObject {
    Q_OBJECT

private slots:
    // The instance shows the group as the group is drawn: each member in its own colours,
    // its gradient and its text, and follows an edit of a member and its undo at once, on
    // its own artboard and on another, through compositors that keep their caches.
    void instanceDrawsWhatItsSourceDraws()
    {
        Badge f;
        ECCompositor first(f.artboard), second(f.second);
        const auto compare = [&](const char* when) {
            const QImage source = picture(first, Badge::source);
            const QImage beside = picture(first, Badge::beside);
            const QImage elsewhere = picture(second, Badge::source);
            QVERIFY2(differingPixels(source, beside) < source.width() * source.height() / 200, when);
            QVERIFY2(differingPixels(source, elsewhere) < source.width() * source.height() / 200, when);
        };
        const QImage before = picture(first, Badge::source);
        // Several colours, not one silhouette: a navy disc with white letters on it.
        QCOMPARE(before.pixelColor(inDisc).rgb(), navy.rgb());
        int white = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                white += before.pixelColor(x, y).alpha() == 255 && before.pixelColor(x, y).lightness() > 240;
        QVERIFY(white > 20);
        compare("at first");

        const quint64 beside = f.instance->contentIsDirtyMagicNumber();
        const quint64 elsewhere = f.elsewhere->contentIsDirtyMagicNumber();
        f.discFill->setColor(orange);
        ECUndo::closeImplicitGroup(f.document->undoManager());
        QVERIFY(f.instance->contentIsDirtyMagicNumber() != beside);
        QVERIFY(f.elsewhere->contentIsDirtyMagicNumber() != elsewhere);
        // The same area again: the compositor's last picture must not be served.
        QCOMPARE(picture(first, Badge::beside).pixelColor(inDisc).rgb(), orange.rgb());
        compare("after editing a member");

        QVERIFY(ECUndo::undo(f.document->undoManager()));
        QCOMPARE(f.discFill->color(), navy);
        QCOMPARE(picture(first, Badge::beside).pixelColor(inDisc).rgb(), navy.rgb());
        QCOMPARE(differingPixels(picture(first, Badge::source), before), 0);
        compare("after undo");
    }

    // At the instance's own place, size, rotation and mirroring.
    void instanceTakesItsOwnFrame()
    {
        Badge f;
        ECCompositor compositor(f.artboard);
        const QImage source = picture(compositor, Badge::source);
        f.instance->setMirroredHorizontally(true);
        QVERIFY(differingPixels(picture(compositor, Badge::beside), source.mirrored(true, false))
                < source.width() * source.height() / 200);
        f.instance->setMirroredHorizontally(false);
        f.instance->setFrame(QRectF(180, 20, 60, 60));
        const QImage half = picture(compositor, QRectF(180, 20, 60, 60));
        const QImage scaled = source.scaled(half.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                  .convertToFormat(half.format());
        QVERIFY(differingPixels(half, scaled) < half.width() * half.height() / 10);
    }

    // Styles given to the instance apply to the picture as a whole, never to the source.
    void instanceStylesApplyToThePictureAsAWhole()
    {
        Badge f;
        ECCompositor compositor(f.artboard);
        const QImage source = picture(compositor, Badge::source);
        auto* overlay = new ECColorOverlayFilter();
        overlay->setColor(orange);
        overlay->setOpacity(1.0);
        f.instance->addFilter(overlay);
        const QImage tinted = picture(compositor, Badge::beside);
        int inked = 0, other = 0;
        for (int y = 0; y < source.height(); ++y) {
            for (int x = 0; x < source.width(); ++x) {
                if (source.pixelColor(x, y).alpha() < 255)
                    continue;
                ++inked;
                other += !near(tinted.pixelColor(x, y), orange) || tinted.pixelColor(x, y).alpha() < 250;
            }
        }
        QVERIFY(inked > 1000);
        QVERIFY2(other < inked / 100, qPrintable(QStringLiteral("%1 of %2").arg(other).arg(inked)));
        QCOMPARE(differingPixels(picture(compositor, Badge::source), source), 0);

        // A shadow falls from the whole picture, below the disc.
        f.instance->removeFilter(overlay);
        auto* shadow = new ECDropShadowFilter();
        shadow->setColor(Qt::black);
        shadow->setOpacity(1.0);
        shadow->setRadius(0);
        shadow->setAngle(90);
        shadow->setDistance(10);
        f.instance->addFilter(shadow);
        const QImage shaded = picture(compositor, Badge::beside.adjusted(0, 0, 0, 20));
        QVERIFY(shaded.pixelColor(120, 250).alpha() > 200);
        QCOMPARE(shaded.pixelColor(inDisc).rgb(), navy.rgb());
    }

    // Vector outputs draw the instance through the same drawing: the members' own colours
    // reach the file.
    void vectorOutputDrawsThePicture()
    {
        Badge f;
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setSize(QSize(320, 160));
            QPainter painter(&generator);
            ECCompositor compositor(f.artboard);
            compositor.drawObjectRepresentationsOnlyIncludingObjects({ f.instance }, QRectF(), true, QColor(), &painter,
                                                                     true, 1.0);
        }
        const QString svg = QString::fromUtf8(buffer.data()).toLower();
        QVERIFY(svg.contains(navy.name()));
        QVERIFY(svg.contains(QStringLiteral("#ffffff")));
    }

    // A hidden source still shows in its instances.
    void hiddenSourceStillShows()
    {
        Badge f;
        ECCompositor compositor(f.artboard);
        const QImage shown = picture(compositor, Badge::beside);
        f.group->setEnabled(false);
        QCOMPARE(differingPixels(picture(compositor, Badge::beside), shown), 0);
        QVERIFY(!ECObjectRenderer::drawingBounds(f.instance, {}).isEmpty());
    }
};

QTEST_MAIN(TestInstances)
#include "tst_instances.moc"
