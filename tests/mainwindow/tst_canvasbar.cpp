// SPDX-License-Identifier: GPL-3.0-or-later
// The bar under the canvas: its items, the zoom pop-up and slider, the render mode and the
// modifier-key hints shown while dragging.
#include "DocumentWindowFixture.h"

#include "controls/BeginEndSlider.h"
#include "controls/ButtonBar.h"
#include "core/canvas/ECDocumentCanvasViewModifiersHelpEntry.h"
#include "core/support/ECPreferenceController.h"
#include "core/support/SliderValueMapper.h"
#include "mainwindow/ModifiersHelpEntryButtonBarView.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/ResponderChain.h"

#include <QComboBox>
#include <QFontMetricsF>
#include <QLocale>

namespace {

// A zoom that is not in the menu adds a separator and an item, so 18 entries become 20.
constexpr int kMenuEntries = 18; // items and separators of the zoom menu

QStringList identifiers(const QList<ButtonBarItemPtr>& items)
{
    QStringList list;
    for (const ButtonBarItemPtr& item : items)
        list << item->identifier();
    return list;
}

// Separators carry no data, and an invalid variant would read as 0, so they are skipped before the
// comparison. Returns -1 if no item has the value.
int indexOfData(QComboBox* combo, double value)
{
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).isValid() && combo->itemData(i).toDouble() == value)
            return i;
    }
    return -1;
}

// Delivers the event directly, so its effects can be checked on return. The argument button is the
// one that caused the event and buttons are those held afterwards: a move has no causing button,
// and a release of the only button leaves none held.
void mouse(QWidget* widget, QEvent::Type type, const QPointF& point, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, point, widget->mapToGlobal(point), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the signal is
// sent by hand.
void choose(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

} // namespace

// Each test opens a document window of its own where it needs one and drives the bar through the
// window's accessors. Actions are triggered as a user would, by slider values, mouse events or the
// activated signal of a pop-up, and their effect is read from the canvas; changes made on the
// canvas are in turn looked up in the controls.
class TestCanvasBar : public QObject {
    Q_OBJECT
private slots:
    // Runs after each test and data row, also after a failed one, so the German locale of zoomMenu
    // does not reach later tests.
    void cleanup() { QLocale::setDefault(QLocale::c()); }

    void normalItems()
    {
        DocumentWindowFixture f;
        // The order matters to the checks below, which take items by position: 0 is snapping, 3
        // the zoom slider and 6 the progress item.
        const QList<ButtonBarItemPtr> items = f.window()->canvasButtonBarTopLevelItems();
        QCOMPARE(identifiers(items),
                 (QStringList { "SnappingSettings", "GridSettings", "LabelsSettings", "ZoomSlider", "Zoom",
                                "RenderMode", "Progress" }));
        QCOMPARE(items.at(6)->alignment(), 1);
        QCOMPARE(items.at(3)->alignment(), 2);
        QVERIFY(!items.at(0)->icon().isNull());
        QCOMPARE(items.at(0)->mouseUpAction(), QStringLiteral("snapping:"));
        // The progress indicator sits inside the item's custom view, and the window must hand out
        // that same object.
        QCOMPARE(items.at(6)->customView()->findChild<SpinnerView*>(), f.window()->canvasViewProgressIndicator());
        QCOMPARE(f.window()->canvasButtonBar()->items(), items);
        QCOMPARE(f.window()->zoomPopupButton()->size(), QSize(74, 24));
    }

    // A zoom outside the list is shown with one decimal, so 1.3333 reads 133.3 %, with the decimal
    // sign of the locale. It takes two extra entries, and these are replaced by the next odd zoom
    // and removed by a listed one. In the automatic mode the text stays that of the automatic
    // item, whatever the zoom.
    void zoomMenu_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QList<double>>("zooms");
        QTest::addColumn<bool>("autoAdjust");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("count");
        QTest::newRow("100 %") << "en_GB" << QList<double> { 1.0 } << false << "100 %" << kMenuEntries;
        QTest::newRow("12.5 %") << "en_GB" << QList<double> { 0.125 } << false << "12.5 %" << kMenuEntries;
        QTest::newRow("12,5 % in German") << "de_DE" << QList<double> { 0.125 } << false << "12,5 %" << kMenuEntries;
        QTest::newRow("odd zoom appended")
            << "en_GB" << QList<double> { 1.3333 } << false << "133.3 %" << kMenuEntries + 2;
        QTest::newRow("odd zoom in German")
            << "de_DE" << QList<double> { 1.3333 } << false << "133,3 %" << kMenuEntries + 2;
        QTest::newRow("second odd zoom replaces")
            << "en_GB" << QList<double> { 1.3333, 2.71828 } << false << "271.8 %" << kMenuEntries + 2;
        QTest::newRow("back to a listed zoom")
            << "en_GB" << QList<double> { 1.3333, 2.0 } << false << "200 %" << kMenuEntries;
        QTest::newRow("auto keeps the auto item")
            << "en_GB" << QList<double> { 1.3333 } << true << localized(QStringLiteral("_MainWindow_AutoZoomFactor"))
            << kMenuEntries;
    }
    void zoomMenu()
    {
        QFETCH(QString, locale);
        QFETCH(QList<double>, zooms);
        QFETCH(bool, autoAdjust);
        QFETCH(QString, shown);
        QFETCH(int, count);
        // Set before the window is made, so the menu is built with this locale from the start.
        QLocale::setDefault(QLocale(locale));
        DocumentWindowFixture f;
        QComboBox* combo = f.window()->zoomPopupButton();
        int actions = 0;
        // Counts choices the pop-up reports as the user's; filling or selecting from code must not
        // produce one.
        connect(combo, &QComboBox::activated, combo, [&actions]() { ++actions; });
        // Several zooms in a row show that leftovers of the earlier one are gone: after 1.3333 and
        // then 2.0 there are 18 entries again.
        for (double zoom : zooms) {
            f.canvas->setAutoAdjustZoomSizeToFitIfViewIsResized(autoAdjust);
            f.canvas->setZoomFactor(zoom);
            f.window()->canvasViewDidChangeZoomFactor(f.canvas);
        }
        QCOMPARE(combo->currentText(), shown);
        QCOMPARE(combo->count(), count);
        if (count > kMenuEntries) {
            // One separator, then the one appended item, selected.
            QVERIFY(!combo->itemData(kMenuEntries).isValid());
            QCOMPARE(combo->currentIndex(), kMenuEntries + 1);
        }
        // Rebuilding never acts.
        QCOMPARE(actions, 0);
        // A rebuild that acted as a choice could have switched the automatic mode, so it is
        // compared as well.
        QCOMPARE(f.canvas->autoAdjustZoomSizeToFitIfViewIsResized(), autoAdjust);
    }

    void choosingAZoom()
    {
        DocumentWindowFixture f;
        QComboBox* combo = f.window()->zoomPopupButton();
        f.canvas->setZoomFactor(0.5);
        // The item with the data -1 is the automatic one; the others hold their zoom factor.
        choose(combo, indexOfData(combo, -1));
        QVERIFY(f.canvas->autoAdjustZoomSizeToFitIfViewIsResized());
        QCOMPARE(combo->currentData().toDouble(), -1.0);
        // Picking a fixed zoom has to end the automatic mode, or the next resize of the view would
        // undo the choice.
        choose(combo, indexOfData(combo, 2.0));
        QVERIFY(!f.canvas->autoAdjustZoomSizeToFitIfViewIsResized());
        QCOMPARE(f.canvas->zoomFactor(), 2.0);
        QCOMPARE(combo->currentText(), QStringLiteral("200 %"));
    }

    // The mapping is not linear. The first 0.6 of the way covers the lowest third of the range,
    // the next 0.15 the second third and the last quarter the rest, which leaves finer control at
    // small zooms. With a range from 0 to 3, the position 0.6 would give 1 and 0.75 would give 2.
    void sliderMapping_data()
    {
        const double m = ECDocumentCanvasView::minimumZoomFactor();
        const double M = ECDocumentCanvasView::maximumZoomFactor();
        const double d = M - m;
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("zoom");
        QTest::newRow("start") << 0.0 << m;
        QTest::newRow("0.6") << 0.6 << m + d / 3;
        QTest::newRow("0.75") << 0.75 << m + 2 * d / 3;
        QTest::newRow("end") << 1.0 << M;
    }
    void sliderMapping()
    {
        QFETCH(double, position);
        QFETCH(double, zoom);
        DocumentWindowFixture f;
        BeginEndSlider* slider = f.window()->zoomSlider();
        SliderValueMapper* mapper = f.window()->zoomSliderValueMapper();
        QVERIFY(mapper);
        // Both directions are checked with the same pair, so the two conversions must be inverse
        // to each other at these points.
        QCOMPARE(mapper->convertSliderValueToValue(position), zoom);
        QCOMPARE(mapper->convertValueToSliderValue(zoom), position);
        f.canvas->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
        // The slider works in whole steps, so the position between 0 and 1 is scaled to
        // ZoomSliderSteps. Moving it must end the automatic mode.
        slider->setValue(int(position * MainWindow::ZoomSliderSteps));
        QVERIFY(!f.canvas->autoAdjustZoomSizeToFitIfViewIsResized());
        // The canvas keeps its zoom in single precision.
        QCOMPARE(float(f.canvas->zoomFactor()), float(zoom));
        // The zoom moves the slider back without sending the slider's action.
        f.canvas->setAutoAdjustZoomSizeToFitIfViewIsResized(true);
        f.canvas->setZoomFactor(1.0);
        QCOMPARE(slider->value(),
                 int(std::lround(mapper->convertValueToSliderValue(1.0) * MainWindow::ZoomSliderSteps)));
        // The slider's action ends the automatic mode, as seen above; that the mode is still on
        // proves that the action was not sent.
        QVERIFY(f.canvas->autoAdjustZoomSizeToFitIfViewIsResized());
    }

    // From press to release the canvas must stay in one live zoom, so the state is checked after
    // each of the three events.
    void sliderDragIsOneLiveZoom()
    {
        DocumentWindowFixture f;
        BeginEndSlider* slider = f.window()->zoomSlider();
        // The slider needs its final place and size, as the mouse positions below are computed
        // from them.
        QVERIFY(QTest::qWaitForWindowExposed(f.window()));
        QTRY_VERIFY(slider->isVisible());
        const double before = f.canvas->zoomFactor();
        QTest::mousePress(slider, Qt::LeftButton, Qt::NoModifier, QPoint(3, slider->height() / 2));
        QVERIFY(f.canvas->isInLiveZoom());
        // Built by hand so that the left button counts as held during the move, which makes it a
        // drag.
        QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() - 3, slider->height() / 2.0),
                         slider->mapToGlobal(QPointF(slider->width() - 3, slider->height() / 2.0)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(slider, &move);
        QVERIFY(f.canvas->isInLiveZoom());
        QTest::mouseRelease(slider, Qt::LeftButton, Qt::NoModifier, QPoint(slider->width() - 3, slider->height() / 2));
        QVERIFY(!f.canvas->isInLiveZoom());
        QVERIFY(f.canvas->zoomFactor() != before);
    }

    void hints_data()
    {
        QTest::addColumn<bool>("preference");
        QTest::newRow("hints on") << true;
        QTest::newRow("hints off") << false;
    }
    void hints()
    {
        QFETCH(bool, preference);
        DocumentWindowFixture f;
        // Written after the window was made, so the setting has to take effect without a new
        // window.
        ECPreferenceController::userDefaults()->setValue(ECPreferenceController::ShowHintsForModifiersWhenDraggingKey,
                                                         preference);
        ButtonBar* bar = f.window()->canvasButtonBar();
        const QList<ButtonBarItemPtr> normal = f.window()->canvasButtonBarTopLevelItems();
        // Guarded pointers, because the hints may take the place of the items that hold these
        // pop-ups; at the end they tell whether the pop-ups were deleted.
        QPointer<QComboBox> zoom = f.window()->zoomPopupButton();
        QPointer<QComboBox> renderMode = f.window()->mainWindowRenderModePopupButton();
        QTRY_VERIFY(zoom->isVisible());
        // A move drag of the selected rectangle: the canvas offers two hints (Shift, Ctrl).
        ECRectObject* rect = f.addRect(QPointF(100, 100));
        f.canvas->setSelectedObjects({ rect });
        // The rectangle's position is relative to its artboard, so the artboard's own position is
        // added before converting to view coordinates.
        const QPointF from = f.canvas->convertPointFromDocumentToView(rect->position() + f.container->position());
        mouse(f.canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        // The offset of 30 by 20 turns the press into a drag, which is when the canvas has hints
        // to offer.
        mouse(f.canvas, QEvent::MouseMove, from + QPointF(30, 20), Qt::NoButton, Qt::LeftButton);
        ECDocumentCanvasViewModifiersHelp* help = f.canvas->topmostModifiersHelpToDisplay();
        QVERIFY(help);
        const QList<ECDocumentCanvasViewModifiersHelpEntry*> entries = help->helpEntries();
        QCOMPARE(entries.size(), 2);
        if (preference) {
            // The hints replace all normal items, and each is identified by the number of its
            // entry.
            QCOMPARE(identifiers(bar->items()),
                     (QStringList { QStringLiteral("Help %1").arg(entries.at(0)->number()),
                                    QStringLiteral("Help %1").arg(entries.at(1)->number()) }));
            for (const ButtonBarItemPtr& item : bar->items()) {
                auto* view = qobject_cast<ModifiersHelpEntryButtonBarView*>(item->customView());
                QVERIFY(view);
                QCOMPARE(item->alignment(), 1);
                // Equal minimum and maximum widths keep the bar from stretching or squeezing a
                // hint.
                QCOMPARE(item->minWidth(), double(view->requiredWidth()));
                QCOMPARE(item->maxWidth(), double(view->requiredWidth()));
                QCOMPARE(view->height(), 20);
            }
        } else {
            QCOMPARE(bar->items(), normal);
        }
        // With hints off the bar never changed its items, so the release must not make it build
        // views again.
        const int viewsBefore = bar->createdViewCount();
        mouse(f.canvas, QEvent::MouseButtonRelease, from + QPointF(30, 20), Qt::LeftButton, Qt::NoButton);
        QVERIFY(!f.canvas->topmostModifiersHelpToDisplay());
        // The very same item objects come back.
        QCOMPARE(bar->items(), normal);
        QVERIFY(f.window()->canvasButtonBarTopLevelItems() == normal);
        if (!preference)
            QCOMPARE(bar->createdViewCount(), viewsBefore);
        // The pop-ups survive their buttons and show again.
        QTest::qWait(2 * ButtonBar::RebuildDelayMs);
        QVERIFY(zoom && renderMode);
        QTRY_VERIFY(zoom->isVisible() && renderMode->isVisible());
    }

    void hintViewWidth_data()
    {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QString>("label");
        QTest::newRow("both") << int(Qt::ShiftModifier | Qt::ControlModifier) << "Keep proportions";
        QTest::newRow("no keys") << 0 << "Keep proportions";
        QTest::newRow("no label") << int(Qt::ShiftModifier) << "";
        QTest::newRow("nothing") << 0 << "";
    }
    // The width is that of the keys plus that of the label, each in its own font, with a gap of 4
    // only if both are there. An empty part adds nothing, so the row with neither gives 0.
    void hintViewWidth()
    {
        QFETCH(int, mask);
        QFETCH(QString, label);
        ECDocumentCanvasViewModifiersHelpEntry entry(mask, label);
        ModifiersHelpEntryButtonBarView view(&entry);
        const QString keys = ECDocumentCanvasViewModifiersHelpEntry::stringForModifierMask(mask);
        const double keysWidth = keys.isEmpty()
            ? 0
            : QFontMetricsF(ModifiersHelpEntryButtonBarView::modifiersFont()).horizontalAdvance(keys);
        const double labelWidth = label.isEmpty()
            ? 0
            : QFontMetricsF(ModifiersHelpEntryButtonBarView::labelFont()).horizontalAdvance(label);
        const double gap = (!keys.isEmpty() && !label.isEmpty()) ? 4 : 0;
        // The sum is cut to a whole number only at the end, not part by part.
        QCOMPARE(view.requiredWidth(), int(keysWidth + gap + labelWidth));
        QVERIFY(view.requiredWidth() >= 0);
        // A mask holds no order of its own; the text puts Ctrl before Shift.
        if (mask == int(Qt::ShiftModifier | Qt::ControlModifier))
            QCOMPARE(view.modifierText(), QStringLiteral("Ctrl+Shift"));
    }

    void gridFollowsTheArtboard()
    {
        DocumentWindowFixture f;
        ButtonBarItemPtr grid = f.window()->canvasButtonBarTopLevelItems().at(1);
        QCOMPARE(grid->identifier(), QStringLiteral("GridSettings"));
        // Switched off by hand first, so that being enabled afterwards can only come from the
        // validation.
        grid->setEnabled(false);
        f.window()->validateCanvasButtonBar();
        QVERIFY(grid->isEnabled());
        // Without a layer for the artboard nothing changes, either way.
        f.document->document()->removeObjectsContainer(f.container);
        QVERIFY(!f.canvas->objectsContainerLayerForObjectsContainer(f.canvas->activeObjectsContainer()));
        // Both starting states are tried: a validation that always enabled or always disabled the
        // item would fail one of them.
        for (bool state : { false, true }) {
            grid->setEnabled(state);
            f.window()->validateCanvasButtonBar();
            QCOMPARE(grid->isEnabled(), state);
        }
    }

    // The modes are 0 for full, 1 for pixel aligned and 2 for wireframe. Wireframe leads to full,
    // and either of the others leads to wireframe.
    void toggleRenderMode_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::newRow("wireframe to full") << 2 << 0;
        QTest::newRow("full to wireframe") << 0 << 2;
        QTest::newRow("pixel aligned to wireframe") << 1 << 2;
    }
    void toggleRenderMode()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        DocumentWindowFixture f;
        f.canvas->setRenderingMode(from);
        QComboBox* popup = f.window()->mainWindowRenderModePopupButton();
        // The pop-up has to follow a mode set directly on the canvas.
        QCOMPARE(popup->currentData().toInt(), from);
        // The command is sent by name through the responder chain, and true means that something
        // handled it.
        QVERIFY(f.window()->responderChain()->perform(QStringLiteral("toggleRenderMode")));
        QCOMPARE(f.canvas->renderingMode(), to);
        QCOMPARE(popup->currentData().toInt(), to);
        // The pop-up itself runs the document's command.
        choose(popup, popup->findData(1));
        QCOMPARE(f.canvas->renderingMode(), 1);
    }

    void teardownTwice()
    {
        DocumentWindowFixture f;
        QPointer<QComboBox> zoom = f.window()->zoomPopupButton();
        f.window()->teardownCanvasButtonBar();
        // The second call finds everything already taken down and must cope with that.
        f.window()->teardownCanvasButtonBar();
        QVERIFY(f.window()->canvasButtonBarTopLevelItems().isEmpty());
        QVERIFY(!f.window()->zoomSliderValueMapper());
        // The pop-up may be deleted only when the event loop runs again, hence the retry.
        QTRY_VERIFY(!zoom);
        // Zoom changes after the teardown find nothing to update.
        f.window()->canvasViewDidChangeZoomFactor(f.canvas);
        f.window()->updateRenderModeButton();
    }
};

// The tests show real widgets, so the generated main has to set up an application object before it
// runs them.
QTEST_MAIN(TestCanvasBar)
#include "tst_canvasbar.moc"
