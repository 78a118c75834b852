// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppTestEnvironment.h"
#include "controls/ImagingAvailability.h"
#include "core/imaging/ECImagingModule.h"
#include "core/support/ECModuleLoader.h"

#include "core/archive/ECArchiver.h"
#include "core/archive/ECDocumentLimits.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECPathObjectEditSingleObjectToolsModeAdaptor.h"
#include "core/content/ECFilterPreset.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECGradientStep.h"
#include "core/model/ECEditingOperations.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECEmbeddedDocumentObject.h"
#include "core/model/objects/ECImageObject.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/objects/ECPDFObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "core/support/KTRandomHelper.h"
#include "mainwindow/MainWindow.h"
#include "panels/layers/LayersContentView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/ResponderChain.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QUndoStack>
#include <QtEndian>

#include <sys/stat.h>

namespace {

// A shown document window with its canvas, and the reveal notifications it posts.
class Fixture {
public:
    // The document is handed to the environment's controller before its windows are made, and the
    // canvas and primary artboard are looked up once those windows are shown. Both are kept as
    // plain pointers that borrow from the document. The fixture holds the document the same way
    // and does not delete it.
    Fixture()
    {
        document = new MyDocument;
        env.controller()->addDocument(document);
        document->makeWindowControllers();
        document->showWindows();
        canvas = document->documentCanvasView();
        container = document->document()->primaryObjectsContainer();
        // The lambda captures this, so it must stop being called before the fixture's members are
        // gone. The token is what ends the observation, and the destructor releases it as its
        // first act.
        token = NotificationCenter::defaultCenter().addObserver(
            LayersContentView::RevealObjectNotification, nullptr, [this](const Notification& note) {
                // The object is appended before the hook runs, so revealed.last() is the object of
                // the notification being handled.
                revealed.append(note.userInfo.value(LayersContentView::ObjectToRevealKey).value<ECBaseObject*>());
                if (onReveal)
                    onReveal(revealed.last());
            });
    }
    // The body runs while the members are still alive, which window() needs because it goes
    // through the document. First the observer is dropped, then message boxes that a test left
    // open are ended with result 0, as if no button had been chosen.
    ~Fixture()
    {
        token.release();
        // findChildren returns a list of its own, so a box that leaves the window's children while
        // it is being closed does not disturb the loop.
        const QList<QMessageBox*> boxes = window()->findChildren<QMessageBox*>();
        for (QMessageBox* box : boxes)
            box->done(0);
    }

    QWidget* window() const { return document->mainWindow(); }
    ResponderChain* chain() const { return document->mainWindow()->responderChain(); }
    // Runs a command by its name through the window's responder chain, as a menu item would, and
    // returns what the chain reports. Several tests ignore the result and judge by the effects
    // instead, for example where a message box decides what happens next.
    bool perform(const QString& action)
    {
        const bool done = chain()->perform(action);
        // Closed for refused commands as well as for performed ones. Without this, the changes of
        // one command could still be gathering in an open group when a test compares
        // undoStack()->count() with its earlier value.
        ECUndo::closeImplicitGroup(document->undoStack());
        return done;
    }

    // Adds a 40 by 30 rectangle to the given artboard, or to the primary one when none is given.
    // Name and geometry are set before the object is added. The position is the rectangle's
    // centre, not its corner.
    ECRectObject* addRect(const QPointF& position, const QString& name = {}, ECObjectsContainer* into = nullptr)
    {
        ECObjectsContainer* target = into ? into : container;
        auto* rect = new ECRectObject(target);
        rect->setPosition(position);
        rect->setScale(QSizeF(40, 30));
        rect->setUserName(name);
        target->addNewlyCreatedObject(rect);
        // Closing the group here keeps the set-up out of the command under test: a step count
        // taken after addRect no longer changes because of this rectangle.
        ECUndo::closeImplicitGroup(document->undoStack());
        return rect;
    }

    // The window's open message box, if any.
    QMessageBox* messageBox() const
    {
        // Boxes that were closed can remain children of the window until they are deleted, so
        // hidden ones are skipped. A box may also open only once events are processed, which is
        // why callers that expect one poll this method with QTRY_VERIFY.
        for (QMessageBox* box : window()->findChildren<QMessageBox*>()) {
            if (box->isVisible())
                return box;
        }
        return nullptr;
    }

    QStringList names(const QList<ECBaseObject*>& objects) const
    {
        // The order of the list is kept and an empty name stays as an empty entry, so the result
        // can be compared directly with a stacking order from back to front.
        QStringList result;
        for (ECBaseObject* object : objects)
            result << object->userName();
        return result;
    }

    // Declared first, so it is built before the other members and destroyed after them. The
    // document created in the constructor depends on this environment's controller.
    AppTestEnvironment env;
    MyDocument* document = nullptr;
    ECDocumentCanvasView* canvas = nullptr;
    ECObjectsContainer* container = nullptr;
    // Kept in order of arrival with repeats. Comparing it with a list of one object therefore also
    // proves that the notification was posted exactly once.
    QList<ECBaseObject*> revealed;
    // Optional hook that runs during the notification itself. A test sets it to read a state that
    // the command changes again afterwards; while it is empty, nothing is called.
    std::function<void(ECBaseObject*)> onReveal;
    // Declared last and so destroyed first, ahead of the list and the hook that the observer uses.
    // The destructor has released it before that point anyway.
    NotificationCenter::Token token;
};

// Builds a PDF of one page, 200 by 100 points without margins, in memory. The image panel test
// compares the placed object's size with exactly these numbers, so the two have to change
// together.
QByteArray pdfBytes()
{
    QByteArray bytes;
    // The buffer writes straight into bytes, so bytes is declared before it and has to outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QSizeF(200, 100), QPageSize::Point));
    writer.setPageMargins(QMarginsF());
    QPainter painter(&writer);
    // Painter coordinates are the writer's device units, 1200 to the inch by default. 500 by 300
    // units are therefore about 30 by 18 points, a red mark in one corner and not a filled page.
    painter.fillRect(QRectF(0, 0, 500, 300), Qt::red);
    // Ending the painter makes the writer finish the PDF. Until then bytes holds an incomplete
    // document.
    painter.end();
    return bytes;
}

// Returns the colour of the first step at the given position. When there is none, the result is an
// invalid QColor, whose channels read as black; the gradient test wants no black, so a missing
// step fails its comparison.
QColor stepColor(const ECGradient* gradient, double position)
{
    for (ECGradientStep* step : gradient->gradientSteps()) {
        // qFuzzyCompare works relative to the size of its arguments and is of no use around 0.0.
        // Adding 1 to both sides turns a comparison near 0 into one near 1, so a step at 0.0 is
        // found as reliably as one at 1.0.
        if (qFuzzyCompare(step->position() + 1, position + 1))
            return step->color();
    }
    return {};
}

// Every object of the document with what the commands change: kind, place in the tree,
// name, geometry and filters. Colour lists are left out: colours that came with an object
// stay listed while the undo history can bring it back.
QStringList fingerprint(const ECDocument* document)
{
    // The result is a flat list in document order: one line for an artboard, then a line for each
    // object in it. Comparing two such lists reveals objects that were added, removed, reordered
    // or changed. Identifiers are part of the lines, so an undo that brought back a lookalike with
    // a new identifier would be noticed.
    QStringList lines;
    for (ECObjectsContainer* container : document->objectsContainers()) {
        lines << QStringLiteral("artboard %1").arg(container->uniqueIdentifier());
        // Members of groups are listed too. The enclosing group's identifier together with the
        // index in the parent fixes an object's place, so moving it into another group changes its
        // line even if its geometry stays the same.
        for (ECBaseObject* object : container->allObjectsIncludingSubObjects()) {
            QStringList filters;
            // Filters are recorded by class name and order. A changed value inside a filter, such
            // as another fill colour, does not alter the line.
            for (QObject* filter : object->filters())
                filters << QString::fromLatin1(filter->metaObject()->className());
            // For a top-level rectangle named a, first in its artboard, at 30,40 and 40 by 30 in
            // size, the part after the identifier reads "in  at 0 'a' 30,40 40x30 00", followed by
            // the filter classes in brackets. The two digits are the horizontal and vertical
            // mirror flags.
            lines << QStringLiteral("%1 %2 in %3 at %4 '%5' %6,%7 %8x%9 %10%11 [%12]")
                         .arg(object->className(), object->uniqueIdentifier())
                         .arg(object->enclosingGroupObject() ? object->enclosingGroupObject()->uniqueIdentifier()
                                                             : QString())
                         .arg(object->indexInParent())
                         .arg(object->userName())
                         .arg(object->position().x())
                         .arg(object->position().y())
                         .arg(object->scale().width())
                         .arg(object->scale().height())
                         .arg(int(object->mirroredHorizontally()))
                         .arg(int(object->mirroredVertically()))
                         .arg(filters.join(QLatin1Char(',')));
        }
    }
    return lines;
}

} // namespace

// The document's object commands as the menu bar runs them: adding every kind of object,
// the pasteboard, duplicate, delete, arranging, grouping and undo.
class TestMyDocumentActions : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test. The clipboard belongs to the application and
    // not to a fixture, so its content is cleared here and otherwise carries over from one test to
    // the next.
    void initTestCase() { QGuiApplication::clipboard()->clear(); }

    // Qt Test calls the function with the _data suffix first and then runs the test of the same
    // name once per row. The values of a row have to follow the order and types of the columns
    // declared here.
    void addCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("className");
        const QList<QPair<QString, QString>> rows = {
            { "addText", "ECTextObject" },
            { "addTextBox", "ECTextBoxObject" },
            { "addRect", "ECRectObject" },
            { "addStrokedRect", "ECStrokedRectObject" },
            { "addTriangle", "ECTriangleObject" },
            { "addStrokedTriangle", "ECStrokedTriangleObject" },
            { "addEllipse", "ECEllipseObject" },
            { "addStrokedEllipse", "ECStrokedEllipseObject" },
            { "addLine", "ECLineObject" },
            { "addStar", "ECStarObject" },
            { "addShine", "ECShineObject" },
            { "addFlower", "ECFlowerObject" },
            { "addCogwheel", "ECCogwheelObject" },
            { "addCloud", "ECCloudObject" },
            { "addRadioactive", "ECRadioactiveObject" },
            { "addRegularConvex", "ECRegularConvexObject" },
            { "addDotCircle", "ECDotCircleObject" },
            { "addLoopedRect", "ECLoopedRectObject" },
            { "addCrown", "ECCrownObject" },
            { "addAtom", "ECAtomObject" },
            { "addSnowFlake", "ECSnowFlakeObject" },
            { "addWave", "ECWaveObject" },
            { "addSpiderWeb", "ECSpiderWebObject" },
            { "addWhirl", "ECWhirlObject" },
            { "addArc", "ECArcObject" },
            { "addArrow", "ECArrowObject" },
            { "addPath", "ECPathObject" },
        };
        // The command name doubles as the row name, so a failure report says which command broke.
        for (const auto& row : rows)
            QTest::newRow(qPrintable(row.first)) << row.first << row.second;
    }
    // Checks what the simple add commands share: one new object in front, selected, revealed once,
    // at its kind's standard size, centred in view and undone in a single step.
    void addCommands()
    {
        QFETCH(QString, action);
        QFETCH(QString, className);
        Fixture f;
        // Another object is present and selected beforehand. That way the test shows that the
        // command replaces the selection and puts the new object in front of what was there.
        ECRectObject* existing = f.addRect(QPointF(50, 50));
        f.canvas->setSelectedObjects({ existing });
        const int steps = f.document->undoStack()->count();

        QVERIFY(f.perform(action));
        QCOMPARE(f.container->objectsCount(), 2);
        // Lists of objects run from back to front, so the last entry is the frontmost object and
        // the place where a new one is expected.
        ECBaseObject* added = f.container->objects().last();
        QCOMPARE(added->className(), className);
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ added }));
        QCOMPARE(f.revealed, QList<ECBaseObject*>({ added }));
        QCOMPARE(added->scale(), ECBaseObject::standardSizeForKind(className));
        // Something to see and edit, and an outline that lies in its frame.
        QVERIFY(added->hasAnyContentToPreview());
        // The two text kinds are left out of the outline check. For the shapes, the outline is
        // measured in the object's own coordinates, whose origin is the frame's corner.
        if (className != QLatin1String("ECTextObject") && className != QLatin1String("ECTextBoxObject")) {
            const QRectF outline = added->outlinePath().boundingRect();
            // QRectF counts as empty as soon as its width or height is zero, so even ECLineObject
            // has to supply an outline that covers some area.
            QVERIFY2(!outline.isEmpty(), qPrintable(className));
            // Half a unit of slack on each side absorbs rounding and curve extremes. For a frame
            // 100 wide, an outline from -0.5 to 100.5 still passes.
            QVERIFY(QRectF(QPointF(), added->scale()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(outline));
        }
        // Centred in the visible part of the artboard.
        const QRectF visible
            = f.canvas->visibleRectInObjectsContainer(QVariant::fromValue<QObject*>(f.container)).toRectF();
        // The visible rectangle is read in the artboard's own coordinates, the same ones
        // position() uses, so the two can be compared without a conversion.
        QCOMPARE(added->position(), visible.center());

        // One undo step with a readable name.
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        // The undo text is compared with the display name of the kind, not with a fixed word, so
        // the check holds in whatever language the texts are loaded.
        QVERIFY(f.document->undoStack()->undoText().contains(ECBaseObject::kindDisplayName(className)));
        QVERIFY(f.perform(QStringLiteral("undo")));
        QCOMPARE(f.container->objectsCount(), 1);
    }

    void instanceNeedsExactlyOneSelectedObject()
    {
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(50, 50));
        ECRectObject* b = f.addRect(QPointF(150, 50));
        f.canvas->setSelectedObjects({ a, b });
        // The return value is left unchecked; what matters is that two selected objects yield no
        // instance and no reveal.
        f.perform(QStringLiteral("addInstance"));
        QCOMPARE(f.container->objectsCount(), 2);
        QVERIFY(f.revealed.isEmpty());

        f.canvas->setSelectedObjects({ b });
        f.perform(QStringLiteral("addInstance"));
        QCOMPARE(f.container->objectsCount(), 3);
        auto* instance = qobject_cast<ECInstanceObject*>(f.container->objects().last());
        QVERIFY(instance);
        // Both rectangles are still in the artboard, so this shows that the instance follows the
        // selection and not, say, the first object.
        QCOMPARE(instance->rootObjectOfInstance(), b);
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ instance }));
        QCOMPARE(f.revealed, QList<ECBaseObject*>({ instance }));
    }

    // A new instance looks like its source at once (every member of a group in its own
    // colours, texts included), and again after undo and redo.
    void instanceLooksLikeItsSource_data()
    {
        // The two flags are independent settings of the same test body: whether the source becomes
        // a group with a text in it, and whether an instance of another object was added before.
        QTest::addColumn<bool>("group");
        QTest::addColumn<bool>("afterAnotherInstance");
        QTest::newRow("styled shape") << false << false;
        QTest::newRow("group holding text") << true << false;
        QTest::newRow("styled shape after an instance of another") << false << true;
    }
    void instanceLooksLikeItsSource()
    {
        QFETCH(bool, group);
        QFETCH(bool, afterAnotherInstance);
        Fixture f;
        // Gives the object a plain fill and returns the object, so that creating, filling and
        // selecting can be written as one expression. The filter is made without a parent and
        // handed to addFilter.
        const auto filled = [](ECBaseObject* object, const QColor& color) {
            auto* fill = new ECFillWithColorFilter(nullptr);
            fill->setColor(color);
            object->addFilter(fill);
            return object;
        };
        const QColor blue(30, 60, 220);
        // The size is changed from the helper's 40 by 30 to 80 by 60. The instance is later
        // resized to match its source.
        ECBaseObject* source = filled(f.addRect(QPointF(80, 80)), blue);
        source->setScale(QSizeF(80, 60));
        // Remembers the blue rectangle itself, because source is replaced by the group in the row
        // with text. The pixel check at the end needs the rectangle's own place inside whatever is
        // shown.
        ECBaseObject* rect = source;
        if (afterAnotherInstance) {
            // The new instance takes the recent one's styles, but shows its own root.
            f.canvas->setSelectedObjects({ filled(f.addRect(QPointF(300, 300)), blue) });
            QVERIFY(f.perform(QStringLiteral("addInstance")));
        }
        if (group) {
            // The text's frame spans 110 to 150 vertically, while the rectangle, centred at 80 and
            // 60 high, spans 50 to 110. They only touch, so the pixel sampled at the rectangle's
            // centre is not covered by letters.
            auto* text = new ECTextObject(f.container);
            text->textContainer()->setFontFamily(QStringLiteral("DejaVu Sans"));
            text->textContainer()->setText(QStringLiteral("ABC"));
            text->setFrame(QRectF(60, 110, 100, 40));
            // A red far from the rectangle's blue, so that a group painted in a single colour
            // shows up as wrong in one member or the other.
            filled(text, QColor(220, 40, 30));
            f.container->addNewlyCreatedObject(text);
            // groupObjects returns the groups it made. value(0) gives a null pointer for an empty
            // list, which the following check reports instead of the test crashing on a missing
            // element.
            source = MyDocument::groupObjects({ source, text }, f.canvas).value(0);
            // groupObjects was called directly and not through perform, so nothing has closed the
            // undo group for it yet.
            ECUndo::closeImplicitGroup(f.document->undoStack());
            QVERIFY(qobject_cast<ECGroupObject*>(source));
        }
        f.canvas->setSelectedObjects({ source });
        QVERIFY(f.perform(QStringLiteral("addInstance")));
        // The new instance is taken from the selection, not from the end of the artboard's list.
        // An empty selection or another kind of object gives null here and fails the next check.
        auto* instance = qobject_cast<ECInstanceObject*>(f.canvas->selectedObjects().value(0));
        QVERIFY(instance);
        QCOMPARE(instance->rootObject(), source);
        // The inspector names what it shows, with a way to select that.
        bool linked = false;
        // One matching row is enough. Because linked is carried through the "or", rows that come
        // after the match cannot reset it.
        for (const QVariant& row : instance->propertyEditDictionaries()) {
            const QVariantMap map = row.toMap();
            linked = linked
                || (map.value(ECValueDescriptionKeys::PropertyEditorClassName).toString()
                        == QLatin1String("ObjectRelationValueEditor")
                    && map.value(ECValueDescriptionKeys::ValueTargetKey).toString() == QLatin1String("rootObject"));
        }
        QVERIFY(linked);
        // Read through Qt's property system under the same name that the editor row gives as its
        // target, so the row is known to point at something that exists.
        QCOMPARE(instance->property("rootObject").value<ECBaseObject*>(), source);
        // Both pictures must have the same pixel size to be compared point by point. Closing the
        // group right after makes this resize an undo step of its own, separate from adding the
        // instance.
        instance->setScale(source->scale());
        ECUndo::closeImplicitGroup(f.document->undoStack());

        // Where the source has ink the instance has, in the same colour.
        const auto ink = [&](ECBaseObject* object) {
            // Renders a single object cropped to its own frame. Source and instance stand at
            // different places on the artboard, and cropping gives both pictures the same origin.
            ECCompositor compositor(f.container);
            return compositor
                .compositeImageFromObjectRepresentationsOnlyIncludingObjects({ object }, object->frame(), true,
                                                                             QColor(), 1.0)
                .createCGImageRef()
                .convertToFormat(QImage::Format_ARGB32);
        };
        // Draws both objects afresh on each call and returns an empty string when they match, or
        // else a sentence saying how they differ. The test calls it twice: for the new instance
        // and for the one brought back by redo.
        const auto compare = [&] {
            const QImage ours = ink(source);
            const QImage theirs = ink(instance);
            // Checked ahead of the loop, because the loop reads the second picture at coordinates
            // that are known to lie inside the first.
            if (ours.size() != theirs.size())
                return QStringLiteral("sizes %1x%2 and %3x%4")
                    .arg(ours.width())
                    .arg(ours.height())
                    .arg(theirs.width())
                    .arg(theirs.height());
            int inked = 0, missing = 0, wrongColour = 0;
            for (int y = 0; y < ours.height(); ++y) {
                for (int x = 0; x < ours.width(); ++x) {
                    const QRgb a = ours.pixel(x, y), b = theirs.pixel(x, y);
                    // Pixels that are nearly or fully opaque in the source are the ones that
                    // count. Antialiased edges, where a tiny shift changes the colour a lot, are
                    // left out.
                    if (qAlpha(a) < 250)
                        continue;
                    ++inked;
                    // The comparison yields 0 or 1, so this counts the source pixels for which the
                    // instance is less than half opaque.
                    missing += qAlpha(b) < 128;
                    // The differences of the three channels are added and the sum compared with
                    // 30. Blue 30,60,220 against 35,65,225 gives 15 and passes; against a grey of
                    // 100,100,100 it gives 70 + 40 + 120 = 230 and is counted.
                    wrongColour
                        += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b))
                        > 30;
                }
            }
            // About two percent may differ. A solid 80 by 60 rectangle has 4800 pixels, which
            // allows 96; with fewer than 50 inked pixels the integer division allows none. A
            // source without any ink is a failure too, since two blank pictures would otherwise
            // match.
            if (inked == 0 || missing > inked / 50 || wrongColour > inked / 50)
                return QStringLiteral("%1 of %2 inked pixels missing, %3 in another colour")
                    .arg(missing)
                    .arg(inked)
                    .arg(wrongColour);
            // A group's members keep their own colours, not one silhouette's or grey.
            const QPoint inRect = (rect->frame().center() - source->frame().topLeft()).toPoint();
            // At the centre of the blue rectangle the colour has to match exactly, not within a
            // tolerance. When the source is the 80 by 60 rectangle itself, the sampled point is
            // 40,30. Building a QColor from the pixel drops its alpha, so the colour channels
            // alone decide.
            if (QColor(theirs.pixel(inRect)).rgb() != blue.rgb())
                return QStringLiteral("%1 where the source is %2")
                    .arg(QColor(theirs.pixel(inRect)).name(), blue.name());
            return QString();
        };
        QString difference = compare();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // Two undos are needed: the first takes back the resize, the second the instance. The two
        // redos further down mirror this.
        QVERIFY(f.perform(QStringLiteral("undo")));
        QVERIFY(f.perform(QStringLiteral("undo")));
        QVERIFY(!f.container->containsObject(instance));
        QVERIFY(f.perform(QStringLiteral("redo")));
        QVERIFY(f.perform(QStringLiteral("redo")));
        // The pointer from before the undo is used again, so redo has to bring back the same
        // object and not a new one that looks like it. The comparison that follows draws through
        // that pointer as well.
        QVERIFY(f.container->containsObject(instance));
        difference = compare();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void backgroundGradientFromTheMostUsedColour_data()
    {
        QTest::addColumn<QColor>("colour");
        QTest::addColumn<QColor>("atEnd"); // step at 1.0
        QTest::addColumn<QColor>("atStart"); // step at 0.0
        // Each channel is 0.2, which adds up to 0.6. Three times 0.2 is the 0.6 wanted at the end,
        // and twice 0.2 is the 0.4 wanted at the start.
        QTest::newRow("dark: sum 0.6, three and two times")
            << QColor::fromRgbF(0.2f, 0.2f, 0.2f) << QColor::fromRgbF(0.6f, 0.6f, 0.6f)
            << QColor::fromRgbF(0.4f, 0.4f, 0.4f);
        // With a sum of 1.8 the factors turn around: half of 0.6 is 0.3 at the end, and a quarter
        // is 0.15 at the start. The result is darker than the source colour, not lighter.
        QTest::newRow("light: sum 1.8, half and quarter")
            << QColor::fromRgbF(0.6f, 0.6f, 0.6f) << QColor::fromRgbF(0.3f, 0.3f, 0.3f)
            << QColor::fromRgbF(0.15f, 0.15f, 0.15f);
        // The sum of 0.8 still counts as dark. Red would become 3 x 0.5 = 1.5 and is cut to 1.0,
        // while green and blue become 0.6 and 0.3. Twice the colour gives 1.0, 0.4 and 0.2, which
        // just fits.
        QTest::newRow("three times is kept in range")
            << QColor::fromRgbF(0.5f, 0.2f, 0.1f) << QColor::fromRgbF(1.0f, 0.6f, 0.3f)
            << QColor::fromRgbF(1.0f, 0.4f, 0.2f);
    }
    void backgroundGradientFromTheMostUsedColour()
    {
        QFETCH(QColor, colour);
        QFETCH(QColor, atEnd);
        QFETCH(QColor, atStart);
        Fixture f;
        ECRectObject* rect = f.addRect(QPointF(50, 50));
        auto* fill = new ECFillWithColorFilter(nullptr);
        fill->setColor(colour);
        rect->addFilter(fill);
        // Black and white are passed over even when used more.
        for (const QColor& extreme : { QColor(Qt::black), QColor(Qt::white) }) {
            // Black and white are used on two rectangles each and the wanted colour on one. A
            // plain count would therefore pick an extreme. Together with the first rectangle this
            // makes five objects.
            for (int i = 0; i < 2; ++i) {
                auto* other = new ECFillWithColorFilter(nullptr);
                other->setColor(extreme);
                f.addRect(QPointF(80, 80))->addFilter(other);
            }
        }
        f.canvas->setSelectedObjects({ rect });
        // Without this, the fill filters added directly above could still be in an open group and
        // end up in the same undo step as the background.
        ECUndo::closeImplicitGroup(f.document->undoStack());
        const int steps = f.document->undoStack()->count();

        QVERIFY(f.perform(QStringLiteral("addBackground")));
        // The first object is the backmost one. The command has to put the background behind the
        // five rectangles, not in front where other new objects go.
        auto* background = qobject_cast<ECBackgroundObject*>(f.container->objects().first());
        QVERIFY(background);
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ background }));
        QCOMPARE(f.revealed, QList<ECBaseObject*>({ background }));
        ECFillWithGradientFilter* gradientFill = nullptr;
        // Takes the first gradient fill and leaves it there, so other filters on the background do
        // not matter.
        for (QObject* filter : background->filters())
            gradientFill = gradientFill ? gradientFill : qobject_cast<ECFillWithGradientFilter*>(filter);
        QVERIFY(gradientFill);
        QCOMPARE(gradientFill->gradient()->gradientSteps().size(), 2);
        const QColor end = stepColor(gradientFill->gradient(), 1.0);
        const QColor start = stepColor(gradientFill->gradient(), 0.0);
        // The steps are checked as pairs of found and wanted colour. A tolerance of 0.01 per
        // channel covers rounding in the calculation and in QColor, while the alpha must be
        // exactly opaque.
        for (auto [got, want] : { std::pair(end, atEnd), std::pair(start, atStart) }) {
            QVERIFY2(qAbs(got.redF() - want.redF()) < 0.01 && qAbs(got.greenF() - want.greenF()) < 0.01
                         && qAbs(got.blueF() - want.blueF()) < 0.01 && got.alphaF() == 1.0,
                     qPrintable(got.name(QColor::HexArgb) + QStringLiteral(" ≠ ") + want.name(QColor::HexArgb)));
        }
        // Add, reorder and filter are one step.
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        QVERIFY(f.perform(QStringLiteral("undo")));
        // The five rectangles are left, and the backmost object is a rectangle again.
        QCOMPARE(f.container->objectsCount(), 5);
        QVERIFY(!qobject_cast<ECBackgroundObject*>(f.container->objects().first()));
    }

    void backgroundWithoutUsableColourGetsARandomPreset()
    {
        // The fallback picks among the presets that are valid for backgrounds. Where there are
        // none, there is nothing to test, so the test is skipped instead of failing.
        if (ECFilterPreset::allFilterPresetsValidForObjects({ new ECBackgroundObject(nullptr) }, false).isEmpty())
            QSKIP("no preset is valid for backgrounds");
        QStringList firstRun;
        // Two complete runs, each with a fixture of its own. The first records which filters were
        // chosen and the second must choose the same.
        for (int run = 0; run < 2; ++run) {
            Fixture f;
            auto* fill = new ECFillWithColorFilter(nullptr);
            // Black is the sole fill colour the test puts into the document, and black is passed
            // over when a colour is looked for. That leaves the command without a base for a
            // gradient.
            fill->setColor(Qt::black);
            f.addRect(QPointF(50, 50))->addFilter(fill);
            // Seeded after the set-up and directly before the command, so random numbers drawn
            // while the window and rectangle were made cannot shift the choice.
            KTRandomHelper::seed(7);
            f.perform(QStringLiteral("addBackground"));
            auto* background = qobject_cast<ECBackgroundObject*>(f.container->objects().first());
            QVERIFY(background);
            QVERIFY(background->hasFilters());
            QStringList classes;
            for (QObject* filter : background->filters())
                classes << QString::fromLatin1(filter->metaObject()->className());
            // The comparison is by filter class and order, which is enough to tell that the same
            // preset came up, but it does not look at the filters' values.
            if (run == 0)
                firstRun = classes;
            else
                QCOMPARE(classes, firstRun); // the same seed picks the same preset
        }
    }

    void secondBackgroundAsksFirst_data()
    {
        // The first column says which button is pressed, 0 for add and 1 for cancel; the second is
        // the total number of backgrounds afterwards, including the one that was already there.
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("backgrounds");
        QTest::newRow("cancel adds nothing") << 1 << 1;
        QTest::newRow("add") << 0 << 2;
    }
    void secondBackgroundAsksFirst()
    {
        QFETCH(int, button);
        QFETCH(int, backgrounds);
        Fixture f;
        f.addRect(QPointF(50, 50));
        f.perform(QStringLiteral("addBackground"));
        // The first background is added without a question, so the box that appears below belongs
        // to the second one.
        QVERIFY(!f.messageBox());
        f.perform(QStringLiteral("addBackground"));
        QMessageBox* box = nullptr;
        // The assignment sits inside the polled condition, so box is set anew on each try and
        // holds the visible box once the check succeeds.
        QTRY_VERIFY((box = f.messageBox()));
        // One rectangle and one background: the second background must not exist while the
        // question is still open.
        QCOMPARE(f.container->objectsCount(), 2);
        QAbstractButton* chosen = nullptr;
        // The button is found by its localized label, which does not depend on the order in which
        // the platform lays out the buttons.
        for (QAbstractButton* candidate : box->buttons()) {
            if (candidate->text()
                == localized(button == 0 ? QStringLiteral("_Common_Add") : QStringLiteral("_Common_Cancel")))
                chosen = candidate;
        }
        QVERIFY(chosen);
        chosen->click();
        // Counted by type among the top-level objects, because the total alone would not tell a
        // background from another kind of object.
        auto countBackgrounds = [&f] {
            int count = 0;
            for (ECBaseObject* object : f.container->objects())
                count += qobject_cast<ECBackgroundObject*>(object) ? 1 : 0;
            return count;
        };
        // Polled, since the answer may be acted on only after the click has returned. In the
        // cancel row the count is right from the start, so the wait ends at once.
        QTRY_COMPARE(countBackgrounds(), backgrounds);
        QVERIFY(!f.messageBox());
        // Holds after both answers: whether one or two backgrounds exist, one of them is the
        // backmost object.
        QVERIFY(qobject_cast<ECBackgroundObject*>(f.container->objects().first()));
    }

    void imagePanelPlacesEachKindOfFile_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("className"); // empty: nothing added
        QTest::addColumn<int>("added");
        QTest::newRow("png") << "photo.png"
                             << "ECImageObject" << 1;
        QTest::newRow("pdf") << "page.pdf"
                             << "ECPDFObject" << 1;
        // Same content as the row before, with an upper-case extension. The kind of file must be
        // recognised without regard to case.
        QTest::newRow("PDF in capitals") << "PAGE.PDF"
                                         << "ECPDFObject" << 1;
        // The two rect elements become two separate shapes, hence a count of 2 and the class of a
        // rectangle instead of an image.
        QTest::newRow("svg is imported as objects") << "drawing.svg"
                                                    << "ECRectObject" << 2;
        QTest::newRow("eps") << "figure.eps"
                             << "ECImageObject" << 1;
        // The bounding box begins at 300,400 here. The row checks that the picture is cut out at
        // that place and not at the page's corner.
        QTest::newRow("eps away from the origin") << "offset.eps"
                                                  << "ECImageObject" << 1;
        QTest::newRow("not an image") << "broken.png"
                                      << "" << 0;
        QTest::newRow("not an EPS file: told why") << "broken.eps"
                                                   << "" << 0;
    }
    void imagePanelPlacesEachKindOfFile()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, className);
        QFETCH(int, added);
        Fixture f;
        const QString path = f.env.path(fileName);
        // Lower-cased so that PAGE.PDF receives PDF bytes in the chain below, just as page.pdf
        // does.
        const QString suffix = QFileInfo(fileName).suffix().toLower();
        // This has to be asked first. The broken files end in png and eps as well and would
        // otherwise be given valid content.
        if (fileName.startsWith(QLatin1String("broken"))) {
            AppTestEnvironment::writeFile(path, "no picture here");
        } else if (suffix == QLatin1String("png")) {
            QImage image(64, 32, QImage::Format_ARGB32);
            image.fill(Qt::blue);
            QVERIFY(image.save(path));
        } else if (suffix == QLatin1String("pdf")) {
            AppTestEnvironment::writeFile(path, pdfBytes());
        } else if (suffix == QLatin1String("svg")) {
            AppTestEnvironment::writeFile(path,
                                          "<svg xmlns='http://www.w3.org/2000/svg' width='100' height='100'>"
                                          "<rect x='0' y='0' width='40' height='40' fill='red'/>"
                                          "<rect x='50' y='50' width='40' height='40' fill='blue'/></svg>");
        } else if (fileName == QLatin1String("offset.eps")) {
            // The whole page is painted blue and then the area of the bounding box red. A picture
            // cut at the wrong place would have a blue centre and fail the colour check further
            // down.
            AppTestEnvironment::writeFile(path,
                                          "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 300 400 400 450\n"
                                          "0 0 1 setrgbcolor 0 0 1000 1000 rectfill "
                                          "1 0 0 setrgbcolor 300 400 100 50 rectfill showpage\n%%EOF\n");
        } else {
            // The drawing fills its bounding box of 100 by 50 exactly, which gives a red picture
            // twice as wide as it is high.
            AppTestEnvironment::writeFile(path,
                                          "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 50\n"
                                          "1 0 0 setrgbcolor 0 0 100 50 rectfill showpage\n%%EOF\n");
        }
        // The name comes after the layers panel was told.
        QStringList namesWhenRevealed;
        // Records the object's name at the moment of the reveal. Comparing it later with the final
        // name shows which of the two happened first.
        f.onReveal = [&namesWhenRevealed](ECBaseObject* object) { namesWhenRevealed << object->userName(); };

        const int steps = f.document->undoStack()->count();
        // Calls the handler that runs when the file panel closes, so no panel has to be shown. The
        // second argument is its result: 1 for a chosen file, and 0 for cancelling, as used at the
        // end of this test.
        f.document->addImagePanelDidEnd(QUrl::fromLocalFile(path), 1);
        ECUndo::closeImplicitGroup(f.document->undoStack());
        // One step when something was placed and none when nothing was. The SVG row adds two
        // objects and still has to be a single step.
        QCOMPARE(f.document->undoStack()->count(), steps + (added > 0 ? 1 : 0));
        // For files that can be placed, no message box may be open. For the broken rows the
        // condition is true at once, and the box is waited for below.
        QTRY_VERIFY(!f.messageBox() || added == 0);
        QCOMPARE(f.container->objectsCount(), added);
        if (added == 0) {
            QVERIFY(f.revealed.isEmpty());
            // A file that gives nothing says what went wrong.
            QTRY_VERIFY(f.messageBox());
            return;
        }
        ECBaseObject* object = f.container->objects().last();
        QCOMPARE(object->className(), className);
        // Only the SVG row expects rectangles. It ends here, because the name, selection and size
        // checks below are about a single placed object.
        if (className == QLatin1String("ECRectObject")) {
            QVERIFY(f.revealed.isEmpty()); // SVG import reveals nothing
            return;
        }
        // The file name without its last extension becomes the object's name, so photo.png gives
        // photo.
        QCOMPARE(object->userName(), QFileInfo(fileName).completeBaseName());
        // One entry, and an empty one: the object was revealed once, while it still had no name.
        QCOMPARE(namesWhenRevealed, QStringList({ QString() }));
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ object }));
        QVERIFY(object->scale().width() > 0 && object->scale().height() > 0);
        if (auto* pdf = qobject_cast<ECPDFObject*>(object)) {
            QVERIFY(pdf->isValid());
            QCOMPARE(pdf->scale(), QSizeF(200, 100)); // the page's size
        }
        if (auto* image = qobject_cast<ECImageObject*>(object)) {
            const QImage picture = image->imageRef();
            QVERIFY(!picture.isNull());
            // Both fixtures are one colour: the pixels arrive in the right channels.
            const QColor centre = picture.pixelColor(picture.width() / 2, picture.height() / 2);
            // The EPS files are red and the PNG is blue. If red and blue were swapped on the way
            // in, both kinds would fail.
            QCOMPARE(centre.rgb(), suffix == QLatin1String("eps") ? qRgb(255, 0, 0) : qRgb(0, 0, 255));
            // The pixel size may follow any resolution, but the shape must be 100 to 50. The
            // comparison has practically no tolerance, so the width must be exactly twice the
            // height.
            if (suffix == QLatin1String("eps"))
                QCOMPARE(double(picture.width()) / picture.height(), 2.0); // the bounding box's shape
        }
        // Cancelling the panel does nothing.
        f.document->addImagePanelDidEnd(QUrl::fromLocalFile(path), 0);
        QCOMPARE(f.container->objectsCount(), added);
    }

    // Whatever the panel hands over, the user is told why nothing was placed; nothing waits on
    // a pipe or reads a device without end, and Undo has nothing new.
    void imagePanelRefusesWhatCannotBePlaced_data()
    {
        // The file name carries the extension that the panel would go by, while the kind says what
        // really lies at that path. The rows set the two against each other.
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("kind");
        QTest::newRow("text named png") << "words.png"
                                        << "text";
        QTest::newRow("text of no kind") << "words.txt"
                                         << "text";
        QTest::newRow("text without extension") << "words"
                                                << "text";
        // Opening a pipe for reading normally blocks until somebody writes to it, and nobody does
        // here. The test would hang and not merely fail if the handler opened it.
        QTest::newRow("pipe named png") << "pipe.png"
                                        << "pipe";
        QTest::newRow("pipe named pdf") << "pipe.pdf"
                                        << "pipe";
        // A link to /dev/zero yields bytes without end, so reading the file to its end would never
        // finish. Its own name ends in pdf, although the target's does not.
        QTest::newRow("device named pdf") << "zero.pdf"
                                          << "device";
        QTest::newRow("folder named png") << "folder.png"
                                          << "folder";
    }
    void imagePanelRefusesWhatCannotBePlaced()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, kind);
        Fixture f;
        const QString path = f.env.path(fileName);
        // Pipes are made with the system call and given read and write permission for the owner.
        // The device is a symbolic link in the test folder, and the remaining kinds are a real
        // folder and a plain text file.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("device"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else
            AppTestEnvironment::writeFile(path, "no picture here");
        const int steps = f.document->undoStack()->count();
        f.document->addImagePanelDidEnd(QUrl::fromLocalFile(path), 1);
        ECUndo::closeImplicitGroup(f.document->undoStack());
        // The document is examined right after the call, while the message box is waited for
        // below. A refusal must not leave a half-placed object or an undo step behind, even for a
        // moment.
        QCOMPARE(f.container->objectsCount(), 0);
        QCOMPARE(f.document->undoStack()->count(), steps);
        QVERIFY(f.revealed.isEmpty());
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = f.messageBox()));
        // The message must contain the file's name, so that the user can tell which file was
        // turned down.
        QVERIFY2(box->text().contains(fileName), qPrintable(box->text()));
    }

    void clipartOfAnUnknownCategoryAddsNothing()
    {
        Fixture f;
        // The command takes the category from the user defaults and not from an argument, so the
        // test steers it by writing that key.
        ECPreferenceController::userDefaults()->setValue(ECPreferenceController::LastSelectedClipartCategoryKey,
                                                         QStringLiteral("NoSuchCategory"));
        f.perform(QStringLiteral("addClipart"));
        QCOMPARE(f.container->objectsCount(), 0);
        QVERIFY(f.revealed.isEmpty());

        ECPreferenceController::userDefaults()->setValue(ECPreferenceController::LastSelectedClipartCategoryKey,
                                                         QString());
        f.perform(QStringLiteral("addClipart"));
        // After the setting is changed the same command adds a clipart object, which shows that
        // the category was what stopped it before.
        QCOMPARE(f.container->objectsCount(), 1);
        QCOMPARE(f.container->objects().first()->className(), QStringLiteral("ECPathClipartObject"));
        QCOMPARE(f.revealed.size(), 1);
        // The new clipart asks for the clipart picker mode, never for the mode asked for last
        // (path editing, a clipart being a path); that mode is refused until it exists.
        QCOMPARE(f.canvas->requestedSingleObjectToolsMode(), 6);
        QVERIFY(
            !qobject_cast<ECPathObjectEditSingleObjectToolsModeAdaptor*>(f.canvas->objectForSingleObjectToolMode()));
    }

    void embedCommands()
    {
        Fixture f;
        f.perform(QStringLiteral("embedNewEmpty"));
        QCOMPARE(f.container->objectsCount(), 1);
        auto* empty = qobject_cast<ECEmbeddedDocumentObject*>(f.container->objects().first());
        // The object alone is not enough: it must carry a document of its own. The first half of
        // the condition keeps the second from being evaluated on a null pointer.
        QVERIFY(empty && empty->embeddedDocument());
        // An empty embedded document still has one artboard, and that artboard has no objects.
        QCOMPARE(empty->embeddedDocument()->objectsContainersCount(), 1);
        QCOMPARE(empty->embeddedDocument()->primaryObjectsContainer()->objectsCount(), 0);
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ empty }));
        QVERIFY(f.revealed.isEmpty()); // embeds are not revealed

        const QString good = f.env.path(QStringLiteral("good.emblara"));
        // A real document file with a single object on its artboard. The same file is embedded as
        // a copy first and as a link afterwards.
        AppTestEnvironment::writeFile(good, AppTestEnvironment::starDocumentBytes());
        QVERIFY(f.document->embedAsCopyFromURL(QUrl::fromLocalFile(good)));
        auto* copy = qobject_cast<ECEmbeddedDocumentObject*>(f.container->objects().last());
        QVERIFY(copy && copy->embeddedDocument());
        // The one object of the file arrived in the copy, so the content was read and not just an
        // empty document created.
        QCOMPARE(copy->embeddedDocument()->primaryObjectsContainer()->objectsCount(), 1);
        QVERIFY(f.document->embedAsFileLinkFromURL(QUrl::fromLocalFile(good)));
        // What marks the link is that it remembers the file it came from.
        QCOMPARE(qobject_cast<ECEmbeddedDocumentObject*>(f.container->objects().last())->fileURL(),
                 QUrl::fromLocalFile(good));
        // Counted at the top level. The empty embed was still selected when the copy was added,
        // and the new object went beside it and not into it.
        QCOMPARE(f.container->objectsCount(), 3);
    }

    void embedAsCopyRefusesUnreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("code");
        // The unreadable file is made from valid bytes by overwriting the four at offset 12 with a
        // version one higher than the current one, in big-endian order. The rest stays intact, so
        // it can be refused for nothing but its version.
        QByteArray newer = AppTestEnvironment::starDocumentBytes();
        qToBigEndian(quint32(ECDocument::currentDocumentVersion() + 1), newer.data() + 12);
        // The numbers are error codes of MyDocument: 100 is expected for a file from a newer
        // version and 200 for bytes that are no document.
        QTest::newRow("newer") << newer << 100;
        QTest::newRow("garbage") << QByteArray("not a document") << 200;
    }
    void embedAsCopyRefusesUnreadableFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, code);
        Fixture f;
        const QString path = f.env.path(QStringLiteral("bad.emblara"));
        AppTestEnvironment::writeFile(path, bytes);
        QVERIFY(!f.document->embedAsCopyFromURL(QUrl::fromLocalFile(path)));
        QCOMPARE(f.container->objectsCount(), 0);
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = f.messageBox()));
        // The expected text is fetched from the same error the document reports, so the test
        // checks that the right reason is shown without repeating its wording.
        QCOMPARE(box->text(), MyDocument::readError(MyDocument::ErrorCode(code)).localizedDescription());
    }

    // A link that shows nothing is refused with its reason, before anything is recorded: the
    // document stays unedited and Undo has nothing new to take back.
    void embedAsFileLinkRefusesWhatIsNoDocument_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // A pipe and a folder are recognised by what they are, while garbage and a missing file
        // fail when they are read. The message column holds just the part of the text that tells
        // the two cases apart.
        QTest::newRow("named pipe") << "pipe"
                                    << "not a regular file";
        QTest::newRow("folder") << "folder"
                                << "not a regular file";
        QTest::newRow("garbage") << "garbage"
                                 << "cannot be read";
        QTest::newRow("missing") << "missing"
                                 << "cannot be read";
    }
    void embedAsFileLinkRefusesWhatIsNoDocument()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        Fixture f;
        const QString path = f.env.path(QStringLiteral("link-") + kind);
        // The missing row matches none of the branches, so nothing is created and the path leads
        // nowhere.
        if (kind == QLatin1String("pipe"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("garbage"))
            AppTestEnvironment::writeFile(path, QByteArray("not a document"));
        // Establishes the starting point for the same check after the refusal. No rectangle is
        // added in this test, since that would already mark the document as edited.
        QVERIFY(!f.document->isDocumentEdited());
        const int steps = f.document->undoStack()->count();
        QVERIFY(!f.document->embedAsFileLinkFromURL(QUrl::fromLocalFile(path)));
        ECUndo::closeImplicitGroup(f.document->undoStack());
        QCOMPARE(f.container->objectsCount(), 0);
        QCOMPARE(f.document->undoStack()->count(), steps);
        // Even a change that was recorded and taken back at once could leave the document marked
        // as edited. The refusal has to come before that.
        QVERIFY(!f.document->isDocumentEdited());
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = f.messageBox()));
        QVERIFY2(box->text().contains(message), qPrintable(box->text()));
    }

    void selectAllCopyCutPaste()
    {
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(50, 50), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(150, 50), QStringLiteral("b"));
        // A locked object stays out of Select All, so just the first rectangle is expected in the
        // selection.
        b->setLocked(true);
        QVERIFY(f.perform(QStringLiteral("selectAll")));
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ a }));
        f.perform(QStringLiteral("deselectAll"));
        QVERIFY(f.canvas->selectedObjects().isEmpty());

        // Cut with nothing to copy deletes nothing and leaves the pasteboard alone.
        QGuiApplication::clipboard()->setText(QStringLiteral("keep"));
        // Nothing is selected at this point. The word put on the clipboard serves as a marker: it
        // would be gone if the command had written an empty selection.
        f.perform(QStringLiteral("cut"));
        QCOMPARE(f.container->objectsCount(), 2);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("keep"));

        // Unlocked again so that both rectangles can be cut. Closing the group keeps this change
        // apart from the cut, whose steps are counted next.
        b->setLocked(false);
        ECUndo::closeImplicitGroup(f.document->undoStack());
        f.canvas->setSelectedObjects({ a, b });
        const int steps = f.document->undoStack()->count();
        f.perform(QStringLiteral("cut"));
        QCOMPARE(f.container->objectsCount(), 0);
        // The cut objects are on the clipboard in the application's own format, which paste reads
        // back below.
        QVERIFY(QGuiApplication::clipboard()->mimeData()->hasFormat(ECObjectsContainer::objectsPasteboardMimeType));
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        f.perform(QStringLiteral("paste"));
        // Pasted objects keep their names and their order. Unlike with duplicate, no prefix is put
        // before the name.
        QCOMPARE(f.names(f.container->objects()), QStringList({ "a", "b" }));
        QCOMPARE(f.canvas->selectedObjects().size(), 2);
        // The first undo takes the pasted objects away and the second one brings the cut ones
        // back, which makes two again.
        f.perform(QStringLiteral("undo"));
        f.perform(QStringLiteral("undo"));
        QCOMPARE(f.container->objectsCount(), 2);
    }

    void duplicateNamesAndPlacesCopies_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("copyNames");
        const QString prefix = localized(QStringLiteral("_MyDocument_ObjectCopyPrefix"));
        // The prefix is placed before a name once: "Star" gains it, a name that already starts
        // with it is left as it is, and an empty name stays empty. It is looked up as a localized
        // text and not written out here.
        QTest::newRow("one named") << QStringList({ "Star" }) << QStringList({ prefix + " Star" });
        QTest::newRow("already a copy") << QStringList({ prefix + " Star" }) << QStringList({ prefix + " Star" });
        QTest::newRow("nameless") << QStringList({ "" }) << QStringList({ "" });
        QTest::newRow("three") << QStringList({ "a", "", "c" }) << QStringList({ prefix + " a", "", prefix + " c" });
    }
    void duplicateNamesAndPlacesCopies()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, copyNames);
        Fixture f;
        QList<ECBaseObject*> originals;
        // The originals stand apart from each other, at 30,40, then 90,50, then 150,60, so copies
        // that keep their places can be told from copies that were moved to one spot.
        for (int i = 0; i < names.size(); ++i)
            originals << f.addRect(QPointF(30 + 60 * i, 40 + 10 * i), names.at(i));
        f.canvas->setSelectedObjects(originals);
        const int steps = f.document->undoStack()->count();

        QVERIFY(f.perform(QStringLiteral("duplicate")));
        // The copies come after the originals in the list, which means in front of them. Skipping
        // as many entries as there were originals leaves the copies alone.
        const QList<ECBaseObject*> copies = f.container->objects().mid(names.size());
        QCOMPARE(copies.size(), names.size());
        QCOMPARE(f.names(copies), copyNames);
        QCOMPARE(f.canvas->selectedObjects(), copies);
        // Just the first copy is revealed, however many were made.
        QCOMPARE(f.revealed, QList<ECBaseObject*>({ copies.first() }));
        const QRectF visible
            = f.canvas->visibleRectInObjectsContainer(QVariant::fromValue<QObject*>(f.container)).toRectF();
        for (int i = 0; i < copies.size(); ++i) {
            // Equal names and places are allowed, but each copy needs an identifier of its own.
            QVERIFY(copies.at(i)->uniqueIdentifier() != originals.at(i)->uniqueIdentifier());
            // One copy is centred in view, several keep their places.
            QCOMPARE(copies.at(i)->position(), copies.size() == 1 ? visible.center() : originals.at(i)->position());
        }
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
    }

    void duplicateWithoutSelectionDuplicatesTheArtboard()
    {
        Fixture f;
        f.addRect(QPointF(50, 50));
        // An empty selection is what makes the same command act on the artboard instead of on
        // objects.
        f.canvas->setSelectedObjects({});
        QVERIFY(f.perform(QStringLiteral("duplicate")));
        QCOMPARE(f.document->document()->objectsContainersCount(), 2);
        // The new artboard comes last and has the rectangle in it, so the content was duplicated
        // along with the artboard.
        QCOMPARE(f.document->document()->objectsContainers().last()->objectsCount(), 1);
        f.perform(QStringLiteral("undo"));
        QCOMPARE(f.document->document()->objectsContainersCount(), 1);
    }

    void deleteWarnsAboutOrphanedInstances()
    {
        Fixture f;
        ECRectObject* root = f.addRect(QPointF(50, 50));
        f.canvas->setSelectedObjects({ root });
        f.perform(QStringLiteral("addInstance"));
        QCOMPARE(f.container->objectsCount(), 2);

        f.canvas->setSelectedObjects({ root });
        f.perform(QStringLiteral("delete"));
        QMessageBox* box = nullptr;
        QTRY_VERIFY((box = f.messageBox()));
        // Both objects are still there while the question is open. The deletion may only follow
        // the answer.
        QCOMPARE(f.container->objectsCount(), 2);
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == localized(QStringLiteral("_Common_Delete")))
                button->click();
        }
        // The root is gone and its instance stays behind, which is what the question warned about.
        QTRY_COMPARE(f.container->objectsCount(), 1);

        // In a single-object tool mode nothing is asked.
        ECPreferenceController::userDefaults()->setValue(ECPreferenceController::LastSelectedClipartCategoryKey,
                                                         QString());
        // This adds the clipart to the orphaned instance left from above. With the clipart's own
        // instance the artboard then holds three objects.
        f.perform(QStringLiteral("addClipart"));
        ECBaseObject* clipart = f.container->objects().last();
        f.canvas->setSelectedObjects({ clipart });
        f.perform(QStringLiteral("addInstance"));
        QCOMPARE(f.container->objectsCount(), 3);
        QVERIFY(f.canvas->enterSingleObjectToolModeForObject(clipart, 0));
        // Selected anew after the mode was entered, so that the delete is certain to be aimed at
        // the clipart.
        f.canvas->setSelectedObjects({ clipart });
        f.perform(QStringLiteral("delete"));
        QVERIFY(!f.messageBox());
        // Three less the clipart leaves the two instances. That the count changes at once, without
        // an answer, shows that no question stood in the way.
        QCOMPARE(f.container->objectsCount(), 2);
        QVERIFY(!f.container->containsObject(clipart));

        // Without instances nothing is asked.
        f.canvas->setSelectedObjects(f.container->objects());
        f.perform(QStringLiteral("delete"));
        QCOMPARE(f.container->objectsCount(), 0);
        QVERIFY(!f.messageBox());
    }

    void arrangeCommands_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QList<QPointF>>("positions"); // of a, b, c after the command
        QTest::addColumn<QStringList>("order"); // back to front after the command
        // a (40×30 at 30,40), b at 100,80, c at 200,60; a b c from back to front.
        const QList<QPointF> unchanged = { { 30, 40 }, { 100, 80 }, { 200, 60 } };
        // The three rectangles are all 40 by 30. Aligning their edges therefore gives the same
        // numbers as aligning their positions, here the smallest x of 30, and y is left alone.
        QTest::newRow("alignLeft") << "alignLeft" << QList<QPointF>({ { 30, 40 }, { 30, 80 }, { 30, 60 } })
                                   << QStringList({ "a", "b", "c" });
        QTest::newRow("alignRight") << "alignRight" << QList<QPointF>({ { 200, 40 }, { 200, 80 }, { 200, 60 } })
                                    << QStringList({ "a", "b", "c" });
        // The middle of the outermost positions counts, (30 + 200) / 2 = 115, not the average of
        // all three, which would be 110.
        QTest::newRow("alignCenter") << "alignCenter" << QList<QPointF>({ { 115, 40 }, { 115, 80 }, { 115, 60 } })
                                     << QStringList({ "a", "b", "c" });
        QTest::newRow("alignTop") << "alignTop" << QList<QPointF>({ { 30, 40 }, { 100, 40 }, { 200, 40 } })
                                  << QStringList({ "a", "b", "c" });
        // Halfway between the smallest and largest y: (40 + 80) / 2 = 60, which is where c already
        // is.
        QTest::newRow("alignMiddle") << "alignMiddle" << QList<QPointF>({ { 30, 60 }, { 100, 60 }, { 200, 60 } })
                                     << QStringList({ "a", "b", "c" });
        QTest::newRow("alignBottom") << "alignBottom" << QList<QPointF>({ { 30, 80 }, { 100, 80 }, { 200, 80 } })
                                     << QStringList({ "a", "b", "c" });
        // The outer two stay where they are and the middle one moves to equal distances, from 100
        // to 115. Heights do not change.
        QTest::newRow("distributeHorizontal")
            << "distributeHorizontal" << QList<QPointF>({ { 30, 40 }, { 115, 80 }, { 200, 60 } })
            << QStringList({ "a", "b", "c" });
        // Only a is selected for the stacking commands. Here it goes from the back to the last
        // entry, the front, while b and c keep their order.
        QTest::newRow("bringToFront") << "bringToFront" << unchanged << QStringList({ "b", "c", "a" });
        QTest::newRow("sendToBack") << "sendToBack" << unchanged << QStringList({ "a", "b", "c" });
        // A single step forward exchanges a with its neighbour b and leaves c in front.
        QTest::newRow("moveOneCloserToFront") << "moveOneCloserToFront" << unchanged << QStringList({ "b", "a", "c" });
        QTest::newRow("moveOneCloserToBack") << "moveOneCloserToBack" << unchanged << QStringList({ "a", "b", "c" });
    }
    void arrangeCommands()
    {
        QFETCH(QString, action);
        QFETCH(QList<QPointF>, positions);
        QFETCH(QStringList, order);
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(30, 40), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(100, 80), QStringLiteral("b"));
        ECRectObject* c = f.addRect(QPointF(200, 60), QStringLiteral("c"));
        // Stacking commands get the first object alone, the others all three.
        f.canvas->setSelectedObjects(action.contains(QLatin1String("align"))
                                             || action.contains(QLatin1String("distribute"))
                                         ? QList<ECBaseObject*>({ a, b, c })
                                         : QList<ECBaseObject*>({ a }));
        const int steps = f.document->undoStack()->count();
        // The backmost object cannot go further back: those commands are disabled and refused.
        const bool refused = action == QLatin1String("sendToBack") || action == QLatin1String("moveOneCloserToBack");
        // perform reports whether the command ran, so a disabled command is expected to return
        // false here.
        QCOMPARE(f.perform(action), !refused);
        const QList<ECRectObject*> objects = { a, b, c };
        for (int i = 0; i < 3; ++i)
            QCOMPARE(objects.at(i)->position(), positions.at(i));
        QCOMPARE(f.names(f.container->objects()), order);
        // A command that changed something must have added exactly one step, and a refused one
        // none. With two or more added steps neither branch passes.
        const bool changed = f.document->undoStack()->count() == steps + 1;
        if (changed) {
            f.perform(QStringLiteral("undo"));
            QCOMPARE(a->position(), QPointF(30, 40));
            QCOMPARE(f.names(f.container->objects()), QStringList({ "a", "b", "c" }));
        } else {
            QCOMPARE(f.document->undoStack()->count(), steps);
        }
    }

    void mirrorAndFocus()
    {
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(30, 40));
        f.canvas->setSelectedObjects({ a });
        f.perform(QStringLiteral("mirrorHorizontal"));
        QVERIFY(a->mirroredHorizontally());
        f.perform(QStringLiteral("mirrorVertical"));
        QVERIFY(a->mirroredVertically());
        // The command is a switch: the first call enters focus mode and the second leaves it.
        f.perform(QStringLiteral("focus"));
        QVERIFY(f.canvas->isInFocusMode());
        f.perform(QStringLiteral("focus"));
        QVERIFY(!f.canvas->isInFocusMode());
        // Kept for the end, because the conversion puts an ECPathObject where the rectangle was,
        // and nothing after it uses the rectangle any more.
        f.perform(QStringLiteral("convertToPath"));
        QCOMPARE(f.container->objects().first()->className(), QStringLiteral("ECPathObject"));
    }

    void groupKeepsTheStackingOrder()
    {
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(30, 40), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(100, 80), QStringLiteral("b"));
        ECRectObject* c = f.addRect(QPointF(200, 60), QStringLiteral("c"));
        ECRectObject* d = f.addRect(QPointF(200, 160), QStringLiteral("d"));
        // Selected out of order: the group follows the stacking order, at the first's place.
        f.canvas->setSelectedObjects({ d, b });
        const int steps = f.document->undoStack()->count();
        QVERIFY(f.perform(QStringLiteral("addGroup")));
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        QCOMPARE(f.container->objectsCount(), 3);
        // Without b and d the list is a, c. The group takes the place of d, the object named
        // first, and so comes after c at index 2.
        auto* group = qobject_cast<ECGroupObject*>(f.container->objects().at(2));
        QVERIFY(group);
        // The empty string is the new group, which has no name.
        QCOMPARE(f.names(f.container->objects()), QStringList({ "a", "c", "" }));
        QCOMPARE(f.names(group->subObjects()), QStringList({ "b", "d" }));
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ group }));

        // A group with one of its own members is grouped once, whole, at the place of the
        // first object given.
        f.canvas->setSelectedObjects({ group, b, a });
        // b is already inside the selected group and must not be pulled out of it. The new group
        // holds a and the whole first group, in stacking order, while b stays with d.
        f.perform(QStringLiteral("addGroup"));
        QCOMPARE(f.container->objectsCount(), 2);
        auto* outer = qobject_cast<ECGroupObject*>(f.canvas->selectedObjects().value(0));
        QVERIFY(outer);
        QCOMPARE(outer->subObjects(), QList<ECBaseObject*>({ a, group }));
        QCOMPARE(group->subObjects(), QList<ECBaseObject*>({ b, d }));
        QCOMPARE(f.container->objects(), QList<ECBaseObject*>({ c, outer }));

        // Inside a group the new group takes the first object's place.
        f.canvas->setSelectedObjects({ b });
        // b sits two groups deep at this point. The new group has to appear at b's index inside
        // the same parent, ahead of d, and not at the top level.
        f.perform(QStringLiteral("addGroup"));
        auto* inner = qobject_cast<ECGroupObject*>(f.canvas->selectedObjects().value(0));
        QVERIFY(inner);
        QCOMPARE(group->subObjects(), QList<ECBaseObject*>({ inner, d }));
        QCOMPARE(inner->subObjects(), QList<ECBaseObject*>({ b }));

        // Undo takes each grouping back in one step.
        f.perform(QStringLiteral("undo"));
        f.perform(QStringLiteral("undo"));
        f.perform(QStringLiteral("undo"));
        QCOMPARE(f.container->objects(), QList<ECBaseObject*>({ a, b, c, d }));
    }

    // The editor makes no document the writer would refuse: grouping, pasting or moving an
    // object into a group past the nesting limit is refused whole, with the reason.
    void editsStopAtTheNestingLimit_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<int>("level"); // of the rectangle after the edit
        QTest::addColumn<bool>("allowed");
        // The rows are built from the limit itself, so they stay right if the limit changes. Each
        // edit is tried at exactly the limit, which must work, and one level beyond, which must
        // not.
        const int limit = ECDocumentLimits::maximumObjectNesting;
        for (const QString& edit : { QStringLiteral("group"), QStringLiteral("move into a group"),
                                     QStringLiteral("paste"), QStringLiteral("embed") }) {
            QTest::addRow("%s to %d levels", qPrintable(edit), limit) << edit << limit << true;
            QTest::addRow("%s to %d levels", qPrintable(edit), limit + 1) << edit << limit + 1 << false;
        }
    }
    void editsStopAtTheNestingLimit()
    {
        QFETCH(QString, edit);
        QFETCH(int, level);
        QFETCH(bool, allowed);
        Fixture f;
        ECRectObject* rect = f.addRect(QPointF(50, 50), QStringLiteral("r"));
        if (edit == QLatin1String("embed")) {
            // A document file whose rectangle sits in groups, embedded beside the rectangle
            // here (inside its group): the file's rectangle lands at `level`.
            std::unique_ptr<ECDocument> other(ECDocument::configuredDocumentWithEmptyObjectsContainer());
            // The file is built directly as a document, without a window or undo, since only its
            // bytes are needed.
            ECObjectsContainer* board = other->primaryObjectsContainer();
            auto* inner = new ECRectObject(board);
            inner->setScale(QSizeF(40, 30));
            ECBaseObject* chain = inner;
            // The holder group takes one level, the embedded document object another and the
            // file's rectangle the last, which leaves level - 3 groups to wrap around it. For a
            // level of 10 that is seven groups: 1 + 1 + 7 + 1 = 10.
            for (int i = 0; i < level - 3; ++i) {
                auto* wrap = new ECGroupObject(nullptr); // free: members are added as a plain list
                wrap->addSubObject(chain);
                chain = wrap;
            }
            board->addObject(chain);
            const QString path = f.env.path(QStringLiteral("nested.emblara"));
            AppTestEnvironment::writeFile(path, ECArchiver::archiveDocument(other.get(), nullptr));
            // The bytes are on disk by now, so the document can be taken apart before its pointer
            // goes out of scope.
            other->teardown();
            ECGroupObject* holder = qobject_cast<ECGroupObject*>(MyDocument::groupObjects({ rect }, f.canvas).value(0));
            QVERIFY(holder);
            // Selecting the rectangle inside the holder makes the embedded document land beside
            // it, one level down, and not on the artboard itself.
            f.canvas->setSelectedObjects({ rect });
            const int steps = f.document->undoStack()->count();
            QCOMPARE(f.document->embedAsCopyFromURL(QUrl::fromLocalFile(path)), allowed);
            // The rectangle plus the embedded document, or the rectangle alone after a refusal.
            QCOMPARE(holder->subObjectsCount(), allowed ? 2 : 1);
            if (!allowed) {
                QCOMPARE(f.document->undoStack()->count(), steps);
                QMessageBox* box = nullptr;
                QTRY_VERIFY((box = f.messageBox()));
                QVERIFY2(box->text().contains(QString::number(ECDocumentLimits::maximumObjectNesting)),
                         qPrintable(box->text()));
            } else {
                QString reason;
                // Levels that the editor allowed must also be accepted by the writer. An empty
                // archive means it refused, and its reason is then printed.
                QVERIFY2(!ECArchiver::archiveDocument(f.document->document(), &reason).isEmpty(), qPrintable(reason));
            }
            return;
        }
        // Groups made by Ctrl+G around the rectangle, one level short of the edit's result; to
        // move it, a chain of empty groups beside it whose innermost one takes it.
        ECGroupObject* host = nullptr;
        // Grouping an empty list gives an empty group. It becomes the innermost one, into which
        // the rectangle is moved later.
        if (edit == QLatin1String("move into a group"))
            host = qobject_cast<ECGroupObject*>(MyDocument::groupObjects({}, f.canvas).value(0));
        ECBaseObject* outermost = host ? static_cast<ECBaseObject*>(host) : rect;
        // Wraps level - 2 groups around the start object. For a level of 10 that makes eight, with
        // the rectangle at level 9; grouping or pasting one level deeper brings it to 10. In the
        // move case the empty host sits at level 9 and the rectangle moved into it arrives at 10.
        for (int i = 1; i < level - 1; ++i)
            outermost = MyDocument::groupObjects({ outermost }, f.canvas).value(0);
        QVERIFY(outermost);
        if (edit == QLatin1String("paste")) {
            // The copied group is pasted into a document embedded one level down.
            f.canvas->setSelectedObjects({ outermost });
            // The copy is made before the embedded document is added, because adding it changes
            // the selection.
            QVERIFY(f.perform(QStringLiteral("copy")));
            f.perform(QStringLiteral("embedNewEmpty"));
            auto* holder = qobject_cast<ECEmbeddedDocumentObject*>(f.canvas->selectedObjects().value(0));
            QVERIFY(holder);
            ECObjectsContainer* inner = holder->embeddedDocument()->primaryObjectsContainer();
            QString reason;
            // Pastes straight into the embedded document's artboard. The reason comes back as a
            // string here, so the test looks at that and not at a message box.
            const QList<ECBaseObject*> added = ECEditingOperations::addObjectsFromPasteboard(
                QGuiApplication::clipboard()->mimeData(), inner, &reason);
            QCOMPARE(!added.isEmpty(), allowed);
            // The limit is named in the reason exactly when the paste was refused, and a
            // successful paste must not mention it.
            QCOMPARE(reason.contains(QStringLiteral("%1 levels").arg(ECDocumentLimits::maximumObjectNesting)),
                     !allowed);
            QCOMPARE(inner->objectsCount(), allowed ? 1 : 0);
            return;
        }
        // Taken after the groups were built, so that what follows measures the last edit alone.
        const QList<ECBaseObject*> before = f.container->objects();
        const int steps = f.document->undoStack()->count();
        if (edit == QLatin1String("group")) {
            f.canvas->setSelectedObjects({ outermost });
            f.perform(QStringLiteral("addGroup"));
        } else {
            // As the layers list moves a dragged row.
            f.container->moveObject(rect, host);
        }
        // One comparison covers both outcomes: the rectangle is at the wanted level if the edit
        // was allowed, and at some other level if it was refused.
        QCOMPARE(ECDocumentLimits::objectLevel(rect) == level, allowed);
        if (allowed) {
            // Drawn and saved.
            QVERIFY(!f.container->objects().last()->outlinePath().boundingRect().isEmpty());
            QString reason;
            QVERIFY2(!ECArchiver::archiveDocument(f.document->document(), &reason).isEmpty(), qPrintable(reason));
        } else {
            // A refusal leaves the same top-level objects in the same order, with nothing for undo
            // to take back.
            QCOMPARE(f.container->objects(), before);
            QCOMPARE(f.document->undoStack()->count(), steps);
            // The move goes directly to the artboard and not through a command, so a message box
            // is expected for grouping only. The limit is given in the box's informative text and
            // not in its main text.
            if (edit == QLatin1String("group")) {
                QMessageBox* box = nullptr;
                QTRY_VERIFY((box = f.messageBox()));
                QVERIFY2(box->informativeText().contains(QString::number(ECDocumentLimits::maximumObjectNesting)),
                         qPrintable(box->informativeText()));
            }
        }
    }

    // Grouping an instance with a member of the group it shows would put the new group, and
    // the instance, inside what the instance shows: refused whole, with no undo step.
    void groupThatWouldPutAnInstanceInsideWhatItShowsIsRefused()
    {
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(30, 40), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(100, 80), QStringLiteral("b"));
        ECRectObject* c = f.addRect(QPointF(200, 60), QStringLiteral("c"));
        auto* root = qobject_cast<ECGroupObject*>(MyDocument::groupObjects({ a, b }, f.canvas).value(0));
        QVERIFY(root);
        // The instance is built by hand and given its root before it is added.
        // setRootObjectOfInstance reports whether the root was accepted, which the test needs for
        // a valid starting point.
        auto* instance = new ECInstanceObject(f.container);
        QVERIFY(instance->setRootObjectOfInstance(root));
        f.container->addObject(instance);
        ECUndo::closeImplicitGroup(f.document->undoStack());
        const int steps = f.document->undoStack()->count();
        // Copied before the attempt, so that the list afterwards can be compared object by object.
        const QList<ECBaseObject*> top = f.container->objects();

        // a is named first, so the new group would take its place inside the root. The instance
        // would then sit within the very group it shows.
        f.canvas->setSelectedObjects({ a, instance });
        f.perform(QStringLiteral("addGroup"));
        QCOMPARE(f.document->undoStack()->count(), steps);
        QCOMPARE(f.container->objects(), top);
        QCOMPARE(root->subObjects(), QList<ECBaseObject*>({ a, b }));
        QCOMPARE(instance->rootObjectOfInstance(), root);
        // The selection survives the refusal as well, in the order it was set.
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ a, instance }));

        // Started from the instance, the group goes beside the root and takes its member.
        f.canvas->setSelectedObjects({ instance, c });
        QVERIFY(f.perform(QStringLiteral("addGroup")));
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        auto* made = qobject_cast<ECGroupObject*>(f.canvas->selectedObjects().value(0));
        // No enclosing group means the new group is at the top level, outside the root, so the
        // instance may be a member of it.
        QVERIFY(made && !made->enclosingGroupObject());
        QCOMPARE(made->subObjects(), QList<ECBaseObject*>({ c, instance }));
    }

    void groupAcrossTwoArtboards()
    {
        Fixture f;
        ECObjectsContainer* second = f.document->document()->addNewObjectsContainer();
        // Two objects on each artboard. Adding them closes the undo group, which also separates
        // the new artboard from the grouping that is undone at the end.
        ECRectObject* a = f.addRect(QPointF(30, 40), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(100, 80), QStringLiteral("b"));
        ECRectObject* x = f.addRect(QPointF(30, 40), QStringLiteral("x"), second);
        ECRectObject* y = f.addRect(QPointF(100, 80), QStringLiteral("y"), second);
        // The objects are given mixed and out of order. Each artboard gets a group of its own,
        // since a group cannot reach across two, and inside it the stacking order of that artboard
        // applies.
        const QList<ECBaseObject*> groups = MyDocument::groupObjects({ y, a, b, x }, f.canvas);
        ECUndo::closeImplicitGroup(f.document->undoStack());
        QCOMPARE(groups.size(), 2);
        // A canvas selection lives in one artboard: the first group's.
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ groups.first() }));
        QCOMPARE(qobject_cast<ECGroupObject*>(f.container->objects().value(0))->subObjects(),
                 QList<ECBaseObject*>({ a, b }));
        QCOMPARE(qobject_cast<ECGroupObject*>(second->objects().value(0))->subObjects(),
                 QList<ECBaseObject*>({ x, y }));
        QCOMPARE(f.container->objectsCount(), 1);
        QCOMPARE(second->objectsCount(), 1);

        // A single undo removes both groups, so the work on two artboards counted as one step.
        f.perform(QStringLiteral("undo"));
        QCOMPARE(f.container->objects(), QList<ECBaseObject*>({ a, b }));
        QCOMPARE(second->objects(), QList<ECBaseObject*>({ x, y }));
    }

    void emptyGroup()
    {
        Fixture f;
        // A background alone is no group's member: nothing is made of it.
        f.perform(QStringLiteral("addBackground"));
        // The background is still selected from having been added, so it is the only thing the
        // command could group.
        f.perform(QStringLiteral("addGroup"));
        QCOMPARE(f.container->objectsCount(), 1);
        QVERIFY(qobject_cast<ECBackgroundObject*>(f.container->objects().first()));
        // This undo removes the background itself. Had the refused grouping left a step behind,
        // the background would still be there.
        f.perform(QStringLiteral("undo"));
        QCOMPARE(f.container->objectsCount(), 0);

        // Unlike addGroup, this command makes a group without members, and does so even though
        // nothing is selected.
        f.perform(QStringLiteral("addEmptyGroupWithoutGroupingSelection"));
        QCOMPARE(f.container->objectsCount(), 1);
        auto* group = qobject_cast<ECGroupObject*>(f.container->objects().first());
        QVERIFY(group && group->subObjectsCount() == 0);
        QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ group }));
    }

    void ungroupPutsMembersWhereTheGroupWas_data()
    {
        // In the nested row the group sits inside another group, so its members must move up into
        // that parent and not all the way to the artboard.
        QTest::addColumn<bool>("nested");
        QTest::newRow("top level") << false;
        QTest::newRow("nested") << true;
    }
    void ungroupPutsMembersWhereTheGroupWas()
    {
        QFETCH(bool, nested);
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(30, 40), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(100, 80), QStringLiteral("b"));
        ECRectObject* c = f.addRect(QPointF(200, 60), QStringLiteral("c"));
        ECRectObject* d = f.addRect(QPointF(200, 160), QStringLiteral("d"));
        ECRectObject* e = f.addRect(QPointF(20, 160), QStringLiteral("e"));
        // b and c are neighbours, so the order is a, group, d, e. If the members take the group's
        // place the result is a, b, c, d, e; had they been put at the end, d and e would come
        // first.
        auto* group = MyDocument::groupObjects({ b, c }, f.canvas).value(0);
        QVERIFY(group);
        ECBaseObject* parent = nullptr;
        if (nested)
            parent = MyDocument::groupObjects({ a, group, d }, f.canvas).value(0);
        // The groupings were made by direct calls. Closing the group here keeps them out of the
        // step that ungroup is expected to add.
        ECUndo::closeImplicitGroup(f.document->undoStack());
        f.canvas->setSelectedObjects({ group });
        const int steps = f.document->undoStack()->count();

        QVERIFY(f.perform(QStringLiteral("ungroup")));
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        if (nested) {
            QCOMPARE(qobject_cast<ECGroupObject*>(parent)->subObjects(), QList<ECBaseObject*>({ a, b, c, d }));
            QCOMPARE(f.container->objects(), QList<ECBaseObject*>({ parent, e }));
        } else {
            QCOMPARE(f.container->objects(), QList<ECBaseObject*>({ a, b, c, d, e }));
        }
        QVERIFY(!f.container->containsObject(group));
        // The removed group must not linger in the selection, where later commands would act on an
        // object that is no longer in the document.
        QVERIFY(!f.canvas->selectedObjects().contains(group));

        f.perform(QStringLiteral("undo"));
        // The same group object returns with its members in order, so pointers and identifiers
        // from before the ungrouping are valid again.
        QVERIFY(f.container->containsObject(group));
        QCOMPARE(qobject_cast<ECGroupObject*>(group)->subObjects(), QList<ECBaseObject*>({ b, c }));
    }

    void everyCommandIsOneUndoStep_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("selection"); // "abc", "a" or "group"
        // A selection is chosen so that the command has something to change. sendToBack, for
        // instance, gets the group, which is in front, because a is already at the back.
        const QList<QPair<QString, QString>> rows = {
            { "addStar", "abc" },
            { "addInstance", "a" },
            { "addBackground", "abc" },
            { "duplicate", "abc" },
            { "duplicate", "a" },
            { "cut", "abc" },
            { "paste", "abc" },
            { "delete", "abc" },
            { "convertToPath", "abc" },
            { "mirrorHorizontal", "abc" },
            { "mirrorVertical", "abc" },
            { "alignLeft", "abc" },
            { "alignBottom", "abc" },
            { "distributeHorizontal", "abc" },
            { "distributeEvenly", "abc" },
            { "bringToFront", "a" },
            { "sendToBack", "group" },
            { "moveOneCloserToFront", "a" },
            { "addGroup", "abc" },
            { "addGroup", "group" },
            { "ungroup", "group" },
            { "addEmptyGroupWithoutGroupingSelection", "abc" },
            { "clearAllFilters", "abc" },
            { "pasteFilters", "abc" },
            { "embedNewEmpty", "abc" },
            { "addClipart", "abc" },
        };
        // Some commands appear with two selections, so the selection is part of the row name to
        // keep the names distinct.
        for (const auto& row : rows)
            QTest::newRow(qPrintable(row.first + QLatin1Char(' ') + row.second)) << row.first << row.second;
    }
    void everyCommandIsOneUndoStep()
    {
        QFETCH(QString, action);
        QFETCH(QString, selection);
        Fixture f;
        // The positions are uneven on purpose of the check below: b is not halfway between a and
        // c, which would be 125, so distributing really moves it, and the different y values give
        // aligning something to do.
        ECRectObject* a = f.addRect(QPointF(30, 40), QStringLiteral("a"));
        ECRectObject* b = f.addRect(QPointF(100, 90), QStringLiteral("b"));
        ECRectObject* c = f.addRect(QPointF(220, 60), QStringLiteral("c"));
        // Gives clearAllFilters something to remove and pasteFilters something to carry over.
        auto* fill = new ECFillWithColorFilter(nullptr);
        fill->setColor(QColor(200, 40, 40));
        a->addFilter(fill);
        ECRectObject* d = f.addRect(QPointF(60, 200), QStringLiteral("d"));
        ECRectObject* e = f.addRect(QPointF(160, 220), QStringLiteral("e"));
        ECBaseObject* group = MyDocument::groupObjects({ d, e }, f.canvas).value(0);
        ECUndo::closeImplicitGroup(f.document->undoStack());
        // Something on both pasteboards for the paste commands.
        f.canvas->setSelectedObjects({ a });
        // Filters and objects are copied by different commands. Copying happens before the step
        // count and the fingerprint are taken, so it has no part in the comparison.
        f.perform(action == QLatin1String("pasteFilters") ? QStringLiteral("copyFilters") : QStringLiteral("copy"));
        ECPreferenceController::userDefaults()->setValue(ECPreferenceController::LastSelectedClipartCategoryKey,
                                                         QString());
        f.canvas->setSelectedObjects(selection == QLatin1String("abc")     ? QList<ECBaseObject*>({ a, b, c })
                                         : selection == QLatin1String("a") ? QList<ECBaseObject*>({ a })
                                                                           : QList<ECBaseObject*>({ group }));
        // The state that undo has to restore exactly, from identifiers and stacking to geometry,
        // mirroring and filters.
        const QStringList before = fingerprint(f.document->document());
        const int steps = f.document->undoStack()->count();

        QVERIFY(f.perform(action));
        QCOMPARE(f.document->undoStack()->count(), steps + 1);
        QVERIFY(!f.document->undoStack()->undoText().isEmpty());
        // Without this, a command that did nothing would pass the comparison after undo as well.
        QVERIFY(fingerprint(f.document->document()) != before);
        f.canvas->exitFocusMode();
        QVERIFY(f.perform(QStringLiteral("undo")));
        // Equal lists mean that a single undo took back the command's whole effect and nothing
        // from before it.
        QCOMPARE(fingerprint(f.document->document()), before);
    }

    void undoIsRefusedWhileAGroupIsOpen()
    {
        Fixture f;
        f.addRect(QPointF(30, 40));
        // Opens a named group explicitly. It stays open although addRect closes the implicit one,
        // and so stands for a longer operation that has not finished.
        KTUndoManagerHelper::beginUndoGroup(f.document->undoStack(), QStringLiteral("Sheet"));
        f.addRect(QPointF(60, 40));
        // Undo is called on the document directly, since perform would also close the implicit
        // group. Both rectangles must remain, because taking back half of an open group would
        // leave it inconsistent.
        f.document->undo(nullptr);
        QCOMPARE(f.container->objectsCount(), 2);
        KTUndoManagerHelper::endUndoGroup(f.document->undoStack());
        // Once the group has ended, the same call works and takes back what was done inside it,
        // which is the second rectangle.
        f.document->undo(nullptr);
        QCOMPARE(f.container->objectsCount(), 1);
        f.document->redo(nullptr);
        QCOMPARE(f.container->objectsCount(), 2);
    }

    // File > Vectorize Image needs the imaging module. A new window validates every command
    // without loading it; opening the menu asks, and without the module the item is disabled
    // and says why.
    void vectorizeMenuItemFollowsTheImagingModule_data()
    {
        QTest::addColumn<bool>("moduleThere");
        QTest::newRow("without the module") << false;
        QTest::newRow("with the module") << true;
    }
    void vectorizeMenuItemFollowsTheImagingModule()
    {
        QFETCH(bool, moduleThere);
        // A folder without the module in it. It is declared before the guard and the fixture, so
        // it still exists when the window is destroyed and the module folder is set back.
        QTemporaryDir empty;
        QVERIFY(empty.isValid());
        ECModuleLoader::setModuleFolderForTesting(moduleThere ? QString() : empty.path());
        // The module folder is a global setting. The guard resets it even when a check fails and
        // the function returns early, so the next row does not inherit the empty folder.
        const auto restore = qScopeGuard([] { ECModuleLoader::setModuleFolderForTesting(QString()); });
        Fixture f;
        QAction* vectorize = nullptr;
        QMenu* file = nullptr;
        // The item is searched by its command name in all of the window's menus, which does not
        // depend on its label. The menu that contains it is remembered, because its signal is
        // needed below.
        for (QMenu* menu : f.window()->findChildren<QMenu*>()) {
            for (QAction* action : menu->actions()) {
                if (ResponderChain::actionName(action) == QLatin1String("vectorize")) {
                    vectorize = action;
                    file = menu;
                }
            }
        }
        QVERIFY(vectorize && file);
        f.chain()->validate(vectorize);
        QVERIFY(vectorize->isEnabled());
        // Both rows expect an enabled item and no known reason at first, even where the module is
        // absent. This is what shows that validating did not go looking for it.
        QVERIFY(ImagingAvailability::knownUnavailableReason().isEmpty());

        // Sends the signal that an opening menu would send, without showing a popup. The answer
        // about the module may arrive later, so the item's state is polled.
        emit file->aboutToShow();
        QTRY_COMPARE(vectorize->isEnabled(), moduleThere);
        // The tool tip is the explanation exactly when the module is absent, and must be something
        // else when it is present.
        QCOMPARE(vectorize->toolTip() == ECImagingModule::unavailableMessage(), !moduleThere);
    }

    void filterCommands()
    {
        Fixture f;
        ECRectObject* a = f.addRect(QPointF(30, 40));
        ECRectObject* b = f.addRect(QPointF(100, 40));
        auto* fill = new ECFillWithColorFilter(nullptr);
        fill->setColor(Qt::red);
        a->addFilter(fill);
        // Starts b without filters, so that the equal count after pasting can only come from the
        // paste.
        b->flushFilters();
        ECUndo::closeImplicitGroup(f.document->undoStack());
        f.canvas->setSelectedObjects({ a });
        f.perform(QStringLiteral("copyFilters"));
        f.canvas->setSelectedObjects({ b });
        f.perform(QStringLiteral("pasteFilters"));
        QCOMPARE(b->filters().size(), a->filters().size());
        // Saved as a user preset only from one object that has filters.
        const qsizetype presets = ECFilterPreset::userFilterPresets().size();
        f.canvas->setSelectedObjects({ a, b });
        // With two objects selected it would be unclear whose filters to save, and the number of
        // presets stays as it is.
        f.perform(QStringLiteral("saveFiltersAsPreset"));
        QCOMPARE(ECFilterPreset::userFilterPresets().size(), presets);
        f.canvas->setSelectedObjects({ a });
        f.perform(QStringLiteral("saveFiltersAsPreset"));
        // Polled, as the new preset may appear in the list only after the command has returned.
        QTRY_COMPARE(ECFilterPreset::userFilterPresets().size(), presets + 1);
        QCOMPARE(ECFilterPreset::userFilterPresets().last()->filterClassNames(),
                 QStringList({ "ECFillWithColorFilter" }));

        f.canvas->setSelectedObjects({ a, b });
        f.perform(QStringLiteral("clearAllFilters"));
        QVERIFY(!a->hasFilters() && !b->hasFilters());
        // One undo has to give both objects their filters back, so clearing several objects is a
        // single step.
        f.perform(QStringLiteral("undo"));
        QVERIFY(a->hasFilters() && b->hasFilters());
        QVERIFY(f.document->areAllSelectedObjectsSupportingDistorters());
    }
};

// Supplies main(), creates the application object and runs the private slots. The class is
// declared in a source file and not in a header, so the moc output has to be included after it for
// Q_OBJECT to link.
QTEST_MAIN(TestMyDocumentActions)
#include "tst_mydocumentactions.moc"
