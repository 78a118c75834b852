// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/ResponderChain.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRandomGenerator>
#include <QUndoStack>

namespace {

// A shown document window whose commands run as the menu bar runs them.
class Fixture {
public:
    Fixture()
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
    }
    ~Fixture()
    {
        for (QMessageBox* box : document->mainWindow()->findChildren<QMessageBox*>())
            box->done(0);
    }

    // Runs a command and lets the event loop turn as it would between two key presses, so
    // that deferred deletions happen where they would in the program.
    void perform(const QString& action)
    {
        document->mainWindow()->responderChain()->perform(action);
        settle();
    }
    void settle()
    {
        ECUndo::closeImplicitGroup(document->undoStack());
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // What Save would write.
    QByteArray bytes() const { return ECDocument::archiveDocument(document->document()); }
    ECObjectsContainer* artboard() const { return canvas->activeObjectsContainer(); }
    QUndoStack* stack() const { return document->undoStack(); }

    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
};

// One editing command chosen by the generator; answers its name for the failure message.
QString randomEdit(Fixture& f, QRandomGenerator& random)
{
    ECObjectsContainer* board = f.artboard();
    const QList<ECBaseObject*> all = board ? board->allUnlockedObjectsIncludingSubObjects() : QList<ECBaseObject*>();
    auto someObjects = [&random, &all] {
        QList<ECBaseObject*> picked;
        for (ECBaseObject* object : all) {
            if (random.bounded(3) == 0)
                picked.append(object);
        }
        if (picked.isEmpty() && !all.isEmpty())
            picked.append(all.at(random.bounded(int(all.size()))));
        return picked;
    };
    static const QStringList plainCommands {
        QStringLiteral("addRect"),
        QStringLiteral("addEllipse"),
        QStringLiteral("addStar"),
        QStringLiteral("delete_"),
        QStringLiteral("selectAll"),
        QStringLiteral("addGroup"),
        QStringLiteral("ungroup"),
        QStringLiteral("duplicate"),
        QStringLiteral("bringToFront"),
        QStringLiteral("sendToBack"),
        QStringLiteral("moveOneCloserToBack"),
        QStringLiteral("cut"),
        QStringLiteral("mirrorHorizontal"),
        QStringLiteral("addNewObjectsContainer"),
        QStringLiteral("duplicateObjectsContainer"),
        QStringLiteral("deleteObjectsContainer"),
        QStringLiteral("undo"),
        QStringLiteral("redo"),
        QStringLiteral("undo"),
        QStringLiteral("redo"),
    };
    const int extra = 5; // select, copy and paste, move, restyle, rename artboard
    const int choice = random.bounded(int(plainCommands.size()) + extra);
    if (choice < plainCommands.size()) {
        f.perform(plainCommands.at(choice));
        return plainCommands.at(choice);
    }
    switch (choice - int(plainCommands.size())) {
    case 0:
        f.canvas->setSelectedObjects(someObjects());
        f.settle();
        return QStringLiteral("select");
    case 1:
        f.perform(QStringLiteral("copy"));
        f.perform(QStringLiteral("paste"));
        return QStringLiteral("copy and paste");
    case 2: {
        const QPointF delta(random.bounded(41) - 20, random.bounded(41) - 20);
        KTUndoGroupGuard group(f.stack(), QStringLiteral("Move"));
        for (ECBaseObject* object : ECObjectsContainer::rootObjectsOfObjects(f.canvas->selectedObjects()))
            object->moveByDelta(delta);
        group.end();
        f.settle();
        return QStringLiteral("move");
    }
    case 3: {
        KTUndoGroupGuard group(f.stack(), QStringLiteral("Restyle"));
        for (ECBaseObject* object : f.canvas->selectedObjects()) {
            if (random.bounded(2)) {
                object->setOpacity(0.2 + 0.1 * random.bounded(8));
            } else {
                auto* fill = new ECFillWithColorFilter();
                fill->setColor(QColor::fromRgb(random.generate() | 0xff000000u));
                object->addFilter(fill);
            }
        }
        group.end();
        f.settle();
        return QStringLiteral("restyle");
    }
    default:
        if (board) {
            board->setTitle(QStringLiteral("Board %1").arg(random.bounded(100)));
            f.settle();
        }
        return QStringLiteral("rename artboard");
    }
}

// The seeds run by default; EMBLARA_UNDO_SEED replays one sequence.
QList<quint32> seeds()
{
    bool ok = false;
    const quint32 given = qEnvironmentVariable("EMBLARA_UNDO_SEED").toUInt(&ok);
    if (ok)
        return { given };
    QList<quint32> list;
    for (quint32 seed = 1; seed <= 12; ++seed)
        list.append(seed);
    return list;
}

} // namespace

// Undo and redo bring back exactly what was saved before: random command sequences, each
// checked after every step by undoing everything and redoing everything, compared by the
// bytes a save writes.
class TestUndoHistory : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QGuiApplication::clipboard()->clear(); }

    void randomSequencesUndoAndRedoCompletely_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed : seeds())
            QTest::newRow(qPrintable(QStringLiteral("seed %1").arg(seed))) << seed;
    }
    void randomSequencesUndoAndRedoCompletely()
    {
        QFETCH(quint32, seed);
        Fixture f;
        QRandomGenerator random(seed);
        // Something to work on from the start.
        f.perform(QStringLiteral("addRect"));
        f.perform(QStringLiteral("addEllipse"));
        f.stack()->clear();
        f.settle();
        // The document at each place in the history; empty where a command made more than
        // one step at once.
        QList<QByteArray> states { f.bytes() };
        QStringList done;
        const int steps = 24;
        for (int step = 0; step < steps; ++step) {
            const int before = f.stack()->index();
            const int countBefore = f.stack()->count();
            const QString command = randomEdit(f, random);
            done << command;
            const QString where = QStringLiteral("seed %1 after: %2").arg(seed).arg(done.join(QStringLiteral(", ")));
            const int now = f.stack()->index();
            const QByteArray current = f.bytes();
            const bool moved = command == QLatin1String("undo") || command == QLatin1String("redo");
            if (!moved && (now != before || f.stack()->count() != countBefore)) {
                // A new change: the redo history is gone, and so are the states it led to.
                states.resize(before + 1);
                states.resize(now + 1);
                states[now] = current;
            }
            QVERIFY2(now < states.size(), qPrintable(where));
            if (!states.at(now).isEmpty())
                QVERIFY2(states.at(now) == current, qPrintable(where + QStringLiteral(": not the saved state")));

            // All the way back, each step as it was, and all the way forward again.
            const int top = f.stack()->count();
            for (int i = now; i > 0; --i) {
                f.perform(QStringLiteral("undo"));
                QVERIFY2(f.stack()->index() == i - 1, qPrintable(where + QStringLiteral(": undo refused")));
                if (!states.value(i - 1).isEmpty())
                    QVERIFY2(f.bytes() == states.at(i - 1),
                             qPrintable(where + QStringLiteral(": undo to step %1 differs").arg(i - 1)));
            }
            for (int i = 0; i < top; ++i) {
                f.perform(QStringLiteral("redo"));
                QVERIFY2(f.stack()->index() == i + 1, qPrintable(where + QStringLiteral(": redo refused")));
                if (!states.value(i + 1).isEmpty())
                    QVERIFY2(f.bytes() == states.at(i + 1),
                             qPrintable(where + QStringLiteral(": redo to step %1 differs").arg(i + 1)));
            }
            // Back to where the sequence was, for the next command.
            for (int i = top; i > now; --i)
                f.perform(QStringLiteral("undo"));
            QVERIFY2(f.bytes() == current, qPrintable(where + QStringLiteral(": not back where it was")));
        }
    }
};

QTEST_MAIN(TestUndoHistory)
#include "tst_undohistory.moc"
