// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"
#include "controls/FilterAddingHelper.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/ResponderChain.h"
#include "support/Placeholders.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QUndoStack>
#include <QtTest>

namespace {

// A shown document window with three rectangles, the first with a fill, all selected, and
// the first copied for the paste commands (its filters, when those are to be pasted: the
// two share the clipboard).
class Fixture {
public:
    explicit Fixture(const QString& step)
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        container = document->document()->primaryObjectsContainer();
        first = addRect(QPointF(30, 40));
        auto* fill = new ECFillWithColorFilter(nullptr);
        fill->setColor(QColor(200, 40, 40));
        first->addFilter(fill);
        const QList<ECBaseObject*> all { first, addRect(QPointF(100, 90)), addRect(QPointF(220, 60)) };
        ECUndo::closeImplicitGroup(stack());
        canvas()->setSelectedObjects({ first });
        perform(step == QLatin1String("pasteFilters") ? QStringLiteral("copyFilters") : QStringLiteral("copy"));
        canvas()->setSelectedObjects(all);
        ECPreferenceController::userDefaults()->setValue(ECPreferenceController::LastSelectedClipartCategoryKey,
                                                         QString());
    }
    ~Fixture()
    {
        for (QMessageBox* box : window()->findChildren<QMessageBox*>())
            box->done(0);
    }

    MainWindow* window() const { return document->mainWindow(); }
    ResponderChain* chain() const { return window()->responderChain(); }
    ECDocumentCanvasView* canvas() const { return document->documentCanvasView(); }
    QUndoStack* stack() const { return document->undoStack(); }

    bool perform(const QString& action)
    {
        const bool done = chain()->perform(action);
        ECUndo::closeImplicitGroup(stack());
        return done;
    }

    ECRectObject* addRect(const QPointF& position)
    {
        auto* rect = new ECRectObject(container);
        rect->setPosition(position);
        rect->setScale(QSizeF(40, 30));
        container->addNewlyCreatedObject(rect);
        return rect;
    }

    // Every title of the menu bar as the user would see it: each menu is about to show,
    // which validates and names its items.
    QStringList menuTitles() const
    {
        QStringList titles;
        for (QAction* top : window()->menuBar()->actions())
            collect(top, titles);
        return titles;
    }

    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECObjectsContainer* container = nullptr;
    ECRectObject* first = nullptr;

private:
    static void collect(QAction* action, QStringList& titles)
    {
        titles << action->text();
        if (QMenu* menu = action->menu()) {
            emit menu->aboutToShow();
            for (QAction* item : menu->actions())
                collect(item, titles);
        }
    }
};

QStringList unfilled(const QStringList& titles)
{
    QStringList result;
    for (const QString& title : titles) {
        if (hasUnfilledPlaceholder(title))
            result << title;
    }
    return result;
}

} // namespace

// The texts a document window shows after each kind of step, filled in: the Edit menu's
// Undo and Redo titles and every other menu title. A step names itself from a string table
// ("Add %1"); left unfilled, the menu read "Undo Add %1".
class TestShownStrings : public QObject {
    Q_OBJECT
private slots:
    void stepsNameThemselvesInTheMenus_data()
    {
        // A menu command, or "+" / "-" and a filter class for adding / removing a filter.
        QTest::addColumn<QString>("step");
        const QStringList commands {
            "addText",
            "addTextBox",
            "addRect",
            "addStrokedRect",
            "addTriangle",
            "addEllipse",
            "addLine",
            "addStar",
            "addShine",
            "addFlower",
            "addCogwheel",
            "addCloud",
            "addRadioactive",
            "addRegularConvex",
            "addDotCircle",
            "addLoopedRect",
            "addCrown",
            "addAtom",
            "addSnowFlake",
            "addWave",
            "addSpiderWeb",
            "addWhirl",
            "addArc",
            "addArrow",
            "addPath",
            "addBackground",
            "addClipart",
            "addGroup",
            "addEmptyGroupWithoutGroupingSelection",
            "embedNewEmpty",
            "duplicate",
            "cut",
            "paste",
            "delete",
            "convertToPath",
            "mirrorHorizontal",
            "alignLeft",
            "distributeEvenly",
            "clearAllFilters",
            "pasteFilters",
        };
        for (const QString& command : commands)
            QTest::newRow(qPrintable(command)) << command;
        for (const QString& filterClass : ECBaseFilter::allFilterClasses()) {
            QTest::newRow(qPrintable(QStringLiteral("add ") + filterClass)) << QStringLiteral("+") + filterClass;
            QTest::newRow(qPrintable(QStringLiteral("remove ") + filterClass)) << QStringLiteral("-") + filterClass;
        }
    }
    void stepsNameThemselvesInTheMenus()
    {
        QFETCH(QString, step);
        Fixture f(step);
        const int steps = f.stack()->count();
        if (step.startsWith(QLatin1Char('+'))) {
            const QString filterClass = step.mid(1);
            // The name the filter menus and the gallery give the step, and the model's own.
            const QString name = FilterAddingHelper::undoNameForAddingFilterClass(filterClass);
            QVERIFY2(!name.isEmpty() && !hasUnfilledPlaceholder(name), qPrintable(name));
            f.first->addFilter(ECBaseFilter::createFilterOfClass(filterClass));
            ECUndo::closeImplicitGroup(f.stack());
        } else if (step.startsWith(QLatin1Char('-'))) {
            ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(step.mid(1));
            f.first->addFilter(filter);
            ECUndo::closeImplicitGroup(f.stack());
            f.first->removeFilter(filter);
            ECUndo::closeImplicitGroup(f.stack());
        } else {
            QVERIFY(f.perform(step));
        }
        QVERIFY(f.stack()->count() > steps);

        const QString undoName = f.stack()->undoText();
        QVERIFY(!undoName.isEmpty());
        QStringList titles = f.menuTitles();
        QAction* undo = f.chain()->action(QStringLiteral("undo"));
        QVERIFY(undo);
        QCOMPARE(undo->text(), QStringLiteral("Undo ") + undoName);
        QVERIFY2(unfilled(titles).isEmpty(), qPrintable(unfilled(titles).join(QStringLiteral(" | "))));

        // Taken back, the same name stands under Redo.
        QVERIFY(f.perform(QStringLiteral("undo")));
        titles = f.menuTitles();
        QAction* redo = f.chain()->action(QStringLiteral("redo"));
        QVERIFY(redo);
        QCOMPARE(redo->text(), QStringLiteral("Redo ") + undoName);
        QVERIFY2(unfilled(titles).isEmpty(), qPrintable(unfilled(titles).join(QStringLiteral(" | "))));
    }
};

QTEST_MAIN(TestShownStrings)
#include "tst_shownstrings.moc"
