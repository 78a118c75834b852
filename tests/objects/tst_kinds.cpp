// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECPDFObject.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/model/objects/ECPathObject.h"
#include "core/model/objects/ECTextBoxObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/support/ECUndo.h"
#include "helper_objects.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QtTest>

namespace {

// Tests the object kinds, first all of them through one table and then single kinds in cases of
// their own. The class names listed here feed kindTable, where makeKind builds an object with
// content for a name, and the icon, property keys, deep copy and archived copy of that object are
// checked. render turns an object into pixels, so that two objects can be compared by what they
// draw. The other slots cover image masks, PDF pages, the clipart library, instances, backgrounds
// and embedded documents. Where undo steps are counted, the implicit undo group has to be closed
// between edits.
const QStringList kKinds {
    QStringLiteral("ECPathObject"),     QStringLiteral("ECTextObject"),       QStringLiteral("ECTextBoxObject"),
    QStringLiteral("ECImageObject"),    QStringLiteral("ECPDFObject"),        QStringLiteral("ECPathClipartObject"),
    QStringLiteral("ECInstanceObject"), QStringLiteral("ECBackgroundObject"), QStringLiteral("ECEmbeddedDocumentObject")
};

// A one-page PDF of vector drawing only: a filled red square and a blue ring.
QByteArray vectorPdfFixture()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The PDF is complete only once painting has ended, so this scope closes before the bytes
        // are returned. The painter is declared after the writer and is therefore destroyed first,
        // while its device still exists.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
        writer.setPageMargins(QMarginsF());
        // At 72 dots per inch one unit is one point, so the square covers 10..90 and the ring is
        // centred on (150, 50). Its radius of 35 and pen of 10 put the ink between 30 and 40 from
        // that centre. pdfPageStaysVector samples these places.
        writer.setResolution(72);
        QPainter painter(&writer);
        painter.fillRect(QRectF(10, 10, 80, 80), QColor(220, 0, 0));
        painter.setPen(QPen(QColor(0, 0, 220), 10));
        painter.drawEllipse(QRectF(115, 15, 70, 70));
    }
    return data;
}

// Red rises with x and green with y, so a shifted, cropped or mirrored picture gives other pixels.
// At w = 40, x = 20 gives red 20 * 255 / 40 = 127 in whole numbers.
QImage photo(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return image;
}

// Stretches the object's scale() over the whole image, so a 400 by 200 object in 100 by 50 pixels
// is drawn at a quarter of its size. Neither side of scale() may be zero, because both are
// divisors. The image starts transparent, so a pixel with alpha 0 is one that was not drawn on.
QImage render(const ECBaseObject& object, const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.scale(size.width() / object.scale().width(), size.height() / object.scale().height());
    object.drawPlain(&painter);
    return image;
}

// A configured object of each kind in the document's primary artboard.
ECBaseObject* makeKind(const QString& kind, ECObjectsContainer* container)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(kind, container);
    // The first cast that matches wins, so a class has to be tested before any class it derives
    // from. A kind that matches no branch is returned just as it was created, and a null object
    // falls through them all, since qobject_cast of null gives null.
    if (auto* path = qobject_cast<ECPathClipartObject*>(object)) {
        QPainterPath p;
        p.addEllipse(0, 0, 80, 40);
        path->setPathRef(p);
        path->setTempFilePath(QStringLiteral("Test/ellipse"));
    } else if (auto* path = qobject_cast<ECPathObject*>(object)) {
        QPainterPath p;
        p.moveTo(0, 0);
        p.cubicTo(50, -30, 90, 40, 100, 100);
        p.lineTo(0, 100);
        p.closeSubpath();
        path->setPathFromPainterPath(p.translated(40, 40));
    } else if (auto* text = qobject_cast<ECTextObject*>(object)) {
        text->textContainer()->setText(QStringLiteral("Round trip"));
        text->textContainer()->setFontSize(37);
        text->textContainer()->setAlignment(ECTextContainer::AlignRight);
    } else if (auto* image = qobject_cast<ECImageObject*>(object)) {
        image->setImageRefFromPlatformImage(photo(40, 30));
        QImage mask(40, 30, QImage::Format_Grayscale8);
        mask.fill(255);
        // Blackens x = 0..19 of 40, the half that the mask hides. The rest stays at 255 and
        // remains visible, so a mask lost in a copy or an archive changes the rendered pixels.
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 20; ++x)
                mask.setPixel(x, y, qRgb(0, 0, 0));
        image->setMaskImageRef(mask);
    } else if (auto* pdf = qobject_cast<ECPDFObject*>(object)) {
        pdf->setPdfData(vectorPdfFixture());
        pdf->setScale(QSizeF(200, 100));
    } else if (auto* instance = qobject_cast<ECInstanceObject*>(object)) {
        // The root goes into the same container as the instance, so that one archive holds both
        // and the link can be found again after loading. The instance itself is left for the
        // caller to add.
        auto* star = new ECStarObject(container);
        star->setFrame(QRectF(300, 300, 50, 50));
        container->addObject(star);
        instance->setRootObjectOfInstance(star);
    } else if (auto* embedded = qobject_cast<ECEmbeddedDocumentObject*>(object)) {
        ECDocument* inner = ECDocument::configuredDocumentWithEmptyObjectsContainer();
        auto* rect = new ECRectObject(inner->primaryObjectsContainer());
        // embeddedDocumentEditsReachTheEmbeddingDocument counts on this rectangle: 100..400 of a
        // 500-point artboard lands on 20..80 in a 100-point frame.
        rect->setFrame(QRectF(100, 100, 300, 300));
        inner->primaryObjectsContainer()->addObject(rect);
        embedded->setEmbeddedDocument(inner);
    }
    return object;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data supplies
// the rows for the slot named without that ending, which then runs once per row and reads its
// values with QFETCH.
class TestObjectKinds : public QObject {
    Q_OBJECT
private slots:
    void kindTable_data()
    {
        QTest::addColumn<QString>("kind");
        for (const QString& kind : kKinds)
            QTest::newRow(qPrintable(kind)) << kind;
    }
    void kindTable()
    {
        QFETCH(QString, kind);
        QVERIFY(ECObjectKindRegistry::instance().contains(kind));
        QVERIFY(!ECBaseObject::kindDisplayName(kind).isEmpty());
        // Declared before the copy and the loaded document below, so it is destroyed after them.
        // The copy of an instance still draws a root that lives in this document.
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        ECBaseObject* object = makeKind(kind, container);
        QVERIFY(object);
        // makeKind does not add the object, so this has to happen before the round trip below,
        // which looks the object up in the loaded container.
        container->addObject(object);
        QCOMPARE(object->className(), kind);
        const QPainterPath outline = object->outlinePath();
        QVERIFY(!outline.isEmpty());
        QVERIFY(object->hasAnyContentToPreview());

        // Icons are drawn, with shading, not a flat blot.
        for (const QSize& size : { QSize(32, 32), QSize(64, 40) }) {
            const QImage icon = object->createIconImage(size);
            // The second size is not square, so an icon forced into a square would fail here.
            QCOMPARE(icon.size(), size);
            QVERIFY2(distinctOpaqueColours(icon) > 1, qPrintable(kind));
        }
        // An object with no content and no container must still give a shaded icon, as it has
        // nothing of its own to show. No container owns it, so the unique_ptr deletes it.
        std::unique_ptr<ECBaseObject> fresh(ECBaseObject::createObjectOfKind(kind));
        QVERIFY(distinctOpaqueColours(fresh->createIconImage(QSize(32, 32))) > 1);

        // Every described key resolves on the object.
        QSet<QString> identifiers;
        for (const QVariant& entry : object->propertyEditDictionaries()) {
            const QVariantMap d = entry.toMap();
            const QString identifier = d.value("Identifier").toString();
            // An entry without an Identifier reads as an empty string, so two such entries fail
            // here as duplicates.
            QVERIFY2(!identifiers.contains(identifier), qPrintable(identifier));
            identifiers.insert(identifier);
            const QString key = d.value("ValueTargetKey").toString();
            if (!key.isEmpty())
                QVERIFY2(valueForKeyPath(object, key).isValid(), qPrintable(key));
        }

        // A deep copy draws the same and is independent.
        std::unique_ptr<ECBaseObject> copy(object->copy());
        QVERIFY(copy);
        QCOMPARE(copy->className(), kind);
        // Equal bounds alone would miss a lost mask, colour or alignment, so the rendered pixels
        // are compared as well.
        QCOMPARE(copy->outlinePath().boundingRect(), outline.boundingRect());
        const QSize pixels(120, 90);
        QCOMPARE(render(*copy, pixels), render(*object, pixels));

        // The archive brings it back the same.
        DocumentPtr loaded = roundTrip(document.get());
        QVERIFY(loaded);
        // Looks the object up by identifier and not by position, because for an instance makeKind
        // has already put the star into the container ahead of it.
        ECBaseObject* back = loaded->primaryObjectsContainer()->objectWithUniqueIdentifier(object->uniqueIdentifier());
        QVERIFY(back);
        QCOMPARE(back->className(), kind);
        QCOMPARE(back->frame(), object->frame());
        QCOMPARE(back->outlinePath().boundingRect(), outline.boundingRect());
        QCOMPARE(render(*back, pixels), render(*object, pixels));
    }

    void imageMaskHidesAndEnhancedImageIsDrawn()
    {
        ECImageObject object;
        object.setImageRefFromPlatformImage(photo(1000, 500));
        // Two pixels go to one unit here: 1000 by 500 pixels give a scale of 500 by 250.
        QCOMPARE(object.scale(), QSizeF(500, 250));
        QImage mask(1000, 500, QImage::Format_Grayscale8);
        mask.fill(255);
        for (int y = 0; y < 500; ++y)
            for (int x = 500; x < 1000; ++x)
                mask.setPixel(x, y, 0);
        // A mask of another size or format is stored as 8-bit grey of the image's size.
        object.setMaskImageRef(mask.scaled(100, 50).convertToFormat(QImage::Format_RGB32));
        QCOMPARE(object.maskImageRef().format(), QImage::Format_Grayscale8);
        QCOMPARE(object.maskImageRef().size(), QSize(1000, 500));
        QImage masked = object.createImageRefWithAppliedMask();
        // The mask went through a 100 by 50 copy, which can blur its border at x = 500. The
        // samples at 100 and 900 lie 400 pixels from that border, so the blur does not reach them.
        QCOMPARE(qAlpha(masked.pixel(100, 100)), 255);
        QCOMPARE(qAlpha(masked.pixel(900, 100)), 0);

        // An enhanced image twice the size is drawn instead, with the mask scaled to it.
        QImage enhanced(2000, 1000, QImage::Format_RGB32);
        enhanced.fill(QColor(0, 200, 0));
        object.setEnhancedImageRef(enhanced);
        masked = object.createImageRefWithAppliedMask();
        QCOMPARE(masked.size(), QSize(2000, 1000));
        QCOMPARE(masked.pixel(200, 200), qRgb(0, 200, 0));
        // x = 1800 of 2000 is the same place as x = 900 of 1000, which the mask hides. A mask left
        // at its old size would not line up with the enhanced picture.
        QCOMPARE(qAlpha(masked.pixel(1800, 200)), 0);
        const QImage drawn = render(object, QSize(100, 50));
        // In a drawing 100 pixels wide, x = 10 stands for 200 of the enhanced 2000 and x = 90 for
        // 1800, the same two places as above.
        QCOMPARE(drawn.pixel(10, 25), qRgb(0, 200, 0));
        QCOMPARE(qAlpha(drawn.pixel(90, 25)), 0);
        // Null images take away the enhanced picture and the mask. Without the mask, x = 900 has
        // to be opaque again.
        object.setEnhancedImageRef({});
        object.setMaskImageRef({});
        QCOMPARE(qAlpha(object.createImageRefWithAppliedMask().pixel(900, 100)), 255);
    }

    // A picture far larger than where it is drawn is drawn from a smaller copy with its mask:
    // the full-size copy (four bytes a pixel, of gigabytes for a large photo) is not made.
    void largePictureIsDrawnFromAScaledCopy_data()
    {
        QTest::addColumn<QSize>("output");
        QTest::addColumn<bool>("scaled");
        // The picture is 2000 by 1000. At 500 across it is four times too wide and a smaller copy
        // is expected; at 1000 it is only twice as wide and the result keeps the full size.
        QTest::newRow("thumbnail") << QSize(40, 20) << true;
        QTest::newRow("a quarter") << QSize(500, 250) << true;
        QTest::newRow("half") << QSize(1000, 500) << false;
        QTest::newRow("full size") << QSize(2000, 1000) << false;
    }
    void largePictureIsDrawnFromAScaledCopy()
    {
        QFETCH(QSize, output);
        QFETCH(bool, scaled);
        ECImageObject object;
        QImage picture(2000, 1000, QImage::Format_RGB32);
        picture.fill(QColor(0, 0, 200));
        object.setImageRefFromPlatformImage(picture);
        QImage mask(2000, 1000, QImage::Format_Grayscale8);
        mask.fill(255);
        // Grayscale8 takes one byte a pixel, so an offset of 1000 bytes starts at pixel 1000 and
        // the call blackens the right half of the row.
        for (int y = 0; y < 1000; ++y)
            memset(mask.scanLine(y) + 1000, 0, 1000);
        object.setMaskImageRef(mask);
        const QImage copy = object.imageWithAppliedMaskForOutput(output);
        QCOMPARE(copy.size() != picture.size(), scaled);
        // The copy may not be smaller than the output in either direction, or drawing would have
        // to enlarge it and lose detail.
        QVERIFY(copy.width() >= output.width() && copy.height() >= output.height());
        // Sets the upper limit as well: for an output 40 wide the copy must stay under 160, so a
        // copy that is only a little smaller than the picture does not pass.
        if (scaled)
            QVERIFY(copy.width() < 4 * output.width());
        // The samples are fractions of the width, so they suit a copy of any size. The mask's
        // border lies at one half, and a quarter and three quarters are well clear of it.
        QCOMPARE(copy.pixel(copy.width() / 4, copy.height() / 2), qRgb(0, 0, 200));
        QCOMPARE(qAlpha(copy.pixel(copy.width() * 3 / 4, copy.height() / 2)), 0);
        // Drawn the same either way.
        const QImage drawn = render(object, output);
        QCOMPARE(drawn.pixel(output.width() / 4, output.height() / 2), qRgb(0, 0, 200));
        QCOMPARE(qAlpha(drawn.pixel(output.width() * 3 / 4, output.height() / 2)), 0);
    }

    void pdfPageStaysVector()
    {
        ECPDFObject object;
        object.setPdfData(vectorPdfFixture());
        QVERIFY2(object.isValid(), qPrintable(object.loadFailureReason()));
        QCOMPARE(object.pageSize(), QSizeF(200, 100));
        // Twice the page size in both directions, so a point on the page lies at double its
        // coordinates in the object.
        object.setScale(QSizeF(400, 200));
        // Drawn into a raster: the red square on the left, the ring on the right.
        // Drawn into a raster under a moving transform: the red square on the left, the ring on the right.
        QImage raster(500, 300, QImage::Format_ARGB32_Premultiplied);
        raster.fill(Qt::transparent);
        {
            QPainter painter(&raster);
            // With this shift the square, 10..90 on the page, covers 120..280 of the raster. Pixel
            // (200, 200) is its centre, and (50, 50) lies before the page begins. Drawing that
            // ignored the painter's transform would put ink in the wrong place.
            painter.translate(100, 100);
            object.drawPlain(&painter);
        }
        QCOMPARE(qAlpha(raster.pixel(50, 50)), 0);
        const QColor square = raster.pixelColor(200, 200);
        QVERIFY2(square.red() > 200 && square.blue() < 40, qPrintable(square.name()));
        // x = 236 in the object is 118 on the page, inside the ring's left stroke, which runs from
        // 110 to 120 at half height.
        QVERIFY(raster.pixelColor(100 + 236, 200).blue() > 200);

        // Drawn into a PDF: the output holds the drawing as paths, not as an image.
        QByteArray out;
        QBuffer buffer(&out);
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QSizeF(400, 200), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            writer.setResolution(72);
            QPainter painter(&writer);
            object.drawPlain(&painter);
        }
        // The bytes are searched only after the scope above has closed, when the file is complete.
        // A page drawn as a raster would leave an image object with this entry in it.
        QVERIFY(!out.contains("/Subtype /Image"));
        // …and the drawing is there: read back, the written page shows the square.
        ECPDFObject written;
        written.setPdfData(out);
        QVERIFY2(written.isValid(), qPrintable(written.loadFailureReason()));
        QCOMPARE(written.pageSize(), QSizeF(400, 200));
        written.setScale(QSizeF(400, 200));
        const QImage reread = render(written, QSize(400, 200));
        QVERIFY(reread.pixelColor(100, 100).red() > 200 && reread.pixelColor(100, 100).blue() < 40);
    }

    void unreadablePdfGivesAnEmptyObjectWithAReason_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("not a pdf") << QByteArray("hello, world");
        QTest::newRow("truncated") << vectorPdfFixture().left(60);
        QTest::newRow("header only") << QByteArray("%PDF-1.4\n%%EOF\n");
        QByteArray corrupt = vectorPdfFixture();
        // Starts at byte 20 to keep the header whole, so that the data still looks like a PDF at
        // the start and the damage is met further in.
        for (qsizetype i = 20; i < corrupt.size(); i += 7)
            corrupt[i] = char(corrupt[i] ^ 0x5a);
        QTest::newRow("corrupt") << corrupt;
    }
    void unreadablePdfGivesAnEmptyObjectWithAReason()
    {
        QFETCH(QByteArray, data);
        ECPDFObject object;
        object.setPdfData(data);
        QVERIFY(!object.isValid());
        QVERIFY(!object.loadFailureReason().isEmpty());
        QVERIFY(object.outlinePath().isEmpty());
        QCOMPARE(object.pdfData(), data); // kept, not lost
        // The picture is thrown away: the call only has to show that an object without a page can
        // be drawn without crashing.
        render(object, QSize(20, 20));
        QVERIFY(distinctOpaqueColours(object.createIconImage(QSize(32, 32))) > 1);
    }

    void clipartLibraryHasItsCategories()
    {
        const QVariantList categories = ECClipartManager::allAvailableClipartsAsECObjects();
        QVERIFY(categories.size() >= 8);
        // Both sets live outside the loop, so a path repeated in another category is found as well
        // as one repeated within its own.
        QSet<QString> keys;
        QSet<QString> identifiers;
        for (const QVariant& entry : categories) {
            const QVariantMap category = entry.toMap();
            keys.insert(category.value("nameKey").toString());
            QVERIFY(!category.value("name").toString().isEmpty());
            QVERIFY(!category.value("thumbnail").value<QImage>().isNull());
            const QVariantList presets = category.value("clipartPresets").toList();
            QVERIFY2(presets.size() >= 12, qPrintable(category.value("nameKey").toString()));
            for (const QVariant& preset : presets) {
                // A preset travels as a QObject pointer inside a QVariant. The cast gives null for
                // any other type, which the next check turns into a failure.
                auto* clipart = qobject_cast<ECPathClipartObject*>(preset.value<QObject*>());
                QVERIFY(clipart);
                QVERIFY(!identifiers.contains(clipart->tempFilePath()));
                identifiers.insert(clipart->tempFilePath());
                QVERIFY(clipart->startSize().width() > 10 && clipart->startSize().height() > 10);
                // Real drawings: a good part of the box is ink, but not all of it.
                clipart->setScale(clipart->startSize());
                // Taken after the scale is set to startSize, so that the outline and the box below
                // are in the same units and their areas can be compared.
                const QPainterPath path = clipart->outlinePath();
                const double box = clipart->startSize().width() * clipart->startSize().height();
                // Costs 40000 point tests for each clipart. For a 100 by 50 box the area has to
                // lie between 400 and 4850.
                const double area = pathArea(path);
                QVERIFY2(area > box * 0.08 && area < box * 0.97, qPrintable(clipart->tempFilePath()));
            }
        }
        // A set drops repeats, so the sizes agree only when no two categories share a nameKey.
        QCOMPARE(keys.size(), categories.size());
        // The same list each time: the panel keys its grid by these objects.
        QCOMPARE(ECClipartManager::allAvailableClipartsAsECObjects().size(), categories.size());
    }

    void randomClipartAndBrokenLibraries()
    {
        // A null key does not name a category, and a piece is still expected. The caller owns what
        // comes back, hence the delete; QVERIFY leaves the function on failure, so the pointer is
        // not null there.
        ECPathClipartObject* any = ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QString());
        QVERIFY(any);
        delete any;
        std::unique_ptr<ECPathClipartObject> nature(
            ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QStringLiteral("Nature")));
        QVERIFY(nature);
        QVERIFY(nature->tempFilePath().startsWith(QStringLiteral("Nature/")));
        QVERIFY(!nature->outlinePath().isEmpty());
        QVERIFY(!ECClipartManager::randomClipartECObjectInCategoryWithNameKey(QStringLiteral("NoSuchCategory")));

        // The first category has no pieces. In the second, the path of piece x ends in a Q with no
        // coordinates, while piece ok is well formed, and the category has no name entry. Both
        // categories must be kept.
        ECClipartManager withEmpty(R"({"categories":[{"nameKey":"Empty","name":"Empty","pieces":[]},
                                        {"nameKey":"Bad","pieces":[{"id":"x","path":"M0 0 L10 Q"},{"id":"ok","path":"M0 0L10 0L5 8Z"}]}]})");
        QCOMPARE(withEmpty.categories().size(), 2);
        QVERIFY(!withEmpty.randomClipartObject(QStringLiteral("Empty")));
        QCOMPARE(withEmpty.categories().at(1).pieces.size(), 1); // the malformed piece is skipped
        std::unique_ptr<ECPathClipartObject> ok(withEmpty.randomClipartObject(QStringLiteral("Bad")));
        QVERIFY(ok);
        // The path is made of the nameKey and the piece's id. Only one piece is left to draw from,
        // so the random choice has a known result.
        QCOMPARE(ok->tempFilePath(), QStringLiteral("Bad/ok"));

        // Text that is not JSON must leave a library that can still be used: its lists are empty,
        // a reason is given, and a random pick returns null.
        ECClipartManager broken(QByteArray("{not json"));
        QVERIFY(broken.categories().isEmpty());
        QVERIFY(!broken.loadFailureReason().isEmpty());
        QVERIFY(broken.clipartCategoryDictionaries().isEmpty());
        QVERIFY(!broken.randomClipartObject(QString()));
    }

    void clipartTakesANewPieceIntoItsFrame()
    {
        ECPathClipartObject object;
        object.setFrame(QRectF(0, 0, 200, 200));
        QPainterPath wide;
        wide.addRect(0, 0, 100, 50);
        // The box of 100 by 50 fits a frame of 200 by 200 at a factor of 2, which gives 200 by
        // 100. Centring it leaves (200 - 100) / 2 = 50 above.
        object.setPathRef(wide);
        // The new piece keeps its proportions and the frame's centre.
        QCOMPARE(object.frame(), QRectF(0, 50, 200, 100));
        QCOMPARE(object.startSize(), QSizeF(100, 50));
        QCOMPARE(object.pathRef().boundingRect(), QRectF(0, 0, 100, 50));
        // The outline is in the scaled size of 200 by 100. In the piece's own 100 by 50 units this
        // point would lie outside.
        QVERIFY(object.outlinePath().contains(QPointF(190, 90)));
    }

    void instanceFollowsItsRootLive()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* star = new ECStarObject(container);
        star->setFrame(QRectF(0, 0, 100, 100));
        container->addObject(star);
        auto* instance = new ECInstanceObject(container);
        instance->setFrame(QRectF(200, 0, 200, 100));
        container->addObject(instance);
        // An instance that showed itself would have no end to its outline, so the setter refuses
        // and returns false.
        QVERIFY(!instance->setRootObjectOfInstance(instance));
        QVERIFY(instance->setRootObjectOfInstance(star));
        // The instance is 200 by 100 and the star 100 by 100, so the root's outline appears
        // stretched by 200 / 100 = 2 across and by 1 down.
        QTransform stretch = QTransform::fromScale(2, 1);
        QCOMPARE(instance->outlinePath(), stretch.map(star->outlinePath()));
        // Only a change in this number counts, not its value. It has to be read before the star is
        // edited.
        const quint64 before = instance->contentIsDirtyMagicNumber();
        star->setNumberOfPoints(8);
        QVERIFY(instance->contentIsDirtyMagicNumber() != before);
        QCOMPARE(instance->outlinePath(), stretch.map(star->outlinePath()));

        // Instances of instances (or of groups holding them) and backgrounds are refused.
        auto* second = new ECInstanceObject(container);
        container->addObject(second);
        QVERIFY(!ECInstanceObject::isRootObjectValidForInstanceObject(instance));
        QVERIFY(!second->setRootObjectOfInstance(instance));
        std::unique_ptr<ECBackgroundObject> background(new ECBackgroundObject());
        QVERIFY(!ECInstanceObject::isRootObjectValidForInstanceObject(background.get()));
        QVERIFY(ECInstanceObject::isRootObjectValidForInstanceObject(star));

        // Deleting the root warns; deleting root and instance together does not.
        QVERIFY(container->needsToWarnAboutOrphanedInstancesWhenDeletingObjects({ star }));
        QVERIFY(!container->needsToWarnAboutOrphanedInstancesWhenDeletingObjects({ star, instance }));
        // second was refused its root above and is no root itself, so deleting it orphans nothing.
        QVERIFY(!container->needsToWarnAboutOrphanedInstancesWhenDeletingObjects({ second }));

        // A copy of the instance alone still draws its root.
        std::unique_ptr<ECBaseObject> copy(instance->copy());
        QCOMPARE(copy->outlinePath(), instance->outlinePath());

        // After loading, the link is found again and stays live.
        DocumentPtr loaded = roundTrip(document.get());
        auto* loadedInstance = qobject_cast<ECInstanceObject*>(
            loaded->primaryObjectsContainer()->objectWithUniqueIdentifier(instance->uniqueIdentifier()));
        auto* loadedStar = qobject_cast<ECStarObject*>(
            loaded->primaryObjectsContainer()->objectWithUniqueIdentifier(star->uniqueIdentifier()));
        QVERIFY(loadedInstance && loadedStar);
        // The link must lead to the star of the loaded document. A pointer to the star in the
        // first document would not follow the edit made next.
        QCOMPARE(loadedInstance->rootObjectOfInstance(), loadedStar);
        loadedStar->setNumberOfPoints(5);
        QCOMPARE(loadedInstance->outlinePath(), stretch.map(loadedStar->outlinePath()));
    }

    void backgroundCoversItsArtboardAtTheBack()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        QUndoStack* stack = document->undoManager();
        container->setSize(QSizeF(640, 480));
        auto* rect = new ECRectObject(container);
        container->addObject(rect);
        // Ends the undo group that is still open, so that the rectangle is a step of its own.
        // Otherwise the background could join it and the count taken next would not grow by one.
        ECUndo::closeImplicitGroup(stack);
        const int steps = stack->count();
        ECBackgroundObject* background = ECBackgroundObject::backgroundObjectForObjectsContainer(container);
        QVERIFY(background->isBackgroundObject());
        QCOMPARE(background->frame(), QRectF(0, 0, 640, 480));
        container->addNewlyCreatedObject(background);
        // Index 0 is the back. Adding and moving fall into the same group, as nothing closes it
        // between them, so the two calls count as one step.
        container->reorderObject(background, 0);
        ECUndo::closeImplicitGroup(stack);
        QCOMPARE(container->objects().indexOf(background), 0);
        QCOMPARE(stack->count(), steps + 1);
        QVERIFY(!background->canBeIncludedAsSubObjectInGroup(nullptr));

        container->setSize(QSizeF(800, 300));
        ECUndo::closeImplicitGroup(stack);
        QCOMPARE(background->frame(), QRectF(0, 0, 800, 300));
        // One undo must bring back both the artboard's size and the background's frame, because
        // the resize changed them together.
        stack->undo();
        QCOMPARE(container->size(), QSizeF(640, 480));
        QCOMPARE(background->frame(), QRectF(0, 0, 640, 480));
        // The second undo takes back the move and the addition in one go, leaving only the
        // rectangle.
        stack->undo();
        QVERIFY(!container->objects().contains(background));
        QCOMPARE(container->objects().size(), 1);
    }

    void embeddedDocumentEditsReachTheEmbeddingDocument()
    {
        DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* embedded
            = qobject_cast<ECEmbeddedDocumentObject*>(makeKind(QStringLiteral("ECEmbeddedDocumentObject"), container));
        embedded->setFrame(QRectF(0, 0, 100, 100));
        container->addObject(embedded);
        ECUndo::closeImplicitGroup(document->undoManager());
        ECDocument* inner = embedded->embeddedDocument();
        QVERIFY(inner);
        // The 500-point artboard shows in the 100-point frame: its rectangle at 20..80.
        QImage drawn = render(*embedded, QSize(100, 100));
        QVERIFY(qAlpha(drawn.pixel(50, 50)) == 255);
        // (10, 10) lies outside the rectangle's 20..80, so it shows the bare artboard, against
        // which the rectangle's centre must stand out.
        const QColor white = drawn.pixelColor(10, 10);
        QVERIFY(drawn.pixelColor(50, 50) != white);

        // An edit inside the embedded document marks the embedding one as edited and is saved with it.
        QSignalSpy edited(document.get(), &ECDocument::editedWithoutUndoRegistration);
        const quint64 before = embedded->contentIsDirtyMagicNumber();
        auto* rect = qobject_cast<ECRectObject*>(inner->primaryObjectsContainer()->objects().first());
        rect->setFrame(QRectF(0, 0, 100, 100));
        // The edit goes onto the inner document's own undo stack. The outer document learns of it
        // through the signal being watched, not through a step on its stack.
        ECUndo::closeImplicitGroup(inner->undoManager());
        // Runs the event loop while it waits, so the signal may also arrive later than the edit
        // itself.
        QTRY_VERIFY(edited.count() >= 1);
        QVERIFY(embedded->contentIsDirtyMagicNumber() != before);
        DocumentPtr loaded = roundTrip(document.get());
        // value(0) gives null for an empty list where first() would not be allowed, so a lost
        // object shows as a failed check and not as a crash.
        auto* back = qobject_cast<ECEmbeddedDocumentObject*>(loaded->primaryObjectsContainer()->objects().value(0));
        QVERIFY(back && back->embeddedDocument());
        QCOMPARE(back->embeddedDocument()->primaryObjectsContainer()->objects().first()->frame(),
                 QRectF(0, 0, 100, 100));

        // A link to a file that cannot be read leaves an empty object that says why.
        ECEmbeddedDocumentObject linked;
        linked.setFileURL(QUrl::fromLocalFile(QStringLiteral("/nonexistent/file.emblara")));
        QVERIFY(!linked.embeddedDocument());
        QVERIFY(!linked.loadFailureReason().isEmpty());
        QVERIFY(linked.outlinePath().isEmpty());
        // The URL is kept although loading failed, so the object still knows what it was linked
        // to.
        QCOMPARE(linked.fileURL(), QUrl::fromLocalFile(QStringLiteral("/nonexistent/file.emblara")));
    }
};

QTEST_MAIN(TestObjectKinds)
#include "tst_kinds.moc"
