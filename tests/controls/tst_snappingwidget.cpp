// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SnappingConfigurationWidget.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/KeyValueCoding.h"

#include <QPointer>
#include <QUndoStack>
#include <QtTest>

#include <memory>

// Drives the snapping settings widget against real documents: a case opens the widget on an
// artboard inside a shown host window and then acts on the check boxes, the undo stack or the
// artboard itself. One test follows a setting both ways, from box to artboard by a click and from
// artboard to box by undo and redo. The other takes the artboard away under the open widget and
// expects it to close. A QPointer shows when the widget is really gone, and the document is torn
// down last.
class TestSnappingWidget : public QObject {
    Q_OBJECT

private slots:
    void boxWritesAndFollows_data()
    {
        QTest::addColumn<QString>("key");
        for (const QString& key : SnappingConfigurationWidget::snappingKeys())
            QTest::newRow(qPrintable(key)) << key;
    }
    void boxWritesAndFollows()
    {
        QFETCH(QString, key);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* artboard = document->primaryObjectsContainer();
        QUndoStack* undo = document->undoManager();
        QWidget host;
        host.resize(200, 200);
        host.show();
        auto* widget = BaseFloatingWidget::create<SnappingConfigurationWidget>(artboard);
        QPointer<SnappingConfigurationWidget> guard(widget);
        widget->showAtPoint(QPoint(20, 20), &host);
        QVERIFY(widget->isOpen());

        // Every box shows its own setting, not a neighbour's.
        for (const QString& each : SnappingConfigurationWidget::snappingKeys()) {
            QVERIFY(widget->checkBoxForKey(each));
            QCOMPARE(widget->checkBoxForKey(each)->isChecked(), valueForKeyPath(artboard, each).toBool());
        }
        QCheckBox* box = widget->checkBoxForKey(key);
        const bool before = box->isChecked();
        const int steps = undo->count();
        box->click();
        // Ends the implicit undo group the click's change belongs to, so it counts as one finished
        // step: the count must grow by exactly one and the undo below must take back this click
        // only.
        ECUndo::closeImplicitGroup(undo);
        QCOMPARE(valueForKeyPath(artboard, key).toBool(), !before);
        QCOMPARE(undo->count(), steps + 1);
        for (const QString& each : SnappingConfigurationWidget::snappingKeys()) {
            if (each != key)
                QCOMPARE(widget->checkBoxForKey(each)->isChecked(), valueForKeyPath(artboard, each).toBool());
        }

        // An undo elsewhere reaches the box.
        undo->undo();
        QCOMPARE(valueForKeyPath(artboard, key).toBool(), before);
        QCOMPARE(box->isChecked(), before);
        undo->redo();
        QCOMPARE(box->isChecked(), !before);

        widget->close();
        // Closing leaves the widget to a deferred delete. No event loop runs here, so these events
        // are delivered by hand before the guard is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        document->teardown();
    }

    void removingTheArtboardCloses_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("deleted from the document (kept by undo)") << false;
        QTest::newRow("destroyed") << true;
    }
    void removingTheArtboardCloses()
    {
        QFETCH(bool, destroyed);
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        // One outside any document, or one the last undo step added.
        ECObjectsContainer* artboard = destroyed ? new ECObjectsContainer(nullptr) : document->addNewObjectsContainer();
        // Completes the addition as an undo step of its own, which the undo further down then
        // takes back.
        ECUndo::closeImplicitGroup(document->undoManager());
        QWidget host;
        host.resize(200, 200);
        host.show();
        auto* widget = BaseFloatingWidget::create<SnappingConfigurationWidget>(artboard);
        QPointer<SnappingConfigurationWidget> guard(widget);
        widget->showAtPoint(QPoint(20, 20), &host);
        QVERIFY(widget->isOpen());
        if (destroyed) {
            delete artboard;
        } else {
            // Undoing the addition takes the artboard out again.
            document->undoManager()->undo();
        }
        // Two outcomes pass at this point: the widget is already deleted, or it is closed and
        // still waits for its deferred delete. The null test comes first so that a cleared guard
        // is not dereferenced.
        QVERIFY(!guard || !guard->isOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!guard);
        document->teardown();
    }
};

QTEST_MAIN(TestSnappingWidget)
#include "tst_snappingwidget.moc"
