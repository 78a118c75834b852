// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentTestEnvironment.h"

#include "core/content/ECBaseSmartGrid.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"

#include <QMetaProperty>
#include <QPainter>
#include <QUndoStack>
#include <QtConcurrent>

// Drives the smart grids through the class-name factory of ECBaseSmartGrid, reading and changing
// settings through Qt properties, so no concrete grid type is needed here. The slots hold no
// shared members: each builds its own grids, and their order does not matter. Checks that apply to
// one kind at a time take their rows from kinds_data, so a newly listed kind is picked up by them
// without further edits. Drawing is judged by counting pixels in the resulting images, while undo
// and archiving are checked through a whole document.
class TestSmartGrids : public QObject {
    Q_OBJECT

private slots:
    void kindsInOrder()
    {
        // The comparison below covers order as well as content, so adding, removing or moving a
        // kind means changing this list too.
        const QStringList expected {
            QStringLiteral("ECSquareSmartGrid"),      QStringLiteral("ECColumnsSmartGrid"),
            QStringLiteral("ECGoldenRatioSmartGrid"), QStringLiteral("ECRuleOfThirdsSmartGrid"),
            QStringLiteral("ECIsometricSmartGrid"),   QStringLiteral("ECRadialSmartGrid")
        };
        QCOMPARE(ECBaseSmartGrid::availableSmartGridClasses(), expected);
        QSet<QString> titles;
        for (const QString& name : expected) {
            const QString title = ECBaseSmartGrid::titleForSmartGridClass(name);
            // String-table keys begin with an underscore, so a title that still starts with one
            // was not found in the table.
            QVERIFY(!title.isEmpty() && !title.startsWith(QLatin1Char('_')));
            titles << title;
        }
        // The set drops duplicates, so equal sizes mean that no two kinds share a title.
        QCOMPARE(titles.size(), expected.size());
        // An unknown class name must give null, not some default grid.
        QVERIFY(!ECBaseSmartGrid::createSmartGridOfClass(QStringLiteral("NoSuchGrid")));
        // The size is in points and the second argument scales it to pixels: 40 × 2.0 = 80 on each
        // side.
        const QImage none = ECBaseSmartGrid::noGridImage(QSize(40, 40), 2.0);
        QCOMPARE(none.size(), QSize(80, 80));
    }

    // QtTest does not run slots ending in _data as tests, so this one serves purely as a helper
    // for the data slots that call it.
    void kinds_data()
    {
        QTest::addColumn<QString>("className");
        for (const QString& name : ECBaseSmartGrid::availableSmartGridClasses())
            QTest::newRow(qPrintable(name)) << name;
    }

    // Every description names a stored, writable setting of the grid, has a unique
    // identifier and a resolved (translated) label.
    void descriptionsResolve_data() { kinds_data(); }
    void descriptionsResolve()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECBaseSmartGrid> grid(ECBaseSmartGrid::createSmartGridOfClass(className));
        QVERIFY(grid);
        QCOMPARE(grid->title(), ECBaseSmartGrid::titleForSmartGridClass(className));
        QSet<QString> identifiers;
        const QVariantList descriptions = grid->propertyEditorDictionaries();
        QVERIFY(descriptions.size() >= 4);
        for (const QVariant& d : descriptions) {
            const QVariantMap map = d.toMap();
            const QString key = map.value(QStringLiteral("ValueTargetKey")).toString();
            // The lookup gives -1 for a name that is not a declared property, and the failing key
            // is then printed.
            const int index = grid->metaObject()->indexOfProperty(key.toLatin1().constData());
            QVERIFY2(index >= 0, qPrintable(key));
            QVERIFY(grid->metaObject()->property(index).isWritable());
            QVERIFY(grid->metaObject()->property(index).isStored());
            const QString text = map.value(QStringLiteral("TextDescription")).toString();
            QVERIFY2(!text.isEmpty() && !text.startsWith(QLatin1Char('_')), qPrintable(key));
            // Whether the editor it names exists is checked with the property editor's
            // conformance; a pop-up's tags and titles line up.
            const QString editor = map.value(QStringLiteral("PropertyEditorClassName")).toString();
            if (editor == QLatin1String("PopUpValueEditor"))
                QCOMPARE(map.value(QStringLiteral("PopUpMenuTags")).toList().size(),
                         map.value(QStringLiteral("PopUpMenuTitles")).toStringList().size());
            // Collected in a set and compared with the number of descriptions after the loop, so a
            // repeated identifier makes the set smaller and fails the test.
            identifiers << map.value(QStringLiteral("Identifier")).toString();
            if (map.contains(QStringLiteral("MinValue"))) {
                // The current value lies in the slider's range.
                const double value = grid->property(key.toLatin1().constData()).toDouble();
                // Both ends are inclusive: a value sitting exactly on the minimum or maximum
                // passes.
                QVERIFY(value >= map.value(QStringLiteral("MinValue")).toDouble());
                QVERIFY(value <= map.value(QStringLiteral("MaxValue")).toDouble());
            }
        }
        QCOMPARE(identifiers.size(), descriptions.size());
    }

    // Tiles render on worker threads, several at once, and show the grid.
    void previewsOnWorkerThreads()
    {
        const QStringList classes = ECBaseSmartGrid::availableSmartGridClasses();
        QList<std::shared_ptr<ECBaseSmartGrid>> grids;
        for (const QString& name : classes)
            grids << std::shared_ptr<ECBaseSmartGrid>(ECBaseSmartGrid::createSmartGridOfClass(name));
        QList<std::shared_ptr<ECBaseSmartGrid>> work;
        // Eight rounds of the same shared pointers give 8 × 6 = 48 jobs on six grid objects, so
        // one grid can be rendered by several threads at the same moment.
        for (int i = 0; i < 8; ++i)
            work << grids;
        // The mapped results keep the order of the input, which is why images[i] belongs to
        // classes[i] in the first round below.
        const QList<QImage> images
            = QtConcurrent::blockingMapped(work, [](const std::shared_ptr<ECBaseSmartGrid>& grid) {
                  return grid->generatePreviewImageWithSize(QSizeF(105, 105), 2.0);
              });
        for (const QImage& image : images) {
            QCOMPARE(image.size(), QSize(210, 210));
        }
        // Each kind draws something of its own in the grid colour.
        QSet<QByteArray> distinct;
        // The first round is enough here, since later rounds repeat the same grids.
        for (int i = 0; i < classes.size(); ++i) {
            const QImage& image = images[i];
            distinct << QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes());
            int blue = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    // The comparison adds 1 or 0. Blue has to exceed red by more than 30, so greys
                    // do not count: red 100 with blue 130 is left out, blue 131 is counted.
                    blue += c.blue() > c.red() + 30;
                }
            QVERIFY2(blue > 100, qPrintable(classes[i]));
        }
        QCOMPARE(distinct.size(), classes.size());
        // A size with a zero side gives a null image instead of an empty or one-pixel one.
        QVERIFY(grids.first()->generatePreviewImageWithSize(QSizeF(0, 10), 1.0).isNull());
    }

    void settingsUndoAndSurviveTheArchive()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* grid = ECBaseSmartGrid::createSmartGridOfClass(QStringLiteral("ECColumnsSmartGrid"));
        container->setGrid(grid);
        QUndoStack* stack = document->undoManager();
        // Ends the group that setGrid may have opened. Otherwise the undo below could take the
        // grid itself away along with its settings.
        ECUndo::closeImplicitGroup(stack);
        // This and the next two changes are made without closing a group in between, so a single
        // undo has to take them all back.
        grid->setProperty("columns", 12);
        grid->setFloatsAboveObjects(false);
        grid->setProperty("gutter", -5.0); // clamped
        QCOMPARE(grid->property("gutter").toDouble(), 0.0);
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(ECUndo::undo(stack));
        // Six is the column count the grid had before the change to 12.
        QCOMPARE(grid->property("columns").toInt(), 6);
        QVERIFY(grid->floatsAboveObjects());
        QVERIFY(ECUndo::redo(stack));
        QCOMPARE(grid->property("columns").toInt(), 12);

        // Archived after the redo, so the data holds 12 columns and a grid below the objects. Both
        // differ from the initial values, so a freshly made default grid could not pass the checks
        // on the restored one.
        const QByteArray data = ECDocument::archiveDocument(document.get());
        ContentDocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
        QVERIFY(loaded);
        auto* restored = qobject_cast<ECBaseSmartGrid*>(loaded->primaryObjectsContainer()->grid());
        QVERIFY(restored);
        QCOMPARE(restored->className(), QStringLiteral("ECColumnsSmartGrid"));
        QCOMPARE(restored->property("columns").toInt(), 12);
        QVERIFY(!restored->floatsAboveObjects());
    }

    // Huge artboards with the finest spacing still draw in bounded time and stay inside.
    void drawingStaysInsideTheArtboard_data() { kinds_data(); }
    void drawingStaysInsideTheArtboard()
    {
        QFETCH(QString, className);
        std::unique_ptr<ECBaseSmartGrid> grid(ECBaseSmartGrid::createSmartGridOfClass(className));
        // Asked first because setProperty with an undeclared name would just add a dynamic
        // property to the kinds that have no spacing.
        if (grid->metaObject()->indexOfProperty("spacing") >= 0)
            grid->setProperty("spacing", 0.0);
        QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // One million units map to 200 pixels, so the artboard of 5e5 units fills pixels 0 to 99
        // in both directions. The last argument of drawInRect is the inverse, 5000 units per
        // pixel.
        painter.scale(200.0 / 1e6, 200.0 / 1e6);
        grid->drawInRect(&painter, QRectF(0, 0, 5e5, 5e5), 1e6 / 200.0);
        painter.end();
        // The artboard ends at x = 100. Starting at column 101 leaves one column for antialiasing
        // at the edge, and everything right of it must still be transparent.
        for (int y = 0; y < 200; ++y)
            for (int x = 101; x < 200; ++x)
                QCOMPARE(qAlpha(image.pixel(x, y)), 0);
    }
};

QTEST_MAIN(TestSmartGrids)
#include "tst_smartgrids.moc"
