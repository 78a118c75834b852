// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ToolModesFixture.h"

#include "controls/colorpicker/ColorPickerView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectTool.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/canvas/ECFreeformGradientSingleObjectToolsModeAdaptor.h"
#include "core/canvas/ECGradientSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECFillWithFreeformGradientFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECUndo.h"
#include "core/support/KTRandomHelper.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "propertyeditor/EnterSingleObjectsToolsModeValueEditor.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "toolmodes/BaseEditObjectToolsModeContainerToolsView.h"
#include "toolmodes/EditFreeformGradientObjectToolsModeContentView.h"
#include "toolmodes/EditGradientObjectToolsModeContentView.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

namespace K = ECValueDescriptionKeys;

namespace {

// What the fake mode answers; set before entering the mode.
struct FakeModeAnswers {
    // Each entry becomes one tool when the mode is constructed. Repeated identifiers are kept and
    // give separate tools, which toolsBarFollowsTheCanvas relies on.
    QStringList toolIdentifiers;
    QString firstTool;
    // Maps as built by action(). An entry with a null target gets the mode object as its target
    // when the list is handed out.
    QVariantList actions;
    QVariantList descriptions;
    // The order matters: editorTargets expects the first object as the editor's main target and
    // the rest as its additional ones.
    QList<QObject*> targets;
    // Keyed by target. An object without an entry yields an empty list, and editorTargets then
    // expects the common descriptions to be used for it.
    QHash<QObject*, QVariantList> alternates;
    bool takesEscape = false;
};
// Shared by the tests and every FakeMode. Only the tool identifiers are copied, at construction;
// the other answers are read again on each call, so a test can change them while the mode is
// running.
FakeModeAnswers answers;

class FakeMode : public QObject, public ECDocumentCanvasViewSingleObjectToolsModeProtocol {
    Q_OBJECT
    Q_PROPERTY(QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas READ descriptionsProperty)
public:
    explicit FakeMode(ECBaseObject* object)
        : m_object(object)
    {
        // The title is the identifier in upper case, so "a" is shown as "A". Each tool is a child
        // of the mode and is deleted with it.
        for (const QString& identifier : std::as_const(answers.toolIdentifiers))
            m_tools.append(new ECDocumentCanvasViewSingleObjectTool(identifier, identifier.toUpper(), QIcon(), this));
    }
    QObject* modeObject() override { return this; }
    ECBaseObject* editedObject() const override { return m_object; }
    QList<ECDocumentCanvasViewSingleObjectTool*> availableTools() const override { return m_tools; }
    QString toolIdentifierToSelectFirst() const override { return answers.firstTool; }
    QVariantList availableToolActions() const override
    {
        // Works on a copy, so the filled-in targets never get back into the shared answers, where
        // they would point to a mode that may be gone.
        QVariantList actions = answers.actions;
        for (QVariant& entry : actions) {
            QVariantMap map = entry.toMap();
            // The protocol method is const, but the map must carry a plain QObject pointer through
            // which a method can later be invoked, hence the cast.
            if (!map.value(QStringLiteral("target")).value<QObject*>())
                map.insert(QStringLiteral("target"), QVariant::fromValue<QObject*>(const_cast<FakeMode*>(this)));
            // toMap() returned a copy, so the changed map has to be written back into the list.
            entry = map;
        }
        return actions;
    }
    QVariantList customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(ECDocumentCanvasView*) const override
    {
        return answers.descriptions;
    }
    QList<QObject*> objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(
        ECDocumentCanvasView*) const override
    {
        return answers.targets;
    }
    QVariantList alternateCustomPropertyEditDictionaryForSingleObjectEditSelectionForAdditionalValueTargets(
        const QVariantList&, QObject* target, ECDocumentCanvasView*) const override
    {
        return answers.alternates.value(target);
    }
    bool handleEscape(ECDocumentCanvasView*) override
    {
        ++escapes;
        return answers.takesEscape;
    }
    QVariantList descriptionsProperty() const { return answers.descriptions; }
    void announceDescriptions()
    {
        // Sends only the key, not the new value; a listener has to fetch the descriptions again.
        // Change answers.descriptions before calling this.
        emit valueChanged(QStringLiteral("customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas"));
    }
    // Has to be invokable because the actions refer to it by the string "doThing" and not by a
    // function pointer.
    Q_INVOKABLE void doThing(QObject* sender)
    {
        (void)sender;
        ++thingCalls;
    }

    // Public so that tests can compare the current tool by pointer, which tells apart two tools
    // with the same identifier.
    QList<ECDocumentCanvasViewSingleObjectTool*> m_tools;
    int escapes = 0;
    int thingCalls = 0;

signals:
    void valueChanged(const QString& key);

private:
    // A guarded pointer: editedObject() returns null once the object has been destroyed, not a
    // dangling address.
    QPointer<ECBaseObject> m_object;
};

// The layout hooks of a concrete panel, set per test.
struct PanelHooks {
    // With the default false, the editor takes everything between the bars and the own space has
    // height zero when there are descriptions.
    bool ownSpace = false;
    bool above = true;
};
PanelHooks hooks;

// Reads its layout answers from the hooks on every call, so a test must set them before the layout
// it wants to check.
class TestPanel : public BaseEditObjectToolsModeContainerContentView {
    Q_OBJECT
public:
    using BaseEditObjectToolsModeContainerContentView::BaseEditObjectToolsModeContainerContentView;
    bool needsOwnCustomSpaceForContentViews() const override { return hooks.ownSpace; }
    bool propertiesEditViewShouldBePlacedAboveOwnCustomSpaceForContentViews() const override { return hooks.above; }
    // keyPressEvent is protected in QWidget. Calling it directly lets a test inspect the accepted
    // flag of its own event without focus or event delivery playing a part.
    void press(QKeyEvent* event) { keyPressEvent(event); }
};

// Registry key under which init() installs TestPanel. It has to be the class name looked up for
// mode 7, since enterFake() checks that the rollover really is a TestPanel.
const QString kFakePanelClass = QStringLiteral("AlignLettersToObjectObjectToolsModeContentView");

// Two calls with the same arguments give equal maps, and the actions bar merges equal maps into
// one button. Pass different titles to get separate buttons.
QVariantMap action(QObject* target, const QString& method, const QString& title)
{
    return { { QStringLiteral("title"), title },
             { QStringLiteral("actionString"), method },
             { QStringLiteral("target"), QVariant::fromValue(target) } };
}

// Builds a new list on each call, but with equal contents, so results can be compared by value.
QVariantList oneDescription()
{
    return { ECBaseObject::valueDescription(QStringLiteral("NumberValueEditor"), QStringLiteral("Fake.opacity"), 10,
                                            QStringLiteral("opacity"), QStringLiteral("Opacity")) };
}

} // namespace

class TestToolModePanels : public QObject {
    Q_OBJECT

    std::unique_ptr<ToolModesFixture> f;

    // Null when no mode is active or the active one is not a FakeMode.
    FakeMode* fake() const { return qobject_cast<FakeMode*>(f->canvas->objectForSingleObjectToolMode()); }
    TestPanel* panel() const { return qobject_cast<TestPanel*>(f->rollover()); }
    // Fill in answers and hooks before calling this, because the mode and its panel are built from
    // them here.
    void enterFake()
    {
        QVERIFY(f->canvas->enterSingleObjectToolModeForObject(f->rect, 7));
        QVERIFY(panel());
        // Tests read geometry as soon as this helper returns, so the panel is told about its frame
        // here and not left to wait for the event loop.
        panel()->frameDidChange();
    }
private slots:
    void init()
    {
        // Qt Test calls init() before every data row too, so no row inherits answers or hooks from
        // the one before.
        answers = FakeModeAnswers();
        hooks = PanelHooks();
        ECDocumentCanvasView::registerSingleObjectToolsMode(
            7, [](ECDocumentCanvasView*, QObject* subject) -> ECDocumentCanvasViewSingleObjectToolsModeProtocol* {
                auto* object = qobject_cast<ECBaseObject*>(subject);
                // A subject that is not an ECBaseObject gets no mode at all.
                return object ? new FakeMode(object) : nullptr;
            });
        ContainerContentViewRegistry::shared().registerClass(kFakePanelClass,
                                                             [](ContainerView* c) { return new TestPanel(c); });
        // Created after both registrations, so the fake mode and panel are already in place for
        // whatever the fixture sets up.
        f = std::make_unique<ToolModesFixture>();
    }
    void cleanup()
    {
        // The fixture goes first, so the canvas and panel are torn down while their registrations
        // still exist.
        f.reset();
        // A null factory takes the fake out of the mode table, which would otherwise keep it for
        // later tests.
        ECDocumentCanvasView::registerSingleObjectToolsMode(7, nullptr);
        ContainerContentViewRegistry::shared().unregisterClass(kFakePanelClass);
    }

    // MARK: panel base

    void editorHeightBesideOwnSpace_data()
    {
        QTest::addColumn<int>("available");
        QTest::addColumn<int>("required");
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("height");
        // The rows fit max(minimum, min(required, available / 2)). Here min(120, 350) is 120, and
        // the minimum raises it to 280.
        QTest::newRow("needs little, minimum wins") << 700 << 120 << 280 << 280;
        // min(500, 350) is 350, which is already above the minimum of 280.
        QTest::newRow("needs much, half wins") << 700 << 500 << 280 << 350;
        QTest::newRow("no minimum, what it needs") << 300 << 120 << 0 << 120;
        // Integer division turns 301 / 2 into 150, so the odd pixel goes to the own space.
        QTest::newRow("odd height halves down") << 301 << 500 << 0 << 150;
    }
    void editorHeightBesideOwnSpace()
    {
        QFETCH(int, available);
        QFETCH(int, required);
        QFETCH(int, minimum);
        QFETCH(int, height);
        QCOMPARE(BaseEditObjectToolsModeContainerContentView::propertyEditorHeight(available, required, minimum),
                 height);
    }

    // Bars and editor stack as the mode's answers and the panel's hooks say; the own space
    // is what they leave.
    void panelLayout_data()
    {
        QTest::addColumn<int>("tools");
        QTest::addColumn<int>("actions");
        QTest::addColumn<bool>("descriptions");
        QTest::addColumn<bool>("ownSpace");
        QTest::addColumn<bool>("above");
        QTest::newRow("tools only") << 2 << 0 << false << false << true;
        QTest::newRow("actions only") << 0 << 2 << false << false << true;
        QTest::newRow("nothing") << 0 << 0 << false << false << true;
        QTest::newRow("editor fills between the bars") << 1 << 1 << true << false << true;
        QTest::newRow("own space, editor above") << 1 << 1 << true << true << true;
        QTest::newRow("own space, editor below") << 1 << 1 << true << true << false;
    }
    void panelLayout()
    {
        QFETCH(int, tools);
        QFETCH(int, actions);
        QFETCH(bool, descriptions);
        QFETCH(bool, ownSpace);
        QFETCH(bool, above);
        for (int i = 0; i < tools; ++i)
            answers.toolIdentifiers << QStringLiteral("t%1").arg(i);
        // The number in the title keeps the maps different; equal ones would collapse into a
        // single button and the expected bar height would be wrong. The null target becomes the
        // mode itself.
        for (int i = 0; i < actions; ++i)
            answers.actions << action(nullptr, QStringLiteral("doThing"), QStringLiteral("Action %1").arg(i));
        if (descriptions) {
            answers.descriptions = oneDescription();
            answers.targets = { f->rect };
        }
        hooks.ownSpace = ownSpace;
        hooks.above = above;
        enterFake();
        TestPanel* p = panel();
        const QRect b = p->viewForSubviews()->rect();
        // Guards the cases below: a very low panel could leave no sensible room between the bars.
        QVERIFY(b.height() > 500);
        QCOMPARE(p->toolsView() != nullptr, tools > 0);
        QCOMPARE(p->toolActionsView() != nullptr, actions > 0);
        QCOMPARE(p->propertyEditorView() != nullptr, descriptions);
        QCOMPARE(p->propertyEditorScrollView() != nullptr, descriptions);
        const int top = tools > 0 ? p->toolsView()->requiredHeightForWidth(b.width()) : 0;
        // 28 per button plus 12 above and 12 below: one action gives 52, two give 80. Without
        // actions there is no bar and so no padding either.
        const int bottom = actions > 0 ? 28 * actions + 24 : 0;
        if (tools > 0)
            QCOMPARE(p->toolsView()->geometry(), QRect(0, 0, b.width(), top));
        if (actions > 0)
            QCOMPARE(p->toolActionsView()->geometry(), QRect(0, b.height() - bottom, b.width(), bottom));
        const QRect own = p->rectForContentViews();
        // Without an editor the space between the bars is all own space, even though these rows
        // have the ownSpace hook off.
        if (!descriptions) {
            QCOMPARE(own, QRect(0, top, b.width(), b.height() - top - bottom));
            return;
        }
        const QRect editor = p->propertyEditorScrollView()->geometry();
        // The editor takes the whole middle. Only the height of the own space is checked, since
        // its position means nothing when it is empty.
        if (!ownSpace) {
            QCOMPARE(editor, QRect(0, top, b.width(), b.height() - top - bottom));
            QCOMPARE(own.height(), 0);
            return;
        }
        // Both bars are subtracted before the halving. With 400 left and an editor needing 500,
        // the editor gets 200 and the own space the other 200.
        const int available = b.height() - top - bottom;
        const int expected = BaseEditObjectToolsModeContainerContentView::propertyEditorHeight(
            available, p->propertyEditorView()->requiredHeightForWidth(b.width()), 0);
        QCOMPARE(editor.height(), expected);
        // The hook only swaps the order of the two parts; their heights are the same either way.
        // The editor touches the tools bar when above and the actions bar when below.
        if (above) {
            QCOMPARE(editor.y(), top);
            QCOMPARE(own, QRect(0, top + expected, b.width(), available - expected));
        } else {
            QCOMPARE(editor.y(), b.height() - bottom - expected);
            QCOMPARE(own, QRect(0, top, b.width(), available - expected));
        }
        // The editor fills the visible area at least.
        QVERIFY(p->propertyEditorView()->height() >= p->propertyEditorScrollView()->viewport()->height());
    }

    // The editor sits below the own space here, so removing it must leave the top edge where it
    // was and move only the bottom edge.
    void descriptionsThatBecomeEmptyGiveTheSpaceBack()
    {
        answers.toolIdentifiers = { QStringLiteral("a") };
        answers.descriptions = oneDescription();
        answers.targets = { f->rect };
        hooks.ownSpace = true;
        hooks.above = false;
        enterFake();
        TestPanel* p = panel();
        // Guarded so that the test can see the widget itself die, not just the panel forgetting
        // it.
        QPointer<QWidget> scrollView = p->propertyEditorScrollView();
        const QRect before = p->rectForContentViews();
        answers.descriptions.clear();
        fake()->announceDescriptions();
        QVERIFY(!p->propertyEditorView());
        QVERIFY(!p->propertyEditorScrollView());
        // The accessors are null at once, but the widget may be deleted later from the event loop,
        // so this check polls.
        QTRY_VERIFY(!scrollView);
        const QRect after = p->rectForContentViews();
        QCOMPARE(after.y(), before.y());
        // There are no actions, hence no bottom bar, and the own space reaches the end of the
        // panel.
        QCOMPARE(after.bottom(), p->viewForSubviews()->rect().bottom());
        QVERIFY(after.height() > before.height());
        // And back.
        answers.descriptions = oneDescription();
        fake()->announceDescriptions();
        QVERIFY(p->propertyEditorView());
    }

    void editorTargets_data()
    {
        QTest::addColumn<bool>("withAlternate");
        QTest::newRow("same descriptions for all") << false;
        QTest::newRow("own descriptions for the second") << true;
    }
    void editorTargets()
    {
        QFETCH(bool, withAlternate);
        // These live on the stack and are lent to the mode and the editor by pointer, so the mode
        // must be left before the function ends.
        ECRectObject a, b, c;
        answers.descriptions = oneDescription();
        answers.targets = { &a, &b, &c };
        QVariantList alternate = oneDescription();
        QVariantMap other = oneDescription().first().toMap();
        other.insert(K::Title, QStringLiteral("Other"));
        alternate = { other };
        if (withAlternate)
            answers.alternates.insert(&b, alternate);
        enterFake();
        PropertyEditorView* editor = panel()->propertyEditorView();
        QVERIFY(editor);
        QCOMPARE(editor->valuesTarget(), &a);
        QCOMPARE(editor->additionalValueTargets(), QList<QObject*>({ &b, &c }));
        const QList<QVariantList> lists = editor->additionalValueDescriptionDictionaries();
        // One list for each additional target, in target order; the main target has no entry here.
        QCOMPARE(lists.size(), 2);
        // Only the second object has an alternate. The third must still get the common
        // descriptions, which shows that one object's alternate does not spill over to its
        // neighbours.
        QCOMPARE(lists.at(0), withAlternate ? alternate : answers.descriptions);
        QCOMPARE(lists.at(1), answers.descriptions);
        // Left here explicitly, while the three objects still exist; cleanup() would run only
        // after they are destroyed.
        f->canvas->exitSingleObjectToolMode();
    }

    void doneAndEscape_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stillInMode");
        // Compared only in the Escape rows, as the Done button involves no key event.
        QTest::addColumn<bool>("accepted");
        QTest::newRow("Done leaves") << QStringLiteral("done") << false << true;
        QTest::newRow("Escape taken by the mode") << QStringLiteral("escape taken") << true << true;
        QTest::newRow("Escape ends the mode") << QStringLiteral("escape") << false << true;
        // A canvas that cannot be edited declines the key (and has left the mode).
        QTest::newRow("Escape declined by the canvas") << QStringLiteral("escape declined") << false << false;
    }
    void doneAndEscape()
    {
        QFETCH(QString, how);
        QFETCH(bool, stillInMode);
        QFETCH(bool, accepted);
        answers.toolIdentifiers = { QStringLiteral("a") };
        answers.takesEscape = how == QLatin1String("escape taken");
        enterFake();
        // Leaving the mode may delete the panel, so no plain pointer is kept across it.
        QPointer<TestPanel> p = panel();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        // A new key event starts out accepted. Clearing the flag makes sure that an accepted
        // result comes from the panel's handler.
        escape.setAccepted(false);
        if (how == QLatin1String("done")) {
            p->rolloverDoneButtonClicked(nullptr);
        } else {
            // Switched off only after the mode was entered, so the refusal affects the key press
            // and not the entry.
            if (how == QLatin1String("escape declined"))
                f->canvas->setIsUserEditable(false);
            QVERIFY(p);
            p->press(&escape);
            QCOMPARE(escape.isAccepted(), accepted);
        }
        QCOMPARE(f->canvas->isInSingleObjectToolMode(), stillInMode);
        // The panel lives exactly as long as the mode: it stays when the mode takes Escape and is
        // gone in the other three rows.
        QCOMPARE(f->rollover() != nullptr, stillInMode);
        f->canvas->setIsUserEditable(true);
    }

    // MARK: tools bar

    void toolsFlow_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("width");
        QTest::addColumn<QList<QPoint>>("origins");
        QTest::addColumn<int>("height");
        // Buttons of 40 by 46 start at a margin of 12 and stand side by side without a gap. A
        // fifth at x = 172 would end at 212, beyond 200, so it wraps to y = 12 + 46 + 8 = 66. The
        // height is 66 + 46 + 12 = 124.
        QTest::newRow("five in 200") << 5 << 200
                                     << QList<QPoint>({ { 12, 12 }, { 52, 12 }, { 92, 12 }, { 132, 12 }, { 12, 66 } })
                                     << 124;
        QTest::newRow("one") << 1 << 200 << QList<QPoint>({ { 12, 12 } }) << 70;
        // With no buttons only the two margins remain, 12 + 12.
        QTest::newRow("none") << 0 << 200 << QList<QPoint>() << 24;
    }
    void toolsFlow()
    {
        QFETCH(int, count);
        QFETCH(int, width);
        QFETCH(QList<QPoint>, origins);
        QFETCH(int, height);
        int required = 0;
        const QList<QRect> frames = BaseEditObjectToolsModeContainerToolsView::frameLayout(
            QList<QSize>(count, QSize(40, 46)), width, &required);
        QList<QPoint> got;
        for (const QRect& frame : frames)
            got.append(frame.topLeft());
        QCOMPARE(got, origins);
        QCOMPARE(required, height);
    }

    void toolButtonWidth_data()
    {
        QTest::addColumn<int>("titleWidth");
        QTest::addColumn<int>("width");
        // The width is the title plus 8, but at least 40: 10 gives 18 and is raised to 40, 32
        // gives exactly 40, and 50 gives 58.
        QTest::newRow("narrow title") << 10 << 40;
        QTest::newRow("at the minimum") << 32 << 40;
        QTest::newRow("wide title") << 50 << 58;
    }
    void toolButtonWidth()
    {
        QFETCH(int, titleWidth);
        QFETCH(int, width);
        QCOMPARE(BaseEditObjectToolsModeContainerToolsViewButton::widthForTitleWidth(titleWidth), width);
    }

    // A tool button's icon sits above its title, never under it: drawn alone, the icon
    // leaves the title strip empty, and the title stays inside it.
    void toolButtonTitleBelowItsIcon_data()
    {
        QTest::addColumn<QString>("title");
        QTest::newRow("Select") << "Select";
        QTest::newRow("Add Step") << "Add Step";
        QTest::newRow("Pick Object") << "Pick Object";
        QTest::newRow("Move Along") << "Move Along";
    }
    void toolButtonTitleBelowItsIcon()
    {
        QFETCH(QString, title);
        using Button = BaseEditObjectToolsModeContainerToolsViewButton;
        // Fully opaque, so any part of the icon that reached into the title strip would show up as
        // inked rows.
        QPixmap solid(64, 64);
        solid.fill(Qt::black);
        const auto drawn = [](Button& button) {
            button.sizeToFit();
            QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            // DrawChildren alone leaves out the window background, so the image stays transparent
            // except for what the button paints.
            button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        // How many rows from `from` to `to` hold anything drawn.
        const auto inked = [](const QImage& image, int from, int to) {
            int rows = 0;
            for (int y = from; y < to; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) > 0) {
                        ++rows;
                        // One visible pixel is enough for a row to count, so the rest of the row
                        // is skipped.
                        break;
                    }
                }
            }
            return rows;
        };
        // The first row of the title strip: rows from 0 up to here belong to the icon, the rest to
        // the title.
        const int strip = Button::buttonHeight - Button::titleHeight;
        Button iconOnly;
        iconOnly.setIcon(QIcon(solid));
        iconOnly.setText(title);
        Button titleOnly;
        titleOnly.setText(title);
        // Drawn with the title only to learn the button's natural size; the picture itself is
        // replaced below.
        QImage icon = drawn(iconOnly);
        // The same button without its title: its icon alone.
        iconOnly.setText(QString());
        // Keeps the size of the titled button. Without a title it could be narrower, and the icon
        // would be tested in a different layout.
        iconOnly.resize(icon.size());
        icon = QImage(iconOnly.size(), QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::transparent);
        iconOnly.render(&icon, QPoint(), QRegion(), QWidget::DrawChildren);
        const QImage text = drawn(titleOnly);
        // Makes sure that something was drawn at all; otherwise the empty-strip check after it
        // would pass on a blank image.
        QVERIFY(inked(icon, 0, strip) > 20);
        QCOMPARE(inked(icon, strip, icon.height()), 0);
        QVERIFY(inked(text, strip, text.height()) > 3);
        QCOMPARE(inked(text, 0, strip), 0);
    }

    // The buttons mirror the canvas's current tool; a click only tells the canvas.
    void toolsBarFollowsTheCanvas()
    {
        answers.toolIdentifiers = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b") };
        answers.firstTool = QStringLiteral("b");
        enterFake();
        BaseEditObjectToolsModeContainerToolsView* bar = panel()->toolsView();
        QVERIFY(bar);
        const QList<BaseEditObjectToolsModeContainerToolsViewButton*> buttons = bar->toolButtons();
        QCOMPARE(buttons.size(), 3);
        // The last tool named first is current; both buttons of that identifier are on.
        QCOMPARE(f->canvas->currentTool(), fake()->m_tools.at(2));
        // The buttons match by identifier and not by tool: the third tool is current, yet the
        // second button is on as well.
        QCOMPARE(QList<bool>({ buttons[0]->isOn(), buttons[1]->isOn(), buttons[2]->isOn() }),
                 QList<bool>({ false, true, true }));
        QVERIFY(buttons[1]->redrawTimer() && buttons[1]->redrawTimer()->isActive());
        // A button that has never been on may have no timer yet, so null counts as not running.
        QVERIFY(!buttons[0]->redrawTimer() || !buttons[0]->redrawTimer()->isActive());

        QTRY_VERIFY(buttons[1]->elapsedTime() > 0.1);
        QTest::mouseClick(buttons[0], Qt::LeftButton);
        QCOMPARE(f->canvas->currentTool(), fake()->m_tools.at(0));
        QCOMPARE(QList<bool>({ buttons[0]->isOn(), buttons[1]->isOn(), buttons[2]->isOn() }),
                 QList<bool>({ true, false, false }));
        QVERIFY(!buttons[1]->redrawTimer()->isActive());
        // Waiting well past a few redraws and finding the same value shows that the clock stands
        // still while the button is off, not merely that the timer reports inactive.
        const double kept = buttons[1]->elapsedTime();
        QTest::qWait(120);
        QCOMPARE(buttons[1]->elapsedTime(), kept);
        // The canvas changing its tool by itself moves the states too; the pulse goes on
        // from where it stood.
        f->canvas->setCurrentTool(fake()->m_tools.at(1));
        QVERIFY(buttons[1]->isOn() && buttons[2]->isOn() && !buttons[0]->isOn());
        QTRY_VERIFY(buttons[1]->elapsedTime() > kept);
        // The canvas may have no current tool, and the bar then has no selection instead of
        // keeping the last one.
        f->canvas->setCurrentTool(nullptr);
        QVERIFY(!bar->selectedTool());
    }

    // MARK: tool-actions bar

    void toolActionsBar()
    {
        // A plain QObject has no missingMethod, so the second button's call cannot succeed.
        QObject other;
        // A missing target stands for the mode object itself.
        answers.actions = { action(nullptr, QStringLiteral("doThing"), QStringLiteral("Do")),
                            action(nullptr, QStringLiteral("doThing"), QStringLiteral("Do")),
                            action(&other, QStringLiteral("missingMethod"), QStringLiteral("Missing")) };
        enterFake();
        BaseEditObjectToolsModeContainerToolActionsView* bar = panel()->toolActionsView();
        QVERIFY(bar);
        // Equal maps are one button.
        QCOMPARE(bar->toolActionButtons().size(), 2);
        QCOMPARE(bar->requiredHeightForWidth(300), 28 * 2 + 24);
        // The second button starts below the top padding of 12 and one button of 28, at y = 40.
        QCOMPARE(bar->toolActionButtons().at(1)->geometry().y(), 12 + 28);
        QTest::mouseClick(bar->toolActionButtons().at(0), Qt::LeftButton);
        QCOMPARE(fake()->thingCalls, 1);
        // Has to be set up before the click that triggers the warning. Qt Test also fails the test
        // if the message never arrives, so this checks the warning as well as silencing it.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("does not respond to \"missingMethod\"")));
        QTest::mouseClick(bar->toolActionButtons().at(1), Qt::LeftButton);
        // Still 1: a failed call on another target does not fall back to the mode object.
        QCOMPARE(fake()->thingCalls, 1);
    }
};

// Runs the private slots as tests, pairing each with its _data slot. The moc output has to be
// included after it because the Q_OBJECT classes are defined in this .cpp and not in a header.
QTEST_MAIN(TestToolModePanels)
#include "tst_toolmodepanels.moc"
