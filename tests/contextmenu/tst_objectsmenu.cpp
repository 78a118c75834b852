// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContextMenuTestSupport.h"
#include "mainwindow/DocumentWindowFixture.h"

#include "controls/MenuImageSupport.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "panels/ObjectsOptionsMenuBuilder.h"
#include "platform/foundation/StringTables.h"
#include "sheets/EditLabelsSheet.h"

#include <QThreadPool>
#include <QUndoStack>
#include <QtTest>

namespace {

// A mode without tools, counted so that a trial leaves none behind.
class ToollessMode : public QObject, public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
public:
    // A stand-alone mode object for the factory test. It keeps the object it was made for and
    // offers no tools, and its constructor and destructor keep a running count of living
    // instances.
    explicit ToollessMode(ECBaseObject* object)
        : m_object(object)
    {
        ++alive;
    }
    ~ToollessMode() override { --alive; }
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_object; }
    // Shared by all instances, so it must be back at 0 before the next trial is counted. A trial
    // that is never deleted leaves it at 1 or more.
    static inline int alive = 0;

private:
    // A guarded pointer, so editedObject() answers null once the object is destroyed. It is also
    // null from the start if the subject handed to the factory is not an ECBaseObject.
    QPointer<ECBaseObject> m_object;
};

// Collects the object names of the top-level entries in menu order. Separators and entries without
// an object name are left out, and submenus are not entered, so a label or filter item is not
// found this way.
QStringList namesOf(const QMenu* menu)
{
    QStringList names;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && !action->objectName().isEmpty())
            names << action->objectName();
    return names;
}

// These are object names of actions, not visible titles, so the checks do not depend on the
// language of the interface.
const QString kBringToFront = QStringLiteral("_CanvasView_ContextualMenu_BringToFront");
const QString kDuplicate = QStringLiteral("_CanvasView_ContextualMenu_Duplicate");
const QString kGroup = QStringLiteral("_CanvasView_ContextualMenu_Group");
const QString kUngroup = QStringLiteral("_CanvasView_ContextualMenu_Ungroup");
const QString kEdit = QStringLiteral("_CanvasView_ContextualMenu_EditObject");
const QString kConvert = QStringLiteral("_CanvasView_ContextualMenu_ConvertToPathObject");
const QString kMirror = QStringLiteral("_CanvasView_ContextualMenu_MirrorHorizontal");

} // namespace

// Tests the context menu for canvas objects. A test makes its own document window, builds a menu
// from an explicit selection and an explicit list of objects under the mouse, triggers entries by
// object name, and then looks at the document, the canvas mode or the undo stack. Because the
// lists are passed in, the canvas selection may differ from what the menu was built for.
class TestObjectsMenu : public QObject {
    Q_OBJECT

    std::unique_ptr<QMenu> menuFor(DocumentWindowFixture& f, const QList<ECBaseObject*>& selected,
                                   const QList<ECBaseObject*>& underMouse, bool showUnderMouse = true)
    {
        auto* builder = new ObjectsOptionsMenuBuilder(f.canvas, nullptr, f.window());
        builder->setShowObjectsUnderMouseSection(showUnderMouse);
        // The returned pointer owns the menu. It is null when the builder has nothing to offer,
        // which sections() relies on, so a caller that expects entries must check it first.
        return std::unique_ptr<QMenu>(builder->menuForSelectedObjects(selected, underMouse, 1.0));
    }
    void trigger(QMenu* menu, const QString& name)
    {
        // By default a failed QVERIFY2 returns from this helper alone. The calling test is marked
        // as failed but runs on with its next line.
        QAction* action = actionNamed(menu, name);
        QVERIFY2(action, qPrintable(name));
        action->trigger();
    }

private slots:
    // Runs once before the first test, so the filter classes are known by name before
    // addFilterAsksOnceForTheSelection() creates a MenuTestFill.
    void initTestCase() { registerMenuTestFilters(); }

    // Rows with an empty user name test cutName() on the display text alone. Rows with a user name
    // test the full title, and there the display column is not read.
    void titles_data()
    {
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("expected");
        const QString twentyFive(25, QLatin1Char('a'));
        QString emoji;
        // Each of these characters takes two UTF-16 units, so 26 of them make a string of length
        // 52. Cutting by QChar would stop after 12 and a half characters and split a surrogate
        // pair.
        for (int i = 0; i < 26; ++i)
            emoji += QString::fromUcs4(U"\U0001F600", 1);
        QString emojiCut;
        for (int i = 0; i < 25; ++i)
            emojiCut += QString::fromUcs4(U"\U0001F600", 1);
        // Exactly 25 characters is the longest name left alone. With 26, the first 25 stay and an
        // ellipsis replaces the rest.
        QTest::newRow("25 whole") << QString() << twentyFive << twentyFive;
        QTest::newRow("26 cut") << QString() << twentyFive + QLatin1Char('b') << twentyFive + QChar(0x2026);
        QTest::newRow("user name first") << QStringLiteral("Logo") << QStringLiteral("Rectangle")
                                         << QStringLiteral("Logo (Rectangle)");
        // Qt menus read a single ampersand as the mark of a shortcut key, so it has to be doubled
        // to appear as text.
        QTest::newRow("ampersand") << QStringLiteral("Salt & Pepper") << QStringLiteral("Rectangle")
                                   << QStringLiteral("Salt && Pepper (Rectangle)");
        // Only the user name is cut: 25 whole characters, the ellipsis, and then the complete
        // class name in brackets.
        QTest::newRow("whole characters")
            << emoji << QStringLiteral("Rectangle") << emojiCut + QChar(0x2026) + QStringLiteral(" (Rectangle)");
    }
    void titles()
    {
        QFETCH(QString, userName);
        QFETCH(QString, display);
        QFETCH(QString, expected);
        if (userName.isEmpty()) {
            QCOMPARE(ObjectsOptionsMenuBuilder::cutName(display), expected);
            return;
        }
        // The bracketed part of the expected title comes from this rectangle itself, not from the
        // data row.
        ECRectObject rect;
        rect.setUserName(userName);
        QCOMPARE(ObjectsOptionsMenuBuilder::titleForObject(&rect), expected);
    }

    void sections()
    {
        DocumentWindowFixture f;
        ECRectObject* a = f.addRect(QPointF(40, 40));
        ECRectObject* b = f.addRect(QPointF(60, 60));
        ECRectObject* c = f.addRect(QPointF(80, 80));

        // Nothing selected under the mouse: only the under-mouse section, back to front.
        {
            // c is selected but not under the mouse, so the object section is left out. The list
            // under the mouse is passed as b, a and comes out reversed, with a in the first entry.
            std::unique_ptr<QMenu> menu = menuFor(f, { c }, { b, a });
            QVERIFY(menu);
            QCOMPARE(menu->actions().size(), 2);
            // The entry carries a guarded pointer to its object, so an object deleted while the
            // menu is open reads as null instead of dangling.
            QCOMPARE(menu->actions().at(0)->data().value<QPointer<QObject>>().data(), a);
            // Triggering an entry selects its object and replaces the old selection: c is gone
            // afterwards and b alone is selected.
            menu->actions().at(1)->trigger();
            QCOMPARE(f.canvas->selectedObjects(), QList<ECBaseObject*>({ b }));
            // With the under-mouse section switched off, or with nothing under the mouse, no
            // section remains and the builder returns null rather than an empty menu.
            QVERIFY(!menuFor(f, { c }, { b, a }, false));
            QVERIFY(!menuFor(f, { c }, {}));
        }
        // Section off: the menu starts with the object section.
        {
            std::unique_ptr<QMenu> menu = menuFor(f, { a }, { a }, false);
            QVERIFY(menu);
            QCOMPARE(menu->actions().first()->objectName(), kBringToFront);
            // No layers panel showing the row: Reveal is offered.
            QVERIFY(
                namesOf(menu.get()).contains(QStringLiteral("_CanvasView_ContextualMenu_RevealInLayersContentView")));
            // The expected value is asked from the canvas itself, so this checks that the menu
            // agrees with it, not that a rectangle can be converted. The mirror check below works
            // the same way.
            QCOMPARE(namesOf(menu.get()).contains(kConvert), f.canvas->canConvertObjectsToPathObjects({ a }));
            QCOMPARE(namesOf(menu.get()).contains(kMirror), ECBaseObject::canMirrorObject(a));
            QVERIFY(!namesOf(menu.get()).contains(kEdit));
        }
        // Lock and hide titles follow the representative.
        {
            // Both flags are set before the menu is built, because the entries are chosen while
            // building. For the opposite titles the flags are reset and a new menu is made.
            a->setLocked(true);
            a->setEnabled(false);
            std::unique_ptr<QMenu> menu = menuFor(f, { a }, { a });
            QVERIFY(namesOf(menu.get()).contains(QStringLiteral("_CanvasView_ContextualMenu_Unlock")));
            QVERIFY(namesOf(menu.get()).contains(QStringLiteral("_CanvasView_ContextualMenu_Show")));
            a->setLocked(false);
            a->setEnabled(true);
            menu = menuFor(f, { a }, { a });
            QVERIFY(namesOf(menu.get()).contains(QStringLiteral("_CanvasView_ContextualMenu_Lock")));
            QVERIFY(namesOf(menu.get()).contains(QStringLiteral("_CanvasView_ContextualMenu_Hide")));
        }
        // Groups: Ungroup for a group; Group only when what comes before it can be grouped.
        f.canvas->setSelectedObjects({ a, b });
        // Grouping returns the resulting groups. Both rectangles lie in one container, so exactly
        // one group is expected, and it serves as the ungroupable object in the cases below.
        const QList<ECBaseObject*> grouped = MyDocument::groupObjects({ a, b }, f.canvas);
        QCOMPARE(grouped.size(), 1);
        ECBaseObject* group = grouped.first();
        ECBackgroundObject* background = ECBackgroundObject::backgroundObjectForObjectsContainer(f.container);
        f.container->addObject(background);
        f.settle();
        struct Case {
            QList<ECBaseObject*> selected;
            bool group, ungroup;
        };
        // Order matters in the first two rows. With c ahead of the group, both Group and Ungroup
        // appear; with the background ahead of it, Group disappears while Ungroup stays. A lone
        // rectangle can still be grouped, a lone background cannot.
        const QList<Case> cases = {
            { { c, group }, true, true },
            { { background, group }, false, true },
            { { c }, true, false },
            { { background }, false, false },
        };
        for (const Case& entry : cases) {
            // The first selected object is also passed as lying under the mouse, since otherwise
            // the object section with Group and Ungroup would be missing.
            std::unique_ptr<QMenu> menu = menuFor(f, entry.selected, { entry.selected.first() });
            QVERIFY(menu);
            QCOMPARE(namesOf(menu.get()).contains(kGroup), entry.group);
            QCOMPARE(namesOf(menu.get()).contains(kUngroup), entry.ungroup);
        }
        // A background offers no Duplicate.
        QVERIFY(!namesOf(menuFor(f, { background }, { background }).get()).contains(kDuplicate));
        // The counterpart to the background check: an ordinary rectangle does get the entry, so
        // its absence above is not just a wrong name.
        QVERIFY(namesOf(menuFor(f, { c }, { c }).get()).contains(kDuplicate));
        // Not editable: no menu.
        f.canvas->setIsUserEditable(false);
        QVERIFY(!menuFor(f, { c }, { c }));
        f.canvas->setIsUserEditable(true);
    }

    // Asking whether a text can be edited (the menu's Edit item) tries the font mode, whose
    // mode object is the text's own letters: the trial must leave them, so that the menu's
    // thumbnail copies the text, and the text can be edited, copied and drawn afterwards.
    void menuOnATextKeepsItsLetters()
    {
        DocumentWindowFixture f;
        auto* text = new ECTextObject(f.container);
        text->textContainer()->setText(QStringLiteral("Kept"));
        text->setScale(QSizeF(120, 60));
        f.container->addNewlyCreatedObject(text);
        f.settle();
        // Guards the text's own container. The pointer turns null if a trial deletes the letters,
        // and the later comparison with textContainer() also catches a replacement by another
        // container.
        const QPointer<ECTextContainer> letters(text->textContainer());
        // The second round builds a menu on a text that has already been through one trial, so
        // damage left by the first one shows up here.
        for (int round = 0; round < 2; ++round) {
            std::unique_ptr<QMenu> menu = menuFor(f, { text }, { text });
            QVERIFY(namesOf(menu.get()).contains(kEdit));
            QVERIFY(letters);
            // The thumbnail is made in the background, so the icon is empty at first and has to be
            // waited for while the menu is still alive.
            QTRY_VERIFY(!menu->actions().at(0)->icon().isNull());
        }
        // No job may still be running when the text is compared, copied and changed below.
        QThreadPool::globalInstance()->waitForDone();
        QCOMPARE(text->textContainer(), letters.data());
        // The copy belongs to the unique pointer. The cast below only gives a typed view of it and
        // must not be deleted separately.
        std::unique_ptr<ECBaseObject> copy(text->copy());
        auto* copied = qobject_cast<ECTextObject*>(copy.get());
        QVERIFY(copied);
        QCOMPARE(copied->textContainer()->text(), QStringLiteral("Kept"));
        text->textContainer()->setAlignment(ECTextContainer::AlignRight);
        QCOMPARE(text->textContainer()->alignment(), int(ECTextContainer::AlignRight));
        std::unique_ptr<QMenu> menu = menuFor(f, { text }, { text });
        // Now the mode is really entered, not just tried: the canvas must report mode 5, the same
        // number whose factory the next test replaces.
        trigger(menu.get(), kEdit);
        QVERIFY(f.canvas->isInSingleObjectToolMode());
        QCOMPARE(f.canvas->requestedSingleObjectToolsMode(), 5);
        f.canvas->exitSingleObjectToolMode();
        // Runs the event loop so that deletions deferred on leaving the mode take place before the
        // letters are checked one last time.
        QTest::qWait(20);
        QVERIFY(letters);
    }

    void editObjectFollowsTheModeFactory()
    {
        DocumentWindowFixture f;
        ECRectObject* rect = f.addRect();
        // The conversion returns the resulting path objects, and the test goes on with the
        // returned path instead of the rectangle. Its Edit entry opens mode 0, where a text opens
        // mode 5.
        const QList<ECBaseObject*> paths = f.canvas->convertObjectsToPathObjects({ rect });
        QCOMPARE(paths.size(), 1);
        ECBaseObject* path = paths.first();
        f.settle();
        {
            std::unique_ptr<QMenu> menu = menuFor(f, { path }, { path });
            trigger(menu.get(), kEdit);
            QVERIFY(f.canvas->isInSingleObjectToolMode());
            QCOMPARE(f.canvas->requestedSingleObjectToolsMode(), 0);
            f.canvas->exitSingleObjectToolMode();
        }
        auto* text = new ECTextObject(f.container);
        text->setScale(QSizeF(120, 60));
        f.container->addNewlyCreatedObject(text);
        f.settle();
        struct Case {
            bool answers;
        };
        // The same text is asked twice. While the factory answers, Edit must be offered; once it
        // returns null, Edit must be missing, so the entry depends on the factory and not on the
        // class of the object.
        for (const bool answers : { true, false }) {
            // The registration is static and outlives this loop pass, which is why the lambda
            // captures the flag by value and why the last line of the test registers null for mode
            // 5.
            ECDocumentCanvasView::registerSingleObjectToolsMode(
                5,
                [answers](ECDocumentCanvasView*,
                          QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                    return answers ? new ToollessMode(qobject_cast<ECBaseObject*>(subject)) : nullptr;
                });
            std::unique_ptr<QMenu> menu = menuFor(f, { text }, { text });
            QCOMPARE(namesOf(menu.get()).contains(kEdit), answers);
            // The trial made for the question is gone.
            QCOMPARE(ToollessMode::alive, 0);
            // Asking whether the text can be edited must not leave the canvas in the mode.
            QVERIFY(!f.canvas->isInSingleObjectToolMode());
            if (answers) {
                trigger(menu.get(), kEdit);
                QVERIFY(f.canvas->isInSingleObjectToolMode());
                QCOMPARE(f.canvas->requestedSingleObjectToolsMode(), 5);
                f.canvas->exitSingleObjectToolMode();
                // Leaving the mode may delete the mode object later through the event loop, so the
                // count is awaited here. After the trial above it must be 0 at once.
                QTRY_COMPARE(ToollessMode::alive, 0);
            }
        }
        ECDocumentCanvasView::registerSingleObjectToolsMode(5, nullptr);
    }

    // The states are 0 for off, 1 for on and 2 for mixed. With red on one object and blue on the
    // other, No Label is off and both labels are mixed, giving 0, 2, 2. With one object red and
    // the other bare, No Label and red are mixed and blue is off, giving 2, 2, 0.
    void labelStates_data()
    {
        QTest::addColumn<QList<int>>("assigned"); // label index per object, -1 none
        QTest::addColumn<QList<int>>("states"); // No Label, red, blue
        QTest::newRow("two labels") << QList<int> { 0, 1 } << QList<int> { 0, 2, 2 };
        QTest::newRow("one label on all") << QList<int> { 0, 0 } << QList<int> { 0, 1, 0 };
        QTest::newRow("labelled and not") << QList<int> { 0, -1 } << QList<int> { 2, 2, 0 };
        QTest::newRow("none") << QList<int> { -1, -1 } << QList<int> { 1, 0, 0 };
    }
    void labelStates()
    {
        QFETCH(QList<int>, assigned);
        QFETCH(QList<int>, states);
        DocumentWindowFixture f;
        // The order fixes the indexes used in the data rows: 0 is red and 1 is blue.
        const QList<ECLabel*> labels { f.container->addNewLabel(QStringLiteral("Red"), Qt::red),
                                       f.container->addNewLabel(QStringLiteral("Blue"), Qt::blue) };
        QList<ECBaseObject*> objects { f.addRect(), f.addRect(QPointF(90, 90)) };
        for (int i = 0; i < objects.size(); ++i)
            if (assigned.at(i) >= 0)
                labels.at(assigned.at(i))->assignLabelToObject(objects.at(i));
        f.settle();
        std::unique_ptr<QMenu> menu = menuFor(f, objects, { objects.first() });
        QMenu* submenu = submenuTitled(menu.get(), localized(QStringLiteral("_CanvasView_ContextualMenu_Labels")));
        QVERIFY(submenu);
        QList<int> found;
        // No Label and the label entries have no object name, while Edit Labels has one, so this
        // filter leaves exactly the three states the data rows list.
        for (QAction* item : submenu->actions())
            if (!item->isSeparator() && item->objectName().isEmpty())
                found << MenuItemState::state(item);
        QCOMPARE(found, states);
        QVERIFY(actionNamed(submenu, QStringLiteral("_Labels_EditLabelsOption")));

        // No Label clears every label in one step.
        QUndoStack* stack = f.document->undoStack();
        // Counted after the labels are assigned and the document has settled, so only the step
        // made by No Label is measured.
        const int before = stack->count();
        submenu->actions().first()->trigger();
        f.settle();
        for (ECBaseObject* object : objects)
            QVERIFY(!object->assignedLabel());
        // In the row without labels there is nothing to clear, so neither the number of undo steps
        // nor an undo is checked.
        if (assigned != QList<int> { -1, -1 }) {
            QCOMPARE(stack->count(), before + 1);
            stack->undo();
            // One undo must give each object its own label back, not one label for both. In the
            // first row that is red for the first object and blue for the second.
            for (int i = 0; i < objects.size(); ++i)
                QCOMPARE(objects.at(i)->assignedLabel(), assigned.at(i) >= 0 ? labels.at(assigned.at(i)) : nullptr);
        }
    }

    void editLabelsOpensTheSheetForTheActiveArtboard()
    {
        DocumentWindowFixture f;
        f.container->addNewLabel(QStringLiteral("Red"), Qt::red);
        ECRectObject* rect = f.addRect();
        ECObjectsContainer* other = f.document->document()->addNewObjectsContainer();
        other->addNewLabel(QStringLiteral("Blue"), Qt::blue);
        auto* far = new ECRectObject(other);
        other->addNewlyCreatedObject(far);
        // Selecting the rectangle makes its artboard the active one, which is verified below
        // because both passes of the loop depend on it.
        f.canvas->setSelectedObjects({ rect });
        f.settle();
        QVERIFY(f.canvas->activeObjectsContainer() == f.container);
        // The object on the other artboard comes first on purpose. A sheet opened for the
        // rectangle would still be found in the window and spoil the expected count of 0.
        for (ECBaseObject* object : QList<ECBaseObject*> { far, rect }) {
            std::unique_ptr<QMenu> menu = menuFor(f, { object }, { object });
            QMenu* labels = submenuTitled(menu.get(), localized(QStringLiteral("_CanvasView_ContextualMenu_Labels")));
            QVERIFY(labels);
            trigger(labels, QStringLiteral("_Labels_EditLabelsOption"));
            const QList<EditLabelsSheet*> sheets = f.window()->findChildren<EditLabelsSheet*>();
            // Only the active artboard's labels are edited.
            QCOMPARE(sheets.size(), object == rect ? 1 : 0);
            if (!sheets.isEmpty())
                QCOMPARE(sheets.first()->objectsContainer(), f.container);
            QTest::qWait(1);
        }
    }

    // Each row names one action that must change the document, add exactly one undo step, and be
    // taken back completely by a single undo.
    void actionsAreOneUndoStep_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("lock") << QStringLiteral("_CanvasView_ContextualMenu_Lock");
        QTest::newRow("hide") << QStringLiteral("_CanvasView_ContextualMenu_Hide");
        QTest::newRow("duplicate") << kDuplicate;
        QTest::newRow("delete") << QStringLiteral("_CanvasView_ContextualMenu_Delete");
        QTest::newRow("mirror") << kMirror;
        QTest::newRow("group") << kGroup;
        QTest::newRow("send to back") << QStringLiteral("_CanvasView_ContextualMenu_SendToBack");
    }
    void actionsAreOneUndoStep()
    {
        QFETCH(QString, action);
        DocumentWindowFixture f;
        ECRectObject* a = f.addRect(QPointF(40, 40));
        ECRectObject* b = f.addRect(QPointF(70, 70));
        // A second artboard: deleting works across artboards.
        ECObjectsContainer* other = f.document->document()->addNewObjectsContainer();
        auto* far = new ECRectObject(other);
        far->setScale(QSizeF(30, 30));
        other->addNewlyCreatedObject(far);
        f.settle();
        // Describes both artboards as one string per object, in container order, with class,
        // identifier, lock, visibility and mirror flag. The order has to be part of it, because
        // sending to the back changes none of the flags.
        auto state = [&] {
            QStringList parts;
            for (ECObjectsContainer* container : { f.container, other })
                for (ECBaseObject* object : container->objects())
                    parts << QStringLiteral("%1:%2:%3:%4:%5")
                                 .arg(object->className(), object->uniqueIdentifier())
                                 .arg(object->locked())
                                 .arg(object->enabled())
                                 .arg(object->mirroredHorizontally());
            return parts;
        };
        const QStringList before = state();
        // Most actions get both rectangles. Delete gets one object from each artboard. Send to
        // back gets b alone, because a already lies behind it and moving only b is sure to change
        // the order.
        QList<ECBaseObject*> selected { b, a };
        if (action.endsWith(QLatin1String("Delete")))
            selected = { b, far };
        else if (action.endsWith(QLatin1String("SendToBack")))
            selected = { b };
        // The canvas selection is b alone, even when the menu is built for more objects. The check
        // after Lock needs b selected beforehand to show that locking removes it from the
        // selection.
        f.canvas->setSelectedObjects({ b });
        std::unique_ptr<QMenu> menu = menuFor(f, selected, { b });
        QUndoStack* stack = f.document->undoStack();
        const int steps = stack->count();
        trigger(menu.get(), action);
        f.settle();
        // Without this, an action that only pushed an empty undo step would pass.
        QVERIFY(state() != before);
        QCOMPARE(stack->count(), steps + 1);
        if (action.endsWith(QLatin1String("Lock")))
            QVERIFY(!f.canvas->selectedObjects().contains(b));
        if (action == kDuplicate) {
            const QList<ECBaseObject*> objects = f.container->objects();
            // Two rectangles and one copy: the canvas selection was b alone, though the menu was
            // built for b and a.
            QCOMPARE(objects.size(), 3);
            QSet<QString> identifiers;
            for (ECBaseObject* object : objects)
                identifiers << object->uniqueIdentifier();
            // The set drops duplicates, so 3 means that the copy received an identifier of its
            // own.
            QCOMPARE(identifiers.size(), 3);
        }
        if (action.endsWith(QLatin1String("Delete")))
            QVERIFY(other->objects().isEmpty() && f.container->objects() == QList<ECBaseObject*>({ a }));
        stack->undo();
        f.settle();
        QCOMPARE(state(), before);
    }

    void addFilterAsksOnceForTheSelection()
    {
        DocumentWindowFixture f;
        QList<ECBaseObject*> objects;
        for (const QPointF& at : { QPointF(40, 40), QPointF(80, 80) }) {
            auto* rect = new MenuTestRect();
            rect->setScale(QSizeF(40, 30));
            rect->setPosition(at);
            f.container->addNewlyCreatedObject(rect);
            objects << rect;
        }
        f.settle();
        std::unique_ptr<QMenu> menu = menuFor(f, objects, { objects.first() });
        // The Fill menu sits one level below a top-level entry, so the submenu of each entry is
        // searched for the localized title.
        QMenu* fills = nullptr;
        for (QAction* action : menu->actions())
            if (action->menu())
                if (QMenu* found = submenuTitled(action->menu(), localized(QStringLiteral("_FilterCategory_Fill"))))
                    fills = found;
        QVERIFY(fills);
        // The first entry of the Fill menu must itself carry a submenu, whose first action is the
        // suggested filter.
        QAction* suggestion = fills->actions().first()->menu()->actions().first();
        suggestion->trigger();
        // Objects without a fill: added at once to both, one undo step.
        for (ECBaseObject* object : objects)
            QCOMPARE(object->filters().size(), 1);
        // Both objects have one filter by now. This makes sure they are two instances, since a
        // shared one would let a change to one object alter the other.
        QVERIFY(object_cast_distinct(objects));
        f.document->undoStack()->undo();
        for (ECBaseObject* object : objects)
            QVERIFY(object->filters().isEmpty());
        // Now both filled: one question for the two.
        for (ECBaseObject* object : objects)
            object->addFilter(ECBaseFilter::createFilterOfClass(QStringLiteral("MenuTestFill")));
        f.settle();
        // The action from the menu built earlier is used again. The objects have been filled
        // since, so whether to ask is decided on triggering, not when the menu was made.
        suggestion->trigger();
        // One box per object would give a count of 2 and fail. The box may open with a delay, so
        // the count is awaited.
        QTRY_COMPARE(f.window()->findChildren<QMessageBox*>().size(), 1);
    }

    void thumbnailsArriveOnCopies()
    {
        DocumentWindowFixture f;
        ECRectObject* a = f.addRect(QPointF(40, 40));
        ECRectObject* b = f.addRect(QPointF(50, 50));
        {
            // Built directly instead of through menuFor(), which always passes 1.0. With 2.0 the
            // icon is expected to be 48 by 48 pixels.
            auto* builder = new ObjectsOptionsMenuBuilder(f.canvas, nullptr, f.window());
            std::unique_ptr<QMenu> menu(builder->menuForSelectedObjects({ a }, { b, a }, 2.0));
            QVERIFY(menu);
            QAction* first = menu->actions().at(0);
            QTRY_VERIFY(!first->icon().isNull());
            QCOMPARE(first->icon().availableSizes().first(), QSize(48, 48));
            // Waits only if the second icon is not there yet, and then for up to 60 seconds, as
            // the jobs finish in no fixed order.
            QVERIFY(!menu->actions().at(1)->icon().isNull()
                    || QTest::qWaitFor([&] { return !menu->actions().at(1)->icon().isNull(); }, 60000));
        }
        // The objects and the menu go away while the jobs run: nothing crashes.
        auto* builder = new ObjectsOptionsMenuBuilder(f.canvas, nullptr, f.window());
        // A plain pointer, because the menu has to be deleted at a chosen moment, before the pool
        // is waited for.
        QMenu* menu = builder->menuForSelectedObjects({ a }, { b, a }, 2.0);
        QVERIFY(menu);
        f.container->deleteObjects({ a, b });
        // An undo step can keep deleted objects alive, so the stack is cleared to let them really
        // go while jobs may still be running.
        f.document->undoStack()->clear();
        delete menu;
        QThreadPool::globalInstance()->waitForDone();
        // Results that finished jobs have queued for the main thread are delivered here, after the
        // objects and the menu are gone.
        QTest::qWait(50);
    }

private:
    // Puts the filters of all objects into one set and compares its size with the number of
    // objects. This proves distinct instances only if each object has exactly one filter: two
    // objects sharing one give 1 against 2.
    static bool object_cast_distinct(const QList<ECBaseObject*>& objects)
    {
        QSet<QObject*> filters;
        for (ECBaseObject* object : objects)
            for (QObject* filter : object->filters())
                filters << filter;
        return filters.size() == objects.size();
    }
};

QTEST_MAIN(TestObjectsMenu)
#include "tst_objectsmenu.moc"
