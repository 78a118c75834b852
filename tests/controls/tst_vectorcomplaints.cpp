// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppTestEnvironment.h"

#include "controls/VectorExportComplaintsWidget.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/effects/ECBevelFilter.h"
#include "core/filters/effects/ECBlurFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/toolkit/Popover.h"

#include <QPainter>
#include <QPdfWriter>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <memory>

namespace {
// Receives the reveal action and remembers every object it was sent.
class RevealRecorder : public QObject {
    Q_OBJECT
public:
    // Found by its name: Artboard::open() hands the widget the string "reveal", so the method must
    // stay invokable through the meta-object and keep that name.
    Q_INVOKABLE void reveal(QObject* object)
    {
        // A null object is recorded as "-", which the tests read as "nothing is revealed".
        revealed.append(object ? object->property("userName").toString() : QStringLiteral("-"));
    }
    QStringList revealed;
};

// Plain "A", bevelled "B", plain "C", bevelled "D" from the back; the bevel is drawn as an image.
struct Artboard {
    // Declared before the host, so the host window is destroyed first and the document after it.
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    QWidget host;

    // Without complaints all four rectangles stay plain, which gives the empty list case.
    explicit Artboard(bool withComplaints = true)
    {
        for (const QString& name :
             { QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D") }) {
            auto* rect = new ECRectObject;
            rect->setUserName(name);
            rect->setFrame(QRectF(10, 10, 50, 50));
            // Two of the four get the bevel, with a plain one before each. Row 0 of the list is
            // therefore B and row 1 is D, so row numbers and object positions differ.
            if (withComplaints && (name == QLatin1String("B") || name == QLatin1String("D")))
                rect->addFilter(new ECBevelFilter);
            artboard()->addObject(rect);
        }
        host.resize(300, 300);
        host.show();
    }
    // The order matters: the widgets are closed, then their deferred deletes are delivered, and
    // only then is the document torn down. The widgets were built on its artboard and must not
    // outlive it.
    ~Artboard()
    {
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document->teardown();
    }
    ECObjectsContainer* artboard() const { return document->primaryObjectsContainer(); }
    // Opens the widget at a fixed point of the host. The target may be null, in which case there
    // is nobody to send the reveal action to.
    VectorExportComplaintsWidget* open(QObject* target)
    {
        auto* widget
            = BaseFloatingWidget::create<VectorExportComplaintsWidget>(artboard(), QStringLiteral("reveal"), target);
        widget->showAtPoint(QPoint(30, 30), &host);
        return widget;
    }
};
}

class TestVectorComplaints : public QObject {
    Q_OBJECT

private slots:
    void everythingVectorShowsTheMessageOnly()
    {
        Artboard f(false);
        RevealRecorder recorder;
        VectorExportComplaintsWidget* widget = f.open(&recorder);
        QVERIFY(widget->isOpen());
        QVERIFY(widget->complaints().isEmpty());
        // isHidden() tells whether the widget itself was hidden, whatever the state of its
        // parents, so it separates the table from the message.
        QVERIFY(widget->complaintsTableView()->isHidden());
        QVERIFY(!widget->everythingIsVectorMessage()->isHidden());
        // Opening sends one reveal with a null object even when there is nothing to list.
        QCOMPARE(recorder.revealed, QStringList { "-" });
    }

    void selectionReveals_data()
    {
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("revealed");
        QTest::newRow("first row") << QList<int> { 0 } << "B";
        QTest::newRow("second row") << QList<int> { 1 } << "D";
        // The rows are given in reverse, yet D is expected: row 1 wins because it is lowest in the
        // table, not because it was added last.
        QTest::newRow("both: the last one") << QList<int> { 1, 0 } << "D";
        QTest::newRow("cleared") << QList<int> {} << "-";
    }
    void selectionReveals()
    {
        QFETCH(QList<int>, rows);
        QFETCH(QString, revealed);
        Artboard f;
        RevealRecorder recorder;
        VectorExportComplaintsWidget* widget = f.open(&recorder);
        QVERIFY(widget->isOpen());
        QTableView* table = widget->complaintsTableView();
        QVERIFY(!table->isHidden());
        QVERIFY(widget->everythingIsVectorMessage()->isHidden());
        QCOMPARE(table->model()->rowCount(), 2);
        QCOMPARE(table->model()->index(0, 0).data().toString(), QStringLiteral("B"));
        // Column 1 holds the reason. Only its presence is checked, so the wording may change
        // freely.
        QVERIFY(!table->model()->index(0, 1).data().toString().isEmpty());
        // Once at the start, with nothing selected.
        QCOMPARE(recorder.revealed, QStringList { "-" });

        if (rows.isEmpty())
            table->selectRow(0); // something to clear
        // Forgets the "-" from opening and, in the cleared case, the reveal of row 0, so what is
        // recorded from here on comes from the selection below.
        recorder.revealed.clear();
        QItemSelection selection;
        // Spans columns 0 and 1, a whole table row, and collects the rows first so that they reach
        // the selection model in a single call.
        for (int row : rows)
            selection.select(table->model()->index(row, 0), table->model()->index(row, 1));
        // Replaces whatever was selected. With an empty selection this only clears, which is a
        // change only because row 0 was selected before.
        table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
        // Also protects the next line, since last() must not be called on an empty list.
        QVERIFY(!recorder.revealed.isEmpty());
        QCOMPARE(recorder.revealed.last(), revealed);
    }

    void withoutTargetNoHighlight()
    {
        Artboard f;
        VectorExportComplaintsWidget* widget = f.open(nullptr);
        QVERIFY(widget->isOpen());
        // With no target a selected row has no effect, so its highlight is fully transparent. With
        // a target, as checked at the end, it has to be visible.
        QCOMPARE(widget->complaintsTableView()->palette().color(QPalette::Active, QPalette::Highlight).alpha(), 0);
        widget->complaintsTableView()->selectRow(0); // nothing to send it to: no crash
        RevealRecorder recorder;
        VectorExportComplaintsWidget* withTarget = nullptr;
        widget->close();
        withTarget = f.open(&recorder);
        QVERIFY(withTarget->complaintsTableView()->palette().color(QPalette::Active, QPalette::Highlight).alpha() > 0);
    }

    // The list must name something exactly when the vector output really holds an image.
    void complaintsMatchThePdf_data()
    {
        // The name picks the second object added to the page; "plain" adds none.
        QTest::addColumn<QString>("fixture");
        QTest::newRow("plain shapes") << "plain";
        QTest::newRow("a bevel") << "bevel";
        QTest::newRow("a blur") << "blur";
        QTest::newRow("an image object") << "image";
    }
    void complaintsMatchThePdf()
    {
        QFETCH(QString, fixture);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* artboard = document->primaryObjectsContainer();
        artboard->setSize(QSizeF(300, 200));
        // Sets the frame and a solid fill, then hands back the same object as a base pointer, so
        // the call can be nested in addObject() or kept to add another filter.
        const auto filled = [](ECBaseObject* object, const QRectF& frame) {
            object->setFrame(frame);
            auto* fill = new ECFillWithColorFilter;
            fill->setColor(QColor(40, 120, 220));
            object->addFilter(fill);
            return object;
        };
        // This filled rectangle is present in every fixture, so a page without images still has
        // something drawn on it.
        artboard->addObject(filled(new ECRectObject, QRectF(10, 10, 80, 60)));
        if (fixture == QLatin1String("bevel")) {
            ECBaseObject* bevelled = filled(new ECRectObject, QRectF(100, 10, 80, 60));
            bevelled->addFilter(new ECBevelFilter);
            artboard->addObject(bevelled);
        } else if (fixture == QLatin1String("blur")) {
            ECBaseObject* blurred = filled(new ECRectObject, QRectF(100, 10, 80, 60));
            auto* blur = new ECBlurFilter;
            blur->setRadius(6);
            blurred->addFilter(blur);
            artboard->addObject(blurred);
        } else if (fixture == QLatin1String("image")) {
            QImage photo(40, 30, QImage::Format_RGB32);
            photo.fill(QColor(90, 160, 90));
            auto* image = new ECImageObject;
            image->setImageRef(photo);
            image->setFrame(QRectF(100, 10, 80, 60));
            artboard->addObject(image);
        }
        ECUndo::closeImplicitGroup(document->undoManager());

        // The complaints are counted first, and this compositor is torn down before another one
        // draws the same artboard into the PDF.
        ECCompositor checker(artboard, nullptr, 2);
        const int complaints
            = int(checker.generateComplaintsForVectorExportAndReturnObjectsAndReasonDescriptions().size());
        checker.teardown();

        const QString pdf = dir.filePath(QStringLiteral("artboard.pdf"));
        {
            // The inner scope is needed: at its end the painter finishes and then the writer
            // completes the file. Read any earlier, the PDF would be incomplete.
            QPdfWriter writer(pdf);
            // At 72 dots per inch one device unit is one point, so the 300 x 200 artboard covers a
            // page of 300 x 200 points at a scale of one.
            writer.setResolution(72);
            writer.setPageSize(QPageSize(artboard->size(), QPageSize::Point));
            // Without margins the painter's origin is the corner of the page, so nothing is
            // shifted or cut off.
            writer.setPageMargins(QMarginsF());
            QPainter painter(&writer);
            ECCompositor compositor(artboard);
            compositor.drawObjectRepresentationsOnlyIncludingObjects({}, QRectF(), true, artboard->backgroundColor(),
                                                                     &painter, true, 2.0);
            compositor.teardown();
        }
        QProcess images;
        // This is an external program and must be found on the search path. If it cannot be
        // started, the wait below fails and so does the test.
        images.start(QStringLiteral("pdfimages"), { QStringLiteral("-list"), pdf });
        QVERIFY(images.waitForFinished(30000));
        QCOMPARE(images.exitCode(), 0);
        // The listing starts with two heading lines, followed by one line per image. Three
        // non-empty lines mean one image, and two lines mean none.
        const int imagesInPdf
            = int(QString::fromUtf8(images.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size())
            - 2;
        // Done before the comparison, because a failing QCOMPARE returns from the function and
        // would skip it.
        document->teardown();
        // Only presence is compared, not the numbers: one object may put several images into the
        // file, for instance a picture and its separate transparency mask.
        QCOMPARE(complaints > 0, imagesInPdf > 0);
    }

    void windowCheck_data()
    {
        // "sender" chooses what is passed to checkForVectorExport(), and "edge" is the popover
        // edge expected for it, as an integer.
        QTest::addColumn<QString>("sender");
        QTest::addColumn<int>("edge");
        QTest::newRow("from a menu") << "menu" << int(Popover::MinYEdge);
        QTest::newRow("from a button") << "button" << 3;
        QTest::newRow("from a tool bar button") << "toolbar" << 1;
    }
    void windowCheck()
    {
        QFETCH(QString, sender);
        QFETCH(int, edge);
        AppTestEnvironment env;
        auto* document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        MainWindow* window = document->mainWindow();
        ECObjectsContainer* artboard = document->document()->primaryObjectsContainer();
        auto* plain = new ECRectObject;
        plain->setUserName(QStringLiteral("plain"));
        plain->setFrame(QRectF(10, 10, 50, 50));
        artboard->addObject(plain);
        auto* bevelled = new ECRectObject;
        bevelled->setUserName(QStringLiteral("bevelled"));
        bevelled->setFrame(QRectF(80, 10, 50, 50));
        bevelled->addFilter(new ECBevelFilter);
        artboard->addObject(bevelled);
        // Closes the implicit undo group that the two additions belong to before the check is
        // started.
        ECUndo::closeImplicitGroup(document->undoStack());

        auto* button = new QPushButton(window->centralWidget());
        // Uses a tool bar the window already has and makes one only if there is none, so that the
        // tool button has a real QToolBar as its parent.
        auto* toolbar = window->findChild<QToolBar*>() ? window->findChild<QToolBar*>() : new QToolBar(window);
        auto* toolButton = new QToolButton(toolbar);
        // The casts give both buttons the common type the conditional needs. "menu" matches
        // neither name and yields null, the case without a view to point at.
        QObject* from = sender == QLatin1String("button") ? static_cast<QObject*>(button)
            : sender == QLatin1String("toolbar")          ? static_cast<QObject*>(toolButton)
                                                          : nullptr;
        window->checkForVectorExport(from);
        VectorExportComplaintsWidget* widget = nullptr;
        // Keeps the first widget of the right class; once one is found, later entries leave it
        // alone.
        for (BaseFloatingWidget* opened : BaseFloatingWidget::currentlyOpenWidgets())
            widget = widget ? widget : qobject_cast<VectorExportComplaintsWidget*>(opened);
        QVERIFY(widget);
        QCOMPARE(widget->objectsContainer(), artboard);
        QCOMPARE(widget->popover()->preferredEdge(), edge);
        if (!from) {
            QWidget* content = window->centralWidget();
            QCOMPARE(widget->attachedToView(), content);
            // Without a sender the popover points near the bottom right corner of the content. For
            // content of 800 x 600 the rectangle starts at (764, 574) and is 32 x 32, so its
            // integer centre is (779, 589). Only the centres are compared, so the rectangle's size
            // may differ.
            QCOMPARE(
                widget->popover()->positioningRect().center(),
                QRect(QPoint(content->width() - 20, content->height() - 10) - QPoint(16, 16), QSize(32, 32)).center());
        } else {
            QCOMPARE(widget->attachedToView(), qobject_cast<QWidget*>(from));
        }
        // Selecting the complaint selects its object on the canvas.
        QCOMPARE(widget->complaintsTableView()->model()->rowCount(), 1);
        // One row for two objects: the plain one is not listed. Selecting it goes through the
        // window's own reveal action, not a recorder.
        widget->complaintsTableView()->selectRow(0);
        QCOMPARE(window->documentCanvasView()->selectedObjects(), (QList<ECBaseObject*> { bevelled }));
        // Closes the widget and delivers its deferred delete while the window, the artboard and
        // the test environment still exist; the environment goes at the end of the function.
        BaseFloatingWidget::closeCurrentlyOpenWidgetsAndForceCloseAllWidgets(true);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

QTEST_MAIN(TestVectorComplaints)
#include "tst_vectorcomplaints.moc"
