// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetWindow.h"
#include "controls/ObjectPreviewView.h"
#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/PropertyEditorView.h"
#include "sheets/EditShadedMaterialPreviewView.h"
#include "sheets/EditShadedMaterialSheet.h"

#include <QCborMap>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// A rectangle with a shaded material filter in a document, and a window for the sheet.
struct Fixture {
    // Declared first, so it is destroyed last and the directory outlives the UserDefaults object
    // whose file lies in it.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    // The rect goes into the document and the filter into the rect; the two raw pointers are only
    // for access, and the Fixture never deletes through them.
    ECRectObject* rect = nullptr;
    ECShadedMaterialFilter* filter = nullptr;
    QWidget window;

    // The material gets this many lights (it starts with one).
    explicit Fixture(int lights = 1)
    {
        // The standard defaults are pointed at a file in the temporary directory before any shape,
        // filter or sheet is made, so a test starts from fresh settings and not from those left by
        // another run.
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        UserDefaults::setStandard(defaults.get());
        rect = new ECRectObject;
        rect->setScale(QSizeF(120, 80));
        // A rotation other than zero is needed to tell the upright preview copy from the object
        // itself; opensOnTheMaterial compares 0 with 30.
        rect->setRotation(30);
        document->primaryObjectsContainer()->addObject(rect);
        filter = new ECShadedMaterialFilter;
        rect->addFilter(filter);
        // Tops the list up and never shortens it: with lights = 3 and one light to start with, the
        // loop runs twice. The first light is therefore the one the material came with.
        while (material()->lights().size() < lights)
            material()->addLight(new ECShadedMaterialLight(material()));
        // The setup's own changes are closed off as a group and then dropped, so a test begins
        // with an empty stack. okAnnouncesTheNewMaterial relies on this when it expects exactly
        // one step.
        ECUndo::closeImplicitGroup(undo());
        undo()->clear();
        window.resize(1000, 700);
        window.show();
    }
    ~Fixture()
    {
        window.hide();
        // Objects given up with deleteLater are destroyed here, while the document, the material
        // and the defaults still exist. Left to a later event loop, they would be destroyed after
        // the things they refer to.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        document->teardown();
        // The standard pointer is reset before the members are destroyed, so it does not outlast
        // the object that defaults owns.
        UserDefaults::setStandard(nullptr);
    }
    ECShadedMaterial* material() const { return filter->shadedMaterial(); }
    QUndoStack* undo() const { return document->undoManager(); }
    // As the styles card opens it.
    EditShadedMaterialSheet* open()
    {
        auto* sheet = KTBaseSheet::create<EditShadedMaterialSheet>(material());
        sheet->setObjectToPreview(rect);
        // The sheet shows a copy of the rect, in which this filter pointer does not occur, so the
        // filter is identified by its position in the rect's list.
        sheet->setIndexOfShaderBasedFilterInObjectToPreview(int(rect->filters().indexOf(filter)));
        // From here on the filter holds back the material's changes; OK and Cancel are both
        // expected to lift this again.
        sheet->setFilterToDisableChangesForShadedMaterial(filter);
        sheet->openAsSheetModalForWindow(&window);
        // Lets the pending show and layout events run, so the tests find views with their real
        // sizes when they turn shares of the width and height into points.
        QCoreApplication::processEvents();
        return sheet;
    }
};

// Delivers the event straight to the widget with sendEvent, so its handlers have finished when
// this returns. The position is in widget coordinates and may be fractional. As in Qt, button is
// the one that changed and buttons are those held afterwards: a press passes left and left, a move
// none and left, a release left and none.
void mouse(QWidget* widget, QEvent::Type type, const QPointF& pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Asks the view anew on each call, so after a drag it gives the handle's present place, which the
// tests compare with the pointer.
QPointF handleCentre(EditShadedMaterialPreviewView* view, ECShadedMaterialLight* light)
{
    return view->rectForLight(light).center();
}

// Replaces the selection through the list's selection model, the same route a click in the list
// takes. Rows are added one by one after the clearing, so { 1, 4 } leaves both selected and an
// empty list leaves none.
void selectRows(EditShadedMaterialSheet* sheet, const QList<int>& rows)
{
    QItemSelectionModel* selection = sheet->lightsListView()->selectionModel();
    selection->clearSelection();
    for (int row : rows)
        selection->select(sheet->lightsListView()->model()->index(row, 0), QItemSelectionModel::Select);
}

} // namespace

// Drives the shaded material sheet as a user would, through its buttons, light list and preview
// sphere, and checks the material, the filter and the undo stack afterwards. Each test builds its
// own Fixture, opens the sheet on it and ends the edit with save, OK or cancel before the Fixture
// takes the document down. The sheet keeps an undo group open and the filter's updates held back
// while it edits, so many tests look at both before and after it ends. Slots ending in _data
// supply the rows for the slot of the same name.
class TestEditShadedMaterialSheet : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheMaterial()
    {
        Fixture f(3);
        EditShadedMaterialSheet* sheet = f.open();
        QVERIFY(sheet->isOpen());
        QCOMPARE(sheet->title(), localized("_EditShadedMaterialSheet_Title"));
        QVERIFY(sheet->isUndoGroupOpen());
        QVERIFY(f.filter->disableUpdatesFromShadedMaterial());
        QCOMPARE(sheet->lightsListView()->model()->rowCount(), 3);
        // The preview copy stands upright; the object keeps its rotation.
        QCOMPARE(sheet->objectToPreview()->rotation(), 0.0);
        QCOMPARE(f.rect->rotation(), 30.0);
        QVERIFY(sheet->objectPreviewView()->objectToPreview());
        // The preview view must work on its own object, since straightening the original for
        // display would turn the shape in the document.
        QVERIFY(sheet->objectPreviewView()->objectToPreview() != f.rect);
        // It opens on the first light, its settings shown as the list's highlight says.
        QCOMPARE(sheet->selectedLights(), QList<ECShadedMaterialLight*>({ f.material()->lights().at(0) }));
        QCOMPARE(sheet->lightsListView()->currentIndex().row(), 0);
        QVERIFY(sheet->lightsListView()->selectionModel()->isRowSelected(0));
        QCOMPARE(sheet->propertyEditorView()->valuesTarget(), f.material()->lights().at(0));
        QVERIFY(!sheet->propertyEditorView()->valueEditors().isEmpty());
        QVERIFY(!sheet->propertyEditorView()->isHidden());
        QVERIFY(sheet->propertyEditorView()->height() > 20);
        // Laid out across the whole column, not at the width it had before the sheet showed.
        auto* scroll = qobject_cast<QScrollArea*>(sheet->propertyEditorView()->parentWidget()->parentWidget());
        // A scroll area's content is a child of its viewport, which is a child of the area, hence
        // the two parent steps. If the editor is nested differently the cast gives null and the
        // test stops here.
        QVERIFY(scroll);
        // The final width may arrive only with a later layout pass, so the comparison is retried
        // while events are processed.
        QTRY_COMPARE(sheet->propertyEditorView()->width(), scroll->viewport()->width());
        // The selection drives the property editor.
        selectRows(sheet, { 1 });
        QCOMPARE(sheet->selectedLight(), f.material()->lights().at(1));
        QCOMPARE(sheet->propertyEditorView()->valuesTarget(), f.material()->lights().at(1));
        QVERIFY(!sheet->propertyEditorView()->valueEditors().isEmpty());
        selectRows(sheet, {});
        // With no light selected the editor must let go of its target, or its fields would go on
        // editing a light the list no longer highlights.
        QVERIFY(!sheet->propertyEditorView()->valuesTarget());
        sheet->save();
    }

    // The later light is drawn on top, but the first in the material's order is picked.
    void clickPicksTheFirstOverlappingLight()
    {
        Fixture f(2);
        // The normals differ by 0.02 in x alone. The sphere spans −1 to 1 across the view, so the
        // handles lie about a hundredth of its width apart and overlap.
        f.material()->lights().at(0)->setNormal(KTNormalValue::normalWithXYZ(0.1f, 0.1f, 0.99f));
        f.material()->lights().at(1)->setNormal(KTNormalValue::normalWithXYZ(0.12f, 0.1f, 0.99f));
        EditShadedMaterialSheet* sheet = f.open();
        EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
        const QPointF between
            = (handleCentre(view, f.material()->lights().at(0)) + handleCentre(view, f.material()->lights().at(1))) / 2;
        // Makes sure the point lies in the second light's handle too; otherwise picking the first
        // light would say nothing about which of two candidates wins.
        QVERIFY(view->rectForLight(f.material()->lights().at(1)).contains(between));
        mouse(view, QEvent::MouseButtonPress, between, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(view->clickedLight(), f.material()->lights().at(0));
        QCOMPARE(sheet->selectedLight(), f.material()->lights().at(0));
        // The release ends the hold on the clicked light, while the selection made by the press
        // stays.
        mouse(view, QEvent::MouseButtonRelease, between, Qt::LeftButton, Qt::NoButton);
        QVERIFY(!view->clickedLight());
        // A click beside every handle picks nothing and keeps the selection.
        mouse(view, QEvent::MouseButtonPress, QPointF(2, 2), Qt::LeftButton, Qt::LeftButton);
        QVERIFY(!view->clickedLight());
        QCOMPARE(sheet->selectedLight(), f.material()->lights().at(0));
        sheet->save();
    }

    void dragAimsTheLight_data()
    {
        QTest::addColumn<QPointF>("target"); // as a share of the view's width and height
        QTest::addColumn<bool>("moves");
        QTest::addColumn<double>("z");
        // A share t of the view stands for 2t − 1 on a sphere of radius 1. The centre is thus x =
        // 0, y = 0, which leaves z = 1, a light aimed straight at the viewer.
        QTest::newRow("centre") << QPointF(0.5, 0.5) << true << 1.0;
        // The rim itself still counts as on the sphere: x = 1 and y = 0 leave z = 0.
        QTest::newRow("right rim") << QPointF(1.0, 0.5) << true << 0.0;
        QTest::newRow("bottom rim") << QPointF(0.5, 1.0) << true << 0.0;
        // 0.8 gives x = 0.6 and 0.3 gives a y of size 0.4, so z is the root of 1 − 0.36 − 0.16 =
        // 0.48, about 0.693.
        QTest::newRow("inside") << QPointF(0.8, 0.3) << true << std::sqrt(1.0 - 0.36 - 0.16);
        // x = 1.04 is just outside the sphere, and the corner below, with x and y both 0.9 in
        // size, lies about 1.27 from the centre. Neither may move the light, so their z is not
        // looked at.
        QTest::newRow("beyond the rim") << QPointF(1.02, 0.5) << false << 0.0;
        QTest::newRow("corner") << QPointF(0.95, 0.95) << false << 0.0;
    }

    void dragAimsTheLight()
    {
        QFETCH(QPointF, target);
        QFETCH(bool, moves);
        QFETCH(double, z);
        Fixture f;
        EditShadedMaterialSheet* sheet = f.open();
        EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
        ECShadedMaterialLight* light = f.material()->lights().first();
        const KTNormalValue before = light->normal();
        const QPointF point(target.x() * view->width(), target.y() * view->height());
        // The press must land on the handle, because the move that follows drags only a light that
        // was picked.
        mouse(view, QEvent::MouseButtonPress, handleCentre(view, light), Qt::LeftButton, Qt::LeftButton);
        mouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
        if (moves) {
            // Checks the depth worked out from the pointer; the tolerance leaves room for
            // single-precision rounding.
            QVERIFY(std::abs(light->normal().z - z) < 1e-4);
            // Half a pixel at most between handle and pointer also checks x and y, including the
            // direction of y.
            QVERIFY(QLineF(handleCentre(view, light), point).length() <= 0.5);
        } else {
            // A point off the sphere is ignored and not pulled back to the rim. The only move of
            // the drag went there, so the normal must equal the one from before the press.
            QCOMPARE(light->normal(), before);
        }
        mouse(view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        sheet->save();
    }

    // The light's fields follow a drag, so they never show where the light was.
    void propertiesFollowTheDrag()
    {
        Fixture f;
        EditShadedMaterialSheet* sheet = f.open();
        EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
        ECShadedMaterialLight* light = f.material()->lights().first();
        mouse(view, QEvent::MouseButtonPress, handleCentre(view, light), Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(sheet->propertyEditorView()->valuesTarget(), light);
        // Reads the fields anew on each call and skips hidden ones, which findChildren returns as
        // well.
        auto fields = [sheet] {
            QStringList texts;
            for (QLineEdit* field : sheet->propertyEditorView()->findChildren<QLineEdit*>())
                if (field->isVisible())
                    texts.append(field->text());
            return texts;
        };
        // The untouched light shows −0.5 in one of its fields. Without this check, the absence of
        // that text after the drag would prove nothing.
        QVERIFY(fields().contains(QStringLiteral("-0.5")));
        const QPointF centre(view->width() / 2.0, view->height() / 2.0);
        mouse(view, QEvent::MouseMove, centre, Qt::NoButton, Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, centre, Qt::LeftButton, Qt::NoButton);
        QVERIFY2(!fields().contains(QStringLiteral("-0.5")), qPrintable(fields().join(QLatin1Char(' '))));
        // At the centre the normal is (0, 0, 1), so a field reading 1 must have appeared.
        QVERIFY(fields().contains(QStringLiteral("1")));
        sheet->save();
    }

    // With z = 1 − s the handle would run up to a tenth of the radius ahead of the pointer.
    void handleStaysUnderThePointer()
    {
        Fixture f;
        EditShadedMaterialSheet* sheet = f.open();
        EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
        ECShadedMaterialLight* light = f.material()->lights().first();
        QPointF point = handleCentre(view, light);
        mouse(view, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        const QPointF centre(view->width() / 2.0, view->height() / 2.0);
        // The pointer runs a spiral: 15 degrees a step make one full turn in 24 steps, while the
        // distance grows from 0.1 to 0.1 + 0.035 × 24 = 0.94 of the radius. It stays inside the
        // rim, so every step has to move the light, in all directions and at many depths.
        for (int step = 0; step <= 24; ++step) {
            const double angle = step * M_PI / 12, radius = view->width() / 2.0 * (0.1 + 0.035 * step);
            point = centre + QPointF(std::cos(angle), std::sin(angle)) * radius;
            mouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
            QVERIFY2(QLineF(handleCentre(view, light), point).length() <= 0.5,
                     qPrintable(QStringLiteral("step %1").arg(step)));
        }
        mouse(view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        // However coarse the drag was drawn, the release draws the sphere sharp.
        view->repaint();
        // The image must have one pixel for each device pixel: a view 200 wide at a ratio of 2
        // needs an image 400 wide.
        QCOMPARE(view->sphereImagePixelSize(), (QSizeF(view->size()) * view->devicePixelRatioF()).toSize());
        sheet->save();
    }

    // The core announces every step of a drag; the object preview is drawn once, after it.
    void dragRendersTheObjectPreviewOnce()
    {
        Fixture f;
        EditShadedMaterialSheet* sheet = f.open();
        EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
        ObjectPreviewView* preview = sheet->objectPreviewView();
        // Forces the first rendering now, so that it is part of the starting count and is not
        // taken for one caused by the drag.
        preview->repaint();
        const int before = preview->renderCount();
        // A counter still at zero would let the comparison during the drag pass without anything
        // ever being drawn.
        QVERIFY(before > 0);
        ECShadedMaterialLight* light = f.material()->lights().first();
        QPointF point = handleCentre(view, light);
        mouse(view, QEvent::MouseButtonPress, point, Qt::LeftButton, Qt::LeftButton);
        for (int step = 0; step < 20; ++step) {
            // x runs from 0.3 to 0.68 of the width at a fixed height, all well inside the sphere,
            // so each step gives the light a new direction.
            point = QPointF(view->width() * (0.3 + 0.02 * step), view->height() * 0.4);
            mouse(view, QEvent::MouseMove, point, Qt::NoButton, Qt::LeftButton);
            // Events are processed and the view repainted in every step, so a rendering that was
            // merely postponed would show up in the count.
            QCoreApplication::processEvents();
            preview->repaint();
        }
        QCOMPARE(preview->renderCount(), before);
        mouse(view, QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
        QCoreApplication::processEvents();
        preview->repaint();
        // Exactly one more: the release must bring the preview up to date, and must not make up
        // for each of the 20 steps.
        QCOMPARE(preview->renderCount(), before + 1);
        sheet->save();
    }

    void addRemoveAndDuplicateLights()
    {
        Fixture f(3);
        // The lights get different normals and one a different colour, so a copy can be matched to
        // its original and a wrong order is noticed.
        f.material()->lights().at(0)->setNormal(KTNormalValue::normalWithXYZ(0.5f, 0, 0.8f));
        f.material()->lights().at(1)->setNormal(KTNormalValue::normalWithXYZ(0, 0.5f, 0.8f));
        f.material()->lights().at(2)->setColor(QColor(255, 0, 0));
        const QList<ECShadedMaterialLight*> originals = f.material()->lights();
        EditShadedMaterialSheet* sheet = f.open();
        // Nothing selected: nothing to remove or duplicate.
        sheet->duplicateLight();
        sheet->removeLight();
        QCOMPARE(f.material()->lights(), originals);
        selectRows(sheet, { 0, 1, 2 });
        sheet->duplicateLight();
        const QList<ECShadedMaterialLight*> lights = f.material()->lights();
        QCOMPARE(lights.size(), 6);
        // The copies are appended as a block in the order of their originals, so the light at 3 +
        // i is the copy of the one at i. They must be new objects with equal values.
        for (int i = 0; i < 3; ++i) {
            QVERIFY(!originals.contains(lights.at(3 + i)));
            QCOMPARE(lights.at(3 + i)->normal(), originals.at(i)->normal());
            QCOMPARE(lights.at(3 + i)->color(), originals.at(i)->color());
        }
        // After duplicating several lights only the last copy is selected, and the property editor
        // shows that one.
        QCOMPARE(sheet->selectedLights(), QList<ECShadedMaterialLight*>({ lights.at(5) }));
        QCOMPARE(sheet->propertyEditorView()->valuesTarget(), lights.at(5));
        // Remove takes every selected light; Add selects the new one.
        selectRows(sheet, { 1, 4 });
        sheet->removeLight();
        // Rows 1 and 4, an original and a copy, are gone from the six. Both must go by the
        // selection as it was at the call, since removing row 1 shifts the later rows up.
        QCOMPARE(f.material()->lights(),
                 QList<ECShadedMaterialLight*>({ lights.at(0), lights.at(2), lights.at(3), lights.at(5) }));
        sheet->addLight();
        QCOMPARE(f.material()->lights().size(), 5);
        QCOMPARE(sheet->selectedLight(), f.material()->lights().last());
        sheet->save();
        // One step takes all of it back.
        ECUndo::closeImplicitGroup(f.undo());
        QVERIFY(ECUndo::undo(f.undo()));
        // The lists are compared by pointer, so undo has to put back the very same light objects,
        // the removed one included, and not equal copies.
        QCOMPARE(f.material()->lights(), originals);
    }

    void cancelRestoresTheMaterial_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "button";
        QTest::newRow("Escape") << "escape";
    }

    void cancelRestoresTheMaterial()
    {
        QFETCH(QString, how);
        Fixture f(2);
        // An earlier action of the user's, which Cancel must leave alone.
        f.rect->setPosition(QPointF(40, 40));
        // Makes the move a step of its own, so that it cannot merge with what the sheet records.
        ECUndo::closeImplicitGroup(f.undo());
        const int steps = f.undo()->count();
        const QColor colour = f.material()->backgroundColor();
        const KTNormalValue normal = f.material()->lights().first()->normal();
        const QList<ECShadedMaterialLight*> lights = f.material()->lights();
        // A guarded pointer, because the sheet may be deleted once it is cancelled; it then reads
        // as null and the check below still works.
        QPointer<EditShadedMaterialSheet> sheet = f.open();
        sheet->addLight();
        f.material()->setBackgroundColor(QColor(200, 30, 30));
        EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
        // Where handles overlap, the first light in the material's order is picked, so this takes
        // hold of lights.first() even if the other lights lie at the same place.
        mouse(view, QEvent::MouseButtonPress, handleCentre(view, lights.first()), Qt::LeftButton, Qt::LeftButton);
        mouse(view, QEvent::MouseMove, QPointF(view->width() * 0.7, view->height() * 0.6), Qt::NoButton,
              Qt::LeftButton);
        mouse(view, QEvent::MouseButtonRelease, QPointF(view->width() * 0.7, view->height() * 0.6), Qt::LeftButton,
              Qt::NoButton);
        // Shows that the drag took effect; otherwise the restored normal checked below would mean
        // nothing.
        QVERIFY(f.material()->lights().first()->normal() != normal);
        if (how == QLatin1String("button"))
            sheet->cancelButton()->click();
        else
            QTest::keyClick(sheet->sheet(), Qt::Key_Escape);
        QVERIFY(!sheet || !sheet->isOpen());
        QCOMPARE(f.material()->lights(), lights);
        QCOMPARE(f.material()->lights().first()->normal(), normal);
        QCOMPARE(f.material()->backgroundColor(), colour);
        // Cancel must also lift the hold on the filter, or later changes to the material would not
        // be announced.
        QVERIFY(!f.filter->disableUpdatesFromShadedMaterial());
        ECUndo::closeImplicitGroup(f.undo());
        QCOMPARE(ECUndo::groupingLevel(f.undo()), 0);
        // The stack is back at the position it had before the sheet, with the user's move still
        // applied.
        QCOMPARE(f.undo()->index(), steps);
        QCOMPARE(f.rect->position(), QPointF(40, 40));
    }

    // Whatever was edited, a cancelled sheet leaves the material and the undo stack as they
    // were when it opened: nothing of it can be redone, and a step the user had undone
    // before opening it can still be redone.
    void cancelLeavesNothingToRedo_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<bool>("redoBefore");
        // Every kind of edit runs twice, once with nothing to redo and once after the user has
        // undone a step.
        for (const char* edit : { "add", "remove", "duplicate", "background", "aim", "light colour", "all" }) {
            QTest::newRow(edit) << QString::fromLatin1(edit) << false;
            QTest::newRow(qPrintable(QStringLiteral("%1, after an undo").arg(QLatin1String(edit))))
                << QString::fromLatin1(edit) << true;
        }
        // An empty name matches none of the edits, so the sheet is opened and cancelled without a
        // change.
        QTest::newRow("untouched") << QString() << false;
        QTest::newRow("untouched, after an undo") << QString() << true;
    }

    void cancelLeavesNothingToRedo()
    {
        QFETCH(QString, edit);
        QFETCH(bool, redoBefore);
        Fixture f(2);
        // The two moves are closed as separate steps. Undoing one takes the rect from (90, 90)
        // back to (40, 40) and leaves a step that can be redone.
        f.rect->setPosition(QPointF(40, 40));
        ECUndo::closeImplicitGroup(f.undo());
        f.rect->setPosition(QPointF(90, 90));
        ECUndo::closeImplicitGroup(f.undo());
        if (redoBefore)
            QVERIFY(ECUndo::undo(f.undo()));
        const QPointF position = f.rect->position();
        // The archive is a value holding the material's stored state, so one comparison covers the
        // background and all the lights.
        const QCborMap original = f.material()->archive();
        // The count includes undone steps and the index does not, so the two differ when
        // redoBefore is set. Both are needed to notice a lost or an added redo step.
        const int count = f.undo()->count();
        const int index = f.undo()->index();
        const bool couldRedo = ECUndo::canRedo(f.undo());
        QCOMPARE(couldRedo, redoBefore);

        QPointer<EditShadedMaterialSheet> sheet = f.open();
        const bool all = edit == QLatin1String("all");
        if (all || edit == QLatin1String("add"))
            sheet->addLight();
        if (all || edit == QLatin1String("duplicate")) {
            selectRows(sheet, { 0 });
            sheet->duplicateLight();
        }
        if (all || edit == QLatin1String("background"))
            f.material()->setBackgroundColor(QColor(200, 30, 30));
        if (all || edit == QLatin1String("light colour"))
            f.material()->lights().first()->setColor(QColor(0, 0, 255));
        if (all || edit == QLatin1String("aim")) {
            EditShadedMaterialPreviewView* view = sheet->materialPreviewView();
            ECShadedMaterialLight* light = f.material()->lights().first();
            mouse(view, QEvent::MouseButtonPress, handleCentre(view, light), Qt::LeftButton, Qt::LeftButton);
            mouse(view, QEvent::MouseMove, QPointF(view->width() * 0.2, view->height() * 0.3), Qt::NoButton,
                  Qt::LeftButton);
            mouse(view, QEvent::MouseButtonRelease, QPointF(view->width() * 0.2, view->height() * 0.3), Qt::LeftButton,
                  Qt::NoButton);
        }
        // Row 1 exists in every case: there are two lights when this is the only edit, and four
        // after the add and the duplicate of "all".
        if (all || edit == QLatin1String("remove")) {
            selectRows(sheet, { 1 });
            sheet->removeLight();
        }
        // The edit must have changed the material and the untouched rows must not have, so the
        // restoring is really put to the test.
        QCOMPARE(f.material()->archive() != original, !edit.isEmpty());
        sheet->cancelButton()->click();
        QVERIFY(!sheet || !sheet->isOpen());
        ECUndo::closeImplicitGroup(f.undo());

        QCOMPARE(f.material()->archive(), original);
        QCOMPARE(ECUndo::groupingLevel(f.undo()), 0);
        // Pushing a command on a QUndoStack throws away the undone steps above it. The user's redo
        // step therefore survives only if the sheet takes care to keep it or put it back.
        QCOMPARE(f.undo()->count(), count);
        QCOMPARE(f.undo()->index(), index);
        QCOMPARE(ECUndo::canRedo(f.undo()), couldRedo);
        QCOMPARE(f.rect->position(), position);
        // Redo brings back only what the user had undone before, never the cancelled edit.
        if (couldRedo) {
            QVERIFY(ECUndo::redo(f.undo()));
            QCOMPARE(f.rect->position(), QPointF(90, 90));
        }
        // After the user's own step has been redone, or where there was none, nothing may be left
        // that could bring the cancelled edit back.
        QVERIFY(!ECUndo::canRedo(f.undo()));
        QCOMPARE(f.material()->archive(), original);
    }

    void cancelUntouchedKeepsTheUsersLastAction()
    {
        Fixture f;
        f.rect->setPosition(QPointF(40, 40));
        ECUndo::closeImplicitGroup(f.undo());
        EditShadedMaterialSheet* sheet = f.open();
        // Nothing was recorded in the sheet's group, so a cancel that simply undid the latest step
        // would take back the user's move instead.
        sheet->cancel();
        QCOMPARE(f.rect->position(), QPointF(40, 40));
        QVERIFY(ECUndo::canUndo(f.undo()));
    }

    // Held back while editing, the change reaches the canvas once on OK.
    void okAnnouncesTheNewMaterial()
    {
        Fixture f;
        QSignalSpy changes(f.filter, &ECBaseFilter::valueChanged);
        EditShadedMaterialSheet* sheet = f.open();
        f.material()->setBackgroundColor(QColor(20, 200, 20));
        f.material()->lights().first()->setColor(QColor(0, 0, 255));
        // Counts anew on each call, and only signals whose first argument names the material, so
        // announcements of the filter's other values do not matter. A signal without arguments
        // yields an empty text and is not counted.
        auto materialChanges = [&changes] {
            int count = 0;
            for (const QList<QVariant>& arguments : std::as_const(changes))
                count += arguments.value(0).toString() == QLatin1String("shadedMaterial");
            return count;
        };
        // Two edits have been made by now, and neither may have been announced.
        QCOMPARE(materialChanges(), 0);
        sheet->okButton()->click();
        // The two edits arrive as a single announcement.
        QCOMPARE(materialChanges(), 1);
        QVERIFY(!f.filter->disableUpdatesFromShadedMaterial());
        // One step, named after the sheet, takes the whole edit back.
        ECUndo::closeImplicitGroup(f.undo());
        QCOMPARE(ECUndo::groupingLevel(f.undo()), 0);
        // The Fixture cleared the stack, so the one step is the whole edit made in the sheet.
        QCOMPARE(f.undo()->count(), 1);
        QVERIFY(ECUndo::undo(f.undo()));
        QCOMPARE(f.material()->lights().first()->color(), QColor(255, 255, 255));
        QVERIFY(f.material()->backgroundColor() != QColor(20, 200, 20));
    }

    void sheetNeverOpenedLeavesNoGroupOpen()
    {
        Fixture f;
        const QPointF start = f.rect->position();
        f.rect->setPosition(start + QPointF(40, 40));
        ECUndo::closeImplicitGroup(f.undo());
        auto* sheet = KTBaseSheet::create<EditShadedMaterialSheet>(f.material());
        sheet->setObjectToPreview(f.rect);
        sheet->setFilterToDisableChangesForShadedMaterial(f.filter);
        // The group is already open although the sheet has not been shown, so closing it cannot be
        // left to OK and Cancel alone.
        QVERIFY(sheet->isUndoGroupOpen());
        // Destroying the sheet has to close the group; left open, it would swallow the user's
        // later actions.
        delete sheet;
        QCOMPARE(ECUndo::groupingLevel(f.undo()), 0);
        // The first undo must reach the user's move, which shows that the discarded sheet left no
        // empty step on top of it.
        QVERIFY(ECUndo::undo(f.undo()));
        QCOMPARE(f.rect->position(), start);
    }
};

// Supplies a main that creates the application object the widgets need and runs the private slots.
// The moc include after it is required because the Q_OBJECT class is declared in a source file and
// not in a header.
QTEST_MAIN(TestEditShadedMaterialSheet)
#include "tst_editshadedmaterialsheet.moc"
