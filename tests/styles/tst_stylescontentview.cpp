// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECBlurFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/ECUndo.h"
#include "panelkit/ContainerView.h"
#include "panels/styles/EmbeddedNonScrollingStylesContentView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/styles/StylesContentViewBaseSubViewTitleButton.h"
#include "panels/styles/StylesContentViewFilterSubView.h"
#include "panels/styles/StylesContentViewSubViewsContainerView.h"
#include "panels/styles/StylesPanelImages.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/WindowState.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// A document with one rectangle, a canvas and a container showing one styles panel.
struct Fixture {
    // Members are destroyed in reverse order of declaration, so the canvas and the container are
    // gone before this pointer frees the document they refer to. Keep the document first.
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECDocumentCanvasView canvas;
    ContainerView container;
    ECRectObject* rect = nullptr;
    ECRectObject* other = nullptr;

    // The container is given its panel by class name, so the same fixture can show either the
    // plain panel or the embedded one. The document is set on the canvas before the container
    // receives the canvas, so the panel starts with a canvas that already has its document.
    explicit Fixture(const QString& panelClass = QStringLiteral("StylesContentView"))
    {
        canvas.setDocument(document.get());
        container.resize(300, 700);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ panelClass });
        rect = makeRect(QPointF(100, 100));
        other = makeRect(QPointF(300, 100));
    }
    ~Fixture()
    {
        // The order runs from the user to the used: first the container with its panel, then the
        // canvas lets go of the document, and the document is torn down last. The member
        // destructors run only after this body.
        container.teardown();
        canvas.setDocument(nullptr);
        document->teardown();
    }
    // The object is configured before it joins the container. The fixture keeps only a raw pointer
    // to it and never deletes it.
    ECRectObject* makeRect(const QPointF& position)
    {
        auto* object = new ECRectObject;
        object->setScale(QSizeF(100, 100));
        object->setPosition(position);
        document->primaryObjectsContainer()->addObject(object);
        return object;
    }
    // Gives null when the front view is not a StylesContentView. A view of the embedded class
    // passes this cast too, and registeredByName narrows the result further.
    StylesContentView* panel() const { return qobject_cast<StylesContentView*>(container.currentFrontContentView()); }
    // The stack is reached through the first rectangle, so this works only once the constructor
    // has put that rectangle into the document.
    QUndoStack* undo() const { return rect->undoManager(); }
    // Ends the event turn's undo group and undoes it.
    void undoLast() const
    {
        // Changes of the current event turn sit in an open group until it is closed, and closing
        // it makes them a finished step that undo can take back whole. A failing QVERIFY leaves
        // only this helper: the failure is recorded, but the calling test runs on.
        ECUndo::closeImplicitGroup(undo());
        QVERIFY(ECUndo::undo(undo()));
    }
    // Counting has a side effect: the open group is closed first. Some tests call this just for
    // that and ignore the number, so that what they do next lands in a step of its own.
    int undoSteps() const
    {
        ECUndo::closeImplicitGroup(undo());
        return undo()->count();
    }
    void select(const QList<ECBaseObject*>& objects) { canvas.setSelectedObjects(objects); }
    // Lists the filter behind each card in the panel's order, top card first. The tests compare
    // the pointers, so an equal but different filter would not match.
    QList<QObject*> cardFilters() const
    {
        QList<QObject*> result;
        for (StylesContentViewBaseSubView* card : panel()->subviews())
            result.append(card->objectForCompare());
        return result;
    }
    // An index past the end gives null instead of an assertion, because value() returns a null
    // pointer there and the cast passes it on. That lets a test wait for a card that has not been
    // built yet.
    StylesContentViewFilterSubView* card(int index) const
    {
        return qobject_cast<StylesContentViewFilterSubView*>(panel()->subviews().value(index));
    }
};

ECBaseFilter* addStroke(ECBaseObject* object, double width = 4)
{
    // The stroke gets its width before it is added, and addFilter puts it at the end of the stack.
    // The newest stroke therefore shows as the top card.
    auto* stroke = new ECStrokeFilter;
    stroke->setWidth(width);
    object->addFilter(stroke);
    return stroke;
}

// Delivers the event directly, so the widget's handler has finished when this returns. Here button
// is the one that caused the event and buttons are those held afterwards: left and left for a
// press, none and left for a drag move, left and none for a release.
void sendMouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Presses in the card, moves to the point (card coordinates at the press) and keeps the button.
void dragTitle(QWidget* card, const QPointF& from, const QPointF& to)
{
    sendMouse(card, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The card moves under the pointer: each move is given in its current coordinates.
    const QPointF target = card->mapToParent(to);
    // The target was fixed in the parent's coordinates, which do not shift with the card. A move
    // has no causing button, only the held one.
    sendMouse(card, QEvent::MouseMove, card->mapFromParent(target), Qt::NoButton, Qt::LeftButton);
}

// Accepts a strong, nearly opaque yellow or orange. For example (255, 200, 0) passes, white fails
// on its blue of 255, and a red such as (220, 40, 40) fails on its green.
bool isWarningYellow(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) > 140 && qBlue(pixel) < 90 && qAlpha(pixel) > 200;
}

} // namespace

class TestStylesContentView : public QObject {
    Q_OBJECT
private:
    // Holds the defaults file for the run and is removed with the test object, so the user's own
    // settings are neither read nor changed. It is declared before m_defaults and so outlives it.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_defaults;

private slots:
    void initTestCase()
    {
        m_defaults = std::make_unique<UserDefaults>(m_dir.filePath(QStringLiteral("defaults.ini")));
        // The controller is handed a raw pointer, while m_defaults keeps the ownership.
        // cleanupTestCase takes the pointer back before the object behind it is destroyed.
        ECPreferenceController::setStandardUserDefaults(m_defaults.get());
        PropertyEditorView::registerValueEditorClasses();
    }
    // Qt Test calls this before every test function and every data row. Animation is therefore off
    // unless a test turns it on, and a test that does so cannot affect the next one.
    void init() { m_defaults->setValue(ECPreferenceController::AnimateGUIKey, false); }
    void cleanupTestCase() { ECPreferenceController::setStandardUserDefaults(nullptr); }

    void registeredByName()
    {
        Fixture f;
        QVERIFY(f.panel());
        QVERIFY(f.panel()->subViewsScrollView());
        Fixture embedded(QStringLiteral("EmbeddedNonScrollingStylesContentView"));
        auto* panel = qobject_cast<EmbeddedNonScrollingStylesContentView*>(embedded.panel());
        QVERIFY(panel);
        QVERIFY(!panel->subViewsScrollView());
        // Without a scroll view the cards' container is placed by the panel itself, directly under
        // the add-filter strip. The cast gives both sides of QCOMPARE the same type.
        QCOMPARE(panel->subViewsContainerView()->y(), int(StylesContentView::AddFilterViewHeight));
    }

    // Cards follow the stack reversed, are kept per filter and follow adds, removals,
    // reorders and undo; several changes in one turn give one rebuild.
    void cardsFollowTheStack()
    {
        Fixture f;
        // The filters are added as p, q, r, so the stack is [p, q, r] and the cards read r, q, p
        // from the top.
        ECBaseFilter* p = addStroke(f.rect);
        ECBaseFilter* q = new ECDropShadowFilter;
        f.rect->addFilter(q);
        ECBaseFilter* r = new ECFillWithColorFilter;
        f.rect->addFilter(r);
        f.select({ f.rect });
        f.undoSteps(); // the set-up is its own undo step
        QCOMPARE(f.cardFilters(), (QList<QObject*> { r, q, p }));
        // Keeps the card widgets themselves, for r, q and p in that order, so that later checks
        // can tell a kept card from a newly made one.
        const QList<StylesContentViewBaseSubView*> before = f.panel()->subviews();
        QVERIFY(f.panel()->isFirstSubView(before[0]));
        QVERIFY(f.panel()->isLastSubView(before[2]));
        // Cards are stacked top to bottom from the margin, in the container.
        QCOMPARE(before[0]->parentWidget(), f.panel()->subViewsContainerView());
        QCOMPARE(before[0]->y(), 8);
        // QRect::bottom() is y + height - 1, so adding 1 gives the first free row. A card at y 8
        // with height 100 has its bottom at 107, and the next one must start at 108, without a
        // gap.
        QCOMPARE(before[1]->y(), before[0]->geometry().bottom() + 1);

        const int rebuilds = f.panel()->rebuildCount();
        // Traced through the stack: adding s gives [p, q, r, s], moving it to 0 gives [s, p, q,
        // r], and removing q leaves [s, p, r]. Reversed, the cards must read r, p, s.
        ECBaseFilter* s = addStroke(f.rect, 2);
        f.rect->moveFilter(s, 0);
        f.rect->removeFilter(q);
        // The three changes have only queued a rebuild. The cards change once the event loop runs,
        // which the next line lets happen.
        QVERIFY(f.panel()->isRebuildScheduled());
        QTRY_COMPARE(f.panel()->rebuildCount(), rebuilds + 1);
        QCOMPARE(f.cardFilters(), (QList<QObject*> { r, p, s }));
        // Unchanged filters keep their card widgets.
        QCOMPARE(f.panel()->subviews()[0], before[0]);
        // The card of p was third and is now second, so its widget has moved along with its
        // filter.
        QCOMPARE(f.panel()->subviews()[1], before[2]);

        // The three changes of that turn are one undo step.
        f.undoLast();
        // The undo reaches the cards through a queued rebuild as well, hence the waiting
        // comparison. Only the cards of r and p are checked for identity below, since q had lost
        // its place in between.
        QTRY_COMPARE(f.cardFilters(), (QList<QObject*> { r, q, p }));
        QCOMPARE(f.panel()->subviews()[0], before[0]);
        QCOMPARE(f.panel()->subviews()[2], before[2]);

        // Another selection shows its own stack; no selection none.
        f.select({ f.other });
        // A change of selection rebuilds the cards at once, unlike a change to the filters, so
        // nothing is waited for here.
        QVERIFY(f.panel()->subviews().isEmpty());
        f.select({});
        QVERIFY(f.panel()->subviews().isEmpty());
        // The old object is no longer observed.
        f.rect->removeFilter(p);
        QVERIFY(!f.panel()->isRebuildScheduled());
    }

    void heightAndPlaceholder_data()
    {
        QTest::addColumn<int>("selection"); // 0 none, 1 rect without filters, 2 both, 3 rect with a stroke
        QTest::addColumn<QString>("placeholderKey");
        QTest::addColumn<int>("height"); // -1: strip + cards + margins
        QTest::newRow("none") << 0 << "_StylesContentView_NoObjectsSelectedPlaceholder" << 91;
        // 149 is the 58 of the add-filter strip plus the same 91 that a panel without the strip
        // needs.
        QTest::newRow("no filters") << 1 << "_StylesContentView_NoStylesPresentPlaceholder" << 149;
        QTest::newRow("two") << 2 << "_StylesContentView_MultipleObjectsSelectedPlaceholder" << 91;
        QTest::newRow("filters") << 3 << "" << -1;
    }
    void heightAndPlaceholder()
    {
        QFETCH(int, selection);
        QFETCH(QString, placeholderKey);
        QFETCH(int, height);
        Fixture f;
        if (selection == 3)
            addStroke(f.rect);
        if (selection == 1 || selection == 3)
            f.select({ f.rect });
        else if (selection == 2)
            f.select({ f.rect, f.other });
        StylesContentView* panel = f.panel();
        QCOMPARE(panel->placeholderString(), placeholderKey.isEmpty() ? QString() : localized(placeholderKey));
        // If localized() handed back the key itself, the comparison above would still hold. This
        // line makes sure that a real text is shown.
        QVERIFY(placeholderKey.isEmpty() || panel->placeholderString() != placeholderKey);
        const QSize size = panel->requiredSizeForCompleteContentForWidth(300);
        if (height < 0) {
            QCOMPARE(panel->subviews().size(), 1);
            // The sum is the strip of 58, the card at this width, and a margin of 8 above and
            // below the cards. A card of height 120 would give 58 + 120 + 16 = 194. The check
            // after it demands a card taller than its bare 24 title band.
            height = 58 + panel->subviews()[0]->requiredHeightForWidth(300) + 16;
            QVERIFY(height > 58 + 24 + 16);
        }
        QCOMPARE(size.height(), height);
        // isVisibleTo asks whether the strip would show if the panel did. The window is never
        // shown in this test, so isVisible would be false in every row.
        QCOMPARE(panel->addFilterView()->isVisibleTo(panel), selection == 1 || selection == 3);
        // The placeholder sits under the strip when the strip shows.
        QCOMPARE(panel->rectForPlaceholderString().top(), (selection == 1 || selection == 3) ? 58 : 0);
    }

    // Dragging a title past the middle of a neighbour moves the filter, as one undo step;
    // short of the middle nothing moves; the margin never starts a drag; the card stays in
    // the container.
    void dragReorders()
    {
        Fixture f;
        ECBaseFilter* p = addStroke(f.rect);
        ECBaseFilter* q = new ECDropShadowFilter;
        f.rect->addFilter(q);
        f.container.show();
        f.select({ f.rect });
        QCOMPARE(f.cardFilters(), (QList<QObject*> { q, p }));
        StylesContentViewFilterSubView* top = f.card(0);
        StylesContentViewFilterSubView* bottom = f.card(1);
        // A copy, because the cards change their frames during the drag while the positions below
        // must refer to the layout before it.
        const QRect topFrame = top->geometry();
        // Closes the set-up group too, so that the reorder is counted as a new step and not added
        // to the set-up.
        const int undoCount = f.undoSteps();

        // A press in the connector margin: no drag.
        dragTitle(bottom, QPointF(10, 10), QPointF(10, -topFrame.height()));
        QVERIFY(!bottom->isCurrentlyMovingByUser());
        sendMouse(bottom, QEvent::MouseButtonRelease, QPointF(10, 10), Qt::LeftButton, Qt::NoButton);

        // Into the lower half of the card above: nothing moves yet.
        const QPointF press(60, 10);
        // With a top card at y 8 and height 100, this is y 83, below its middle at 58. The later
        // move to a quarter of the height is y 33, above the middle.
        const double lowerHalf = topFrame.top() + topFrame.height() * 0.75;
        dragTitle(bottom, press, bottom->mapFromParent(QPointF(60, lowerHalf)));
        QVERIFY(bottom->isCurrentlyMovingByUser());
        QVERIFY(bottom->graphicsEffect());
        QCOMPARE(f.rect->filters(), (QList<ECBaseFilter*> { p, q }));
        // Past its middle: the dragged filter goes one place later.
        sendMouse(bottom, QEvent::MouseMove,
                  bottom->mapFromParent(QPointF(60, topFrame.top() + topFrame.height() * 0.25)), Qt::NoButton,
                  Qt::LeftButton);
        // The dragged card belongs to p, and moving up in the panel means moving later in the
        // stack: [p, q] becomes [q, p]. The model changes within the move event, so there is no
        // waiting here, while the cards follow with the queued rebuild.
        QCOMPARE(f.rect->filters(), (QList<ECBaseFilter*> { q, p }));
        QCOMPARE(f.undoSteps(), undoCount + 1);
        // The rebuild slides the other card while the dragged one stays under the pointer.
        QTRY_COMPARE(f.cardFilters(), (QList<QObject*> { p, q }));
        const int draggedY = bottom->y();
        // The pointer holds the title 10 below the card's top edge. In the example above, a
        // pointer at 33 puts the card at about 23, well above the old middle at 58.
        QVERIFY(draggedY < topFrame.top() + topFrame.height() / 2);
        // Above the container the card pins at 0.
        sendMouse(bottom, QEvent::MouseMove, bottom->mapFromParent(QPointF(60, -500)), Qt::NoButton, Qt::LeftButton);
        QCOMPARE(bottom->y(), 0);
        sendMouse(bottom, QEvent::MouseButtonRelease, QPointF(60, 10), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!bottom->isCurrentlyMovingByUser());
        QVERIFY(!bottom->graphicsEffect());
        // On release the card leaves the pinned position 0 for its regular place under the margin
        // of 8. With animation off this is done at once.
        QCOMPARE(bottom->y(), 8);

        f.undoLast();
        QCOMPARE(f.rect->filters(), (QList<ECBaseFilter*> { p, q }));
        QTRY_COMPARE(f.cardFilters(), (QList<QObject*> { q, p }));

        // Below the container the card's title pins at the bottom.
        StylesContentViewFilterSubView* first = f.card(0);
        dragTitle(first, press, QPointF(60, 5000));
        // The limit leaves the whole title band of 24 inside the container, while the rest of the
        // card may hang below the edge. The card can therefore still be grabbed.
        QCOMPARE(first->y(), first->parentWidget()->height() - 24);
        sendMouse(first, QEvent::MouseButtonRelease, QPointF(60, 10), Qt::LeftButton, Qt::NoButton);
    }

    // Enable acts on press and swaps its image; delete acts on release; both undo.
    void enableAndDelete()
    {
        Fixture f;
        ECBaseFilter* stroke = addStroke(f.rect);
        f.container.show();
        f.select({ f.rect });
        f.undoSteps(); // the set-up is its own undo step
        StylesContentViewFilterSubView* card = f.card(0);
        // The extra parentheses keep the preprocessor from splitting the braced list at its comma.
        // The list runs from right to left: delete first, then enable.
        QCOMPARE(
            card->currentTitleButtons(),
            (QList<StylesContentViewBaseSubViewTitleButton*> { card->deleteTitleButton(), card->enableTitleButton() }));
        // Delete at the right end, enable left of it; faint until hovered.
        QVERIFY(card->deleteTitleButton()->x() > card->enableTitleButton()->x());
        QCOMPARE(card->titleButtonOpacity(card->deleteTitleButton()), 0.25);

        StylesContentViewBaseSubViewTitleButton* enable = card->enableTitleButton();
        QCOMPARE(enable->iconMask(), StylesPanelImages::imageNamed("InspectorEnabledButton"));
        sendMouse(enable, QEvent::MouseButtonPress, QPointF(8, 10), Qt::LeftButton, Qt::LeftButton);
        // The model has already changed although the button is still held down. After the release
        // it must still be disabled, since a second toggle there would turn the filter on again.
        QVERIFY(!stroke->enabled());
        QCOMPARE(enable->iconMask(), StylesPanelImages::imageNamed("InspectorDisabledButton"));
        sendMouse(enable, QEvent::MouseButtonRelease, QPointF(8, 10), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!stroke->enabled());
        f.undoLast();
        QVERIFY(stroke->enabled());
        // The image follows the filter's state and not the clicks, so an undo that never touches
        // the button changes it back.
        QCOMPARE(enable->iconMask(), StylesPanelImages::imageNamed("InspectorEnabledButton"));

        StylesContentViewBaseSubViewTitleButton* remove = card->deleteTitleButton();
        sendMouse(remove, QEvent::MouseButtonPress, QPointF(8, 10), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(f.rect->filters().contains(stroke));
        sendMouse(remove, QEvent::MouseButtonRelease, QPointF(8, 10), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!f.rect->filters().contains(stroke));
        // Once the rebuild has run, the card and its buttons may be gone. From here on the test
        // uses only the fixture and the filter, which undo puts back as the same object.
        QTRY_VERIFY(f.panel()->subviews().isEmpty());
        f.undoLast();
        QVERIFY(f.rect->filters().contains(stroke));
        QTRY_COMPARE(f.cardFilters(), (QList<QObject*> { stroke }));
    }

    // Hovering the title shows the buttons fully; leaving fades them back.
    void hoverShowsTheButtons()
    {
        Fixture f;
        addStroke(f.rect);
        f.container.show();
        f.select({ f.rect });
        StylesContentViewFilterSubView* card = f.card(0);
        StylesContentViewBaseSubViewTitleButton* remove = card->deleteTitleButton();
        QCOMPARE(card->titleButtonOpacity(remove), 0.25);
        // A move without any held button is a hover. The title band is 24 high, so y 10 lies
        // inside it and the later y 40 does not.
        sendMouse(card, QEvent::MouseMove, QPointF(100, 10), Qt::NoButton, Qt::NoButton);
        QVERIFY(card->mouseIsInsideTitle());
        QTRY_COMPARE(card->titleButtonOpacity(remove), 1.0);
        // Below the title band the card is not hovered.
        sendMouse(card, QEvent::MouseMove, QPointF(100, 40), Qt::NoButton, Qt::NoButton);
        QVERIFY(!card->mouseIsInsideTitle());
        QTRY_COMPARE(card->titleButtonOpacity(remove), 0.25);
        // x 10 lies in the connector margin, where a press starts no drag, but it still counts as
        // part of the title for hovering.
        sendMouse(card, QEvent::MouseMove, QPointF(10, 10), Qt::NoButton, Qt::NoButton);
        QVERIFY(card->mouseIsInsideTitle());
        QEvent leave(QEvent::Leave);
        // The last known pointer position is inside the title, so the leave event alone has to end
        // the hover.
        QCoreApplication::sendEvent(card, &leave);
        QVERIFY(!card->mouseIsInsideTitle());
    }

    // A filter that cannot work on its object: warning sign, red reason, taller card.
    void invalidFilterShowsItsWarning()
    {
        Fixture f;
        addStroke(f.rect);
        f.select({ f.rect });
        // Both heights are measured while the stroke is the only filter, to be compared once the
        // blur has joined it.
        const int validHeight = f.card(0)->requiredHeightForWidth(300);
        const int neededBefore = f.panel()->requiredSizeForCompleteContentForWidth(300).height();
        auto* blur = new ECBlurFilter;
        f.rect->addFilter(blur);
        QTRY_COMPARE(f.panel()->subviews().size(), 2);
        StylesContentViewFilterSubView* card = f.card(0);
        QCOMPARE(card->filter(), blur);
        QString reason;
        QVERIFY(!ECBaseFilter::isValidForObject("ECBlurFilter", f.rect, &reason));
        QCOMPARE(card->invalidWarningString(), reason);
        QCOMPARE(card->icon(), StylesPanelImages::imageNamed("InspectorWarningSign"));
        // The window is never shown here, so the label is asked whether it was explicitly hidden.
        // isVisible would be false for either card.
        QVERIFY(!card->invalidWarningLabel()->isHidden());
        QCOMPARE(card->invalidWarningLabel()->text(), reason);
        QVERIFY(card->invalidWarningLabel()->y() >= 24);
        QVERIFY(card->propertyEditorView()->y() > card->invalidWarningLabel()->geometry().bottom());
        // The label wraps at 300 - 36 - 16 = 248, and 8 is added to its height. A test that left
        // out either width could get a different number of lines and so a different height.
        const int warning = card->invalidWarningLabel()->heightForWidth(300 - 16 - 36) + 8;
        QCOMPARE(card->requiredHeightForWidth(300),
                 24 + card->propertyEditorView()->requiredHeightForWidth(300 - 36) + warning);
        // Cards touch each other and the outer margins were already counted, so a second card adds
        // exactly its own height.
        QCOMPARE(f.panel()->requiredSizeForCompleteContentForWidth(300).height(),
                 neededBefore + card->requiredHeightForWidth(300));
        // The valid card has no warning.
        QVERIFY(f.card(1)->invalidWarningLabel()->isHidden());
        QCOMPARE(f.card(1)->requiredHeightForWidth(300), validHeight);

        // Seen as a person would: the warning sign in the title band, left of the title.
        const QImage image = card->grab().toImage();
        const QRect iconArea(card->titleRect().x(), 0, 16, 24);
        int yellow = 0;
        // QRect::bottom() and right() are the last row and column inside the rectangle, so <=
        // covers all 24 rows and 16 columns, 384 points in total.
        for (int y = iconArea.top(); y <= iconArea.bottom(); ++y)
            for (int x = iconArea.left(); x <= iconArea.right(); ++x)
                yellow += isWarningYellow(
                    image.pixel(x * image.width() / card->width(), y * image.height() / card->height()));
        QVERIFY2(yellow > 20, qPrintable(QString::number(yellow)));
        const QImage validImage = f.card(1)->grab().toImage();
        int validYellow = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 36; x < 52; ++x)
                validYellow += isWarningYellow(validImage.pixel(x * validImage.width() / f.card(1)->width(),
                                                                y * validImage.height() / f.card(1)->height()));
        QCOMPARE(validYellow, 0);
    }

    // Tool-mode entries (nested ones too) get the card as target; the input is not changed.
    void rewritesToolModeEntries_data()
    {
        QTest::addColumn<QVariantList>("descriptions");
        QTest::addColumn<QList<int>>("path"); // index path to the rewritten entry, empty for none
        QVariantMap plain { { K::PropertyEditorClassName, "NumberValueEditor" }, { K::ValueTargetKey, "width" } };
        QVariantMap tool { { K::PropertyEditorClassName, "EnterSingleObjectsToolsModeValueEditor" },
                           { K::Title, "Edit" } };
        // The tool entry is second in the group, so [group, plain] leads to it by 0, 1. Wrapped
        // once more and placed after a plain entry, the path becomes 1, 0, 1.
        QVariantMap group { { K::PropertyEditorClassName, "GroupValueEditor" },
                            { K::GroupValueDescriptionProperties, QVariantList { plain, tool } } };
        QVariantMap outer { { K::PropertyEditorClassName, "GroupValueEditor" },
                            { K::GroupValueDescriptionProperties, QVariantList { group } } };
        QTest::newRow("none") << QVariantList { plain } << QList<int> {};
        QTest::newRow("top level") << QVariantList { plain, tool } << QList<int> { 1 };
        QTest::newRow("in a group") << QVariantList { group, plain } << QList<int> { 0, 1 };
        QTest::newRow("two groups deep") << QVariantList { plain, outer } << QList<int> { 1, 0, 1 };
    }
    void rewritesToolModeEntries()
    {
        QFETCH(QVariantList, descriptions);
        QFETCH(QList<int>, path);
        Fixture f;
        addStroke(f.rect);
        f.select({ f.rect });
        StylesContentViewFilterSubView* card = f.card(0);
        // A snapshot taken before the call. The lists share their data until one is written to, so
        // a rewrite that reached the shared entries would show up in the comparison below.
        const QVariantList original = descriptions;
        const QVariantList result
            = card->prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(descriptions,
                                                                                                    card->filter());
        QCOMPARE(descriptions, original);
        QCOMPARE(result.size(), original.size());
        int rewritten = 0;
        // The walk calls itself for nested groups, which a lambda can do only through a named
        // std::function. The parameter at holds the indexes that led to the current list. A
        // failing check inside returns only from the walk.
        std::function<void(const QVariantList&, const QVariantList&, QList<int>)> walk
            = [&](const QVariantList& got, const QVariantList& was, QList<int> at) {
                  for (int i = 0; i < got.size(); ++i) {
                      QVariantMap entry = got[i].toMap();
                      QVariantMap old = was[i].toMap();
                      QList<int> here = at;
                      here.append(i);
                      if (entry.contains(K::GroupValueDescriptionProperties)) {
                          walk(entry.value(K::GroupValueDescriptionProperties).toList(),
                               old.value(K::GroupValueDescriptionProperties).toList(), here);
                          continue;
                      }
                      if (here == path) {
                          ++rewritten;
                          QCOMPARE(objectFromVariant(entry.value(K::Target)), static_cast<QObject*>(card));
                          QCOMPARE(entry.value(K::Action).toString(), QString("enterSingleObjectMode:"));
                          // Removing the two added keys must give back the input entry, which
                          // shows that its other keys, such as the title, were left alone.
                          entry.remove(K::Target);
                          entry.remove(K::Action);
                      }
                      QCOMPARE(entry, old);
                  }
              };
        walk(result, original, {});
        // Counting the hits guards against a walk that never reaches the expected entry and would
        // otherwise pass without testing it.
        QCOMPARE(rewritten, path.isEmpty() ? 0 : 1);
    }

    void filterSpecificButtons()
    {
        Fixture f;
        ECBaseFilter* stroke = addStroke(f.rect);
        auto* shadow = new ECDropShadowFilter;
        f.rect->addFilter(shadow);
        f.select({ f.rect });
        StylesContentViewFilterSubView* card = f.card(0);
        // An empty optional becomes an empty list here, so a missing answer fails on the size
        // check below instead of ending the test in an exception. The asked card is the shadow's,
        // as the answer depends on the filter passed in.
        const QVariantList forStroke = card->filterSpecificPropertiesForFilter(stroke).value_or(QVariantList());
        QCOMPARE(forStroke.size(), 1);
        QCOMPARE(forStroke[0].toMap().value(K::Action).toString(), QString("convertFilterToPath"));
        QCOMPARE(forStroke[0].toMap().value(K::Title).toString(),
                 localized("_StylesContentViewFilterSubView_ConvertToPath"));
        // No button for a shadow; nothing at all for something that is not a filter.
        QVERIFY(card->filterSpecificPropertiesForFilter(shadow).has_value());
        QVERIFY(card->filterSpecificPropertiesForFilter(shadow)->isEmpty());
        QVERIFY(!card->filterSpecificPropertiesForFilter(f.rect).has_value());
        // The stroke card ends with its button.
        StylesContentViewFilterSubView* strokeCard = f.card(1);
        const QVariantList shown = strokeCard->propertyEditorView()->valuesDescriptionDictionaries();
        QCOMPARE(shown.last().toMap().value(K::Action).toString(), QString("convertFilterToPath"));
        // The editors work directly on the stroke, although the button shown last belongs to the
        // card.
        QCOMPARE(strokeCard->propertyEditorView()->valuesTarget(), stroke);
    }

    // The alert comes only after a conversion that made a path; its first button removes
    // the filter, the second keeps it. A failed conversion leaves the style alone.
    void convertToPathAsksOnlyAfterSuccess_data()
    {
        QTest::addColumn<bool>("disableFirst");
        QTest::addColumn<bool>("removeAnswer");
        QTest::newRow("converted, remove") << false << true;
        QTest::newRow("converted, keep") << false << false;
        QTest::newRow("failed") << true << false;
    }
    void convertToPathAsksOnlyAfterSuccess()
    {
        QFETCH(bool, disableFirst);
        QFETCH(bool, removeAnswer);
        Fixture f;
        ECBaseFilter* stroke = addStroke(f.rect);
        f.container.show();
        f.select({ f.rect });
        StylesContentViewFilterSubView* card = f.card(0);
        // A disabled stroke is how this test makes the conversion fail.
        if (disableFirst)
            stroke->setEnabled(false);
        const int objects = f.document->primaryObjectsContainer()->objects().size();
        const bool converted = card->convertFilterToPath();
        QCOMPARE(converted, !disableFirst);
        // A successful conversion adds exactly one object before the question is answered, so the
        // path exists whichever button is clicked.
        QCOMPARE(f.document->primaryObjectsContainer()->objects().size(), objects + (converted ? 1 : 0));
        if (!converted) {
            QVERIFY(!card->removeFilterAlert());
            QVERIFY(f.rect->filters().contains(stroke));
            QVERIFY(!stroke->enabled());
            return;
        }
        // The call has returned while the alert is still open. It does not block in a modal loop,
        // and that lets the test press its buttons.
        QMessageBox* alert = card->removeFilterAlert();
        QVERIFY(alert);
        QCOMPARE(alert->buttons().size(), 2);
        QAbstractButton* answer
            = removeAnswer ? alert->buttons().value(alert->buttons().indexOf(alert->defaultButton())) : nullptr;
        if (!removeAnswer) {
            // The alert has exactly two buttons, so the one that is not the default is the one
            // that keeps the filter.
            for (QAbstractButton* button : alert->buttons())
                if (button != alert->defaultButton())
                    answer = button;
        }
        QCOMPARE(answer->text(),
                 localized(removeAnswer ? "_StylesContentViewFilterSubView_RemoveFilterAfterConvertToPath"
                                        : "_StylesContentViewFilterSubView_DoNotRemoveFilterAfterConvertToPath"));
        answer->click();
        QCOMPARE(f.rect->filters().contains(stroke), !removeAnswer);
    }

    void animationFollowsThePreference()
    {
        Fixture f;
        addStroke(f.rect);
        f.select({ f.rect });
        // A starting value, since earlier rebuilds may already have been counted. Only the growth
        // matters below.
        const int groups = f.panel()->animationGroupCount();
        addStroke(f.rect, 8);
        QTRY_COMPARE(f.panel()->subviews().size(), 2);
        QCOMPARE(f.panel()->animationGroupCount(), groups);
        // Frames are final at once.
        QCOMPARE(f.card(1)->y(), 8 + f.card(0)->height());

        // The running panel must pick up the change by itself: no new fixture is made, and the
        // next rebuild is already animated.
        m_defaults->setValue(ECPreferenceController::AnimateGUIKey, true);
        addStroke(f.rect, 12);
        QTRY_COMPARE(f.panel()->subviews().size(), 3);
        QCOMPARE(f.panel()->animationGroupCount(), groups + 1);
        // The animation ends with the cards stacked.
        QTRY_COMPARE(f.card(2)->y(), 8 + f.card(0)->height() + f.card(1)->height());
        QTRY_COMPARE(f.card(0)->x(), 0);
    }

    void teardownStopsEverything()
    {
        Fixture f;
        addStroke(f.rect);
        f.select({ f.rect });
        // A QPointer turns null when its object is destroyed, which is how the last line sees that
        // the card is gone. The deletion may wait for the event loop, hence the waiting check
        // there.
        QPointer<StylesContentViewBaseSubView> card = f.card(0);
        f.panel()->teardown();
        QVERIFY(f.panel()->subviews().isEmpty());
        addStroke(f.rect, 3);
        QVERIFY(!f.panel()->isRebuildScheduled());
        QTRY_VERIFY(!card);
    }

    // A card added while no window is active (a style chosen in a closing popover) is drawn
    // in the inactive look; it is drawn again when its window becomes active.
    void cardsRedrawWhenTheWindowBecomesActive()
    {
        Fixture f;
        f.container.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.container));
        // The provider decides which window counts as active, so the test does not depend on the
        // window manager's focus. It must be reset at the end, because the later one refers to the
        // local fixture.
        setActiveWindowProvider([]() -> QWidget* { return nullptr; });
        f.select({ f.rect });
        addStroke(f.rect);
        QTRY_VERIFY(f.card(0));
        // Lets the first paints of the new card pass before the counter is installed. Otherwise
        // they could be taken for the redraw under test.
        QTest::qWait(50);
        struct PaintCounter : QObject {
            int paints = 0;
            bool eventFilter(QObject*, QEvent* event) override
            {
                paints += event->type() == QEvent::Paint ? 1 : 0;
                // Returning false passes the event on, so the card still paints as usual.
                return false;
            }
        } counter;
        StylesContentViewFilterSubView* card = f.card(0);
        card->installEventFilter(&counter);
        setActiveWindowProvider([&f]() -> QWidget* { return &f.container; });
        // Changing the provider tells nobody, so the activation event is sent by hand.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&f.container, &activate);
        QTRY_VERIFY(counter.paints > 0);
        card->removeEventFilter(&counter);
        setActiveWindowProvider({});
    }
};

// Builds the main function around a QApplication, which the widgets need. The included moc output
// belongs to the Q_OBJECT class declared in this source file.
QTEST_MAIN(TestStylesContentView)
#include "tst_stylescontentview.moc"
