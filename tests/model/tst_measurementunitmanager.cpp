// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECMeasurementUnitManagerDelegate.h"
#include "core/support/ECUndo.h"

#include <QUndoStack>
#include <QtTest>

#include <memory>

// Checks how a measurement unit manager converts canvas values and how it keeps in step with its
// document. The table-driven test takes one unit per row through length, position, scale,
// abbreviation and number parsing, on a fresh document with its own manager. The other test
// changes the unit on the document itself and follows the effect through the manager to a delegate
// that counts its calls. The order of steps matters there: change, close the undo group, undo,
// then tear down.
class CountingUnitDelegate : public ECMeasurementUnitManagerDelegate {
public:
    int calls = 0;
    void measurementUnitManagerDidChangeMeasurementUnit(ECMeasurementUnitManager*) override { ++calls; }
};

class TestMeasurementUnitManager : public QObject {
    Q_OBJECT
private slots:
    void conversions_data()
    {
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("lengthOf72Points");
        QTest::addColumn<QString>("abbreviation");
        // The lengths are 72 canvas points in the row's unit: one inch, so 25.4 mm, 2.54 cm or 6
        // picas of 12 points. Points and pixels both map one to one.
        QTest::newRow("points") << 0 << 72.0 << "pt";
        QTest::newRow("pixels") << 1 << 72.0 << "px";
        QTest::newRow("millimetres") << 2 << 25.4 << "mm";
        QTest::newRow("centimetres") << 3 << 2.54 << "cm";
        QTest::newRow("inches") << 4 << 1.0 << "in";
        QTest::newRow("picas") << 5 << 6.0 << "pc";
    }

    void conversions()
    {
        QFETCH(int, unit);
        QFETCH(double, lengthOf72Points);
        QFETCH(QString, abbreviation);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECMeasurementUnitManager manager(document.get());
        manager.setMeasurementUnit(unit);
        QCOMPARE(document->measurementUnit(), unit);
        QVERIFY(qFuzzyCompare(manager.convertLengthFromCanvasToMeasurementUnit(72), lengthOf72Points));
        QVERIFY(qFuzzyCompare(manager.convertLengthToCanvasFromMeasurementUnit(lengthOf72Points), 72.0));
        QCOMPARE(manager.abbreviationForMeasurementUnit(), abbreviation);
        // Position carries the origin, scale does not.
        manager.setPositionOrigin(QPointF(72, 144));
        const QPointF p = manager.convertPositionFromCanvasToMeasurementUnit(QPointF(144, 144));
        QVERIFY(qFuzzyCompare(p.x(), lengthOf72Points));
        // The y value equals the origin's, so 144 - 144 gives 0. qFuzzyCompare works relative to
        // its operands and is no use against zero.
        QVERIFY(qFuzzyIsNull(p.y()));
        const QPointF back = manager.convertPositionToCanvasFromMeasurementUnit(p);
        QVERIFY(qFuzzyCompare(back.x(), 144.0) && qFuzzyCompare(back.y(), 144.0));
        const QSizeF s = manager.convertScaleFromCanvasToMeasurementUnit(QSizeF(72, 144));
        QVERIFY(qFuzzyCompare(s.width(), lengthOf72Points) && qFuzzyCompare(s.height(), 2 * lengthOf72Points));
        const auto parsed = manager.numberFormatterForMeasurementUnit().parse(QStringLiteral("12 ") + abbreviation);
        QVERIFY(parsed.has_value());
        QCOMPARE(*parsed, 12.0);
        QVERIFY(!ECMeasurementUnitManager::localizedNameForMeasurementUnit(unit).isEmpty());
    }

    void followsTheDocumentAndTellsDelegates()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECMeasurementUnitManager manager(document.get());
        CountingUnitDelegate delegate;
        manager.addDelegate(&delegate);
        document->setMeasurementUnit(2, document->undoManager());
        QCOMPARE(delegate.calls, 1);
        QCOMPARE(manager.measurementUnit(), 2);
        // The change has to be a closed step before undo() can take it back. The unit then returns
        // from 2 to 0, and the delegate hears that as its second call.
        ECUndo::closeImplicitGroup(document->undoManager());
        document->undoManager()->undo();
        QCOMPARE(manager.measurementUnit(), 0);
        QCOMPARE(delegate.calls, 2);
        document->setMeasurementUnit(99, document->undoManager()); // unknown: refused
        QCOMPARE(manager.measurementUnit(), 0);
        manager.teardown();
        // A second teardown has to be harmless. After it the document's change to 4 no longer
        // reaches the delegate, so the count stays at 2.
        manager.teardown();
        document->setMeasurementUnit(4, document->undoManager());
        QCOMPARE(delegate.calls, 2);
        QCOMPARE(ECMeasurementUnitManager::allAvailableMeasurementUnitEnumsAsNumbers(),
                 (QList<int> { 0, 1, 2, 3, 4, 5 }));
    }
};

QTEST_MAIN(TestMeasurementUnitManager)
#include "tst_measurementunitmanager.moc"
