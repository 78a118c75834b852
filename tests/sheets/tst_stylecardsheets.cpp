// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/KTBaseSheetWindow.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/model/shapes/ECRectObject.h"
#include "panelkit/ContainerView.h"
#include "panels/inspector/InspectorContentView.h"
#include "panels/styles/StylesContentView.h"
#include "panels/styles/StylesContentViewFilterSubView.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"
#include "propertyeditor/ButtonValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewButton.h"
#include "sheets/EditLineDashSheet.h"
#include "sheets/EditShadedMaterialSheet.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// A styles panel in a shown container, for one rectangle with one filter.
struct Fixture {
    // Members are destroyed in reverse order, so the container and canvas go before the document,
    // and the temporary directory goes last, after the defaults whose file lies in it.
    QTemporaryDir home;
    std::unique_ptr<UserDefaults> defaults;
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECDocumentCanvasView canvas;
    ContainerView container;
    ECRectObject* rect = nullptr;

    // The filter is added before the rectangle is selected, so the panel meets a complete
    // selection and can build its card at once. A null filter leaves the rectangle bare, for tests
    // that add their own.
    explicit Fixture(ECBaseFilter* filter, const QString& panelClass = QStringLiteral("StylesContentView"))
    {
        // The panel class must be registered before the container is asked for content views by
        // class name.
        InspectorContentView::registerPanelClass();
        defaults = std::make_unique<UserDefaults>(home.path() + QStringLiteral("/defaults.ini"));
        // Settings go to a file in the temporary directory, so a test neither reads nor changes
        // those of the user. The standard pointer does not own the object; the fixture does.
        UserDefaults::setStandard(defaults.get());
        canvas.setDocument(document.get());
        container.resize(320, 800);
        container.setDocumentCanvasView(&canvas);
        container.setContentViewClassNames({ panelClass });
        container.show();
        rect = addRect();
        if (filter)
            rect->addFilter(filter);
        canvas.setSelectedObjects({ rect });
    }
    // Adds a further rectangle without selecting it, so a test can choose the selection and its
    // order itself.
    ECRectObject* addRect()
    {
        auto* object = new ECRectObject;
        object->setScale(QSizeF(100, 100));
        document->primaryObjectsContainer()->addObject(object);
        return object;
    }
    // Takes things apart from the outside in: sheets first, then the panels, then the canvas, then
    // the document. Views thus let go of the document before it is torn down.
    ~Fixture()
    {
        for (KTBaseSheetWindow* window : container.window()->findChildren<KTBaseSheetWindow*>())
            if (window->baseSheet())
                window->baseSheet()->close();
        // Closed sheets may be waiting for deletion. They are removed now, while the objects they
        // edit still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        container.teardown();
        canvas.setDocument(nullptr);
        document->teardown();
        // Has to come before the members are destroyed, or the standard defaults would point at a
        // deleted object.
        UserDefaults::setStandard(nullptr);
    }
    // The fixture's rectangle has one filter, so its card is the first subview. value(0) gives
    // null for an empty list, and a different front panel gives null too, so callers check the
    // result.
    StylesContentViewFilterSubView* card() const
    {
        auto* panel = qobject_cast<StylesContentView*>(container.currentFrontContentView());
        return panel ? qobject_cast<StylesContentViewFilterSubView*>(panel->subviews().value(0)) : nullptr;
    }
    // Sheet windows are children of the container's window. A closed sheet can still be among them
    // until it is deleted, hence the test for isOpen().
    KTBaseSheet* openSheet() const
    {
        for (KTBaseSheetWindow* window : container.window()->findChildren<KTBaseSheetWindow*>())
            if (window->baseSheet() && window->baseSheet()->isOpen())
                return window->baseSheet();
        return nullptr;
    }
};

// Searches by visible text, so the title must be passed already localized. The value editors are
// tried first; the second pass over child widgets also reaches buttons that are not in that list,
// and null means neither found one.
PropertyEditorViewButton* buttonTitled(StylesContentViewFilterSubView* card, const QString& title)
{
    for (BaseValueEditor* editor : card->propertyEditorView()->valueEditors())
        if (auto* button = qobject_cast<ButtonValueEditor*>(editor))
            if (button->button() && button->button()->text() == title)
                return button->button();
    for (PropertyEditorViewButton* button : card->propertyEditorView()->findChildren<PropertyEditorViewButton*>())
        if (button->text() == title)
            return button;
    return nullptr;
}

} // namespace

// Most of the checks go through a Fixture: a filter goes in, the panel builds a card, and a button
// or action opens a sheet whose targets are then compared with the filter.
class TestStyleCardSheets : public QObject {
    Q_OBJECT
private slots:
    void buttonsOpenTheirSheets_data()
    {
        // The columns are QStrings although the rows stream plain literals; Qt Test converts a
        // const char* to a QString on the way in.
        QTest::addColumn<QString>("filterClass");
        QTest::addColumn<QString>("titleKey");
        QTest::addColumn<QString>("sheetClass");
        QTest::newRow("stroke") << "ECStrokeFilter"
                                << "_InspectorContentView_EditLineDash"
                                << "EditLineDashSheet";
        QTest::newRow("shaded material") << "ECShadedMaterialFilter"
                                         << "_StylesContentViewFilterSubView_EditShadedMaterial"
                                         << "EditShadedMaterialSheet";
    }

    void buttonsOpenTheirSheets()
    {
        QFETCH(QString, filterClass);
        QFETCH(QString, titleKey);
        QFETCH(QString, sheetClass);
        // The two filter types are unrelated pointers to the conditional operator, so one is cast
        // to the base class and the other then converts by itself.
        ECBaseFilter* filter = filterClass == QLatin1String("ECStrokeFilter")
            ? static_cast<ECBaseFilter*>(new ECStrokeFilter)
            : new ECShadedMaterialFilter;
        Fixture f(filter);
        StylesContentViewFilterSubView* card = f.card();
        QVERIFY(card);
        // No button without a target is left over from the filter's placeholders.
        for (const QVariant& item : card->propertyEditorView()->valuesDescriptionDictionaries()) {
            const QVariantMap description = item.toMap();
            QVERIFY2(!description.contains(K::PlaceholderType),
                     qPrintable(description.value(K::PlaceholderType).toString()));
        }
        PropertyEditorViewButton* button = buttonTitled(card, localized(titleKey));
        QVERIFY(button);
        // Makes sure that the sheet found after the click was opened by that click.
        QVERIFY(!f.openSheet());
        button->click();
        KTBaseSheet* sheet = f.openSheet();
        QVERIFY(sheet);
        QCOMPARE(QString::fromLatin1(sheet->metaObject()->className()), sheetClass);
        // The dash sheet takes a list of objects to edit, the material sheet a single material
        // together with the filter it belongs to, so the two are checked separately.
        if (auto* dash = qobject_cast<EditLineDashSheet*>(sheet)) {
            QCOMPARE(dash->objectsToEditLineDash(), QList<QObject*>({ filter }));
        } else {
            auto* material = qobject_cast<EditShadedMaterialSheet*>(sheet);
            auto* shaded = qobject_cast<ECShadedMaterialFilter*>(filter);
            QCOMPARE(material->shadedMaterial(), shaded->shadedMaterial());
            QCOMPARE(material->filterToDisableChangesForShadedMaterial(), filter);
            // The sheet's preview finds the filter by its position in the rectangle. indexOf()
            // would give -1 for a filter that is not there; the cast to int is for QCOMPARE, which
            // wants the same type on both sides.
            QCOMPARE(material->indexOfShaderBasedFilterInObjectToPreview(), int(f.rect->filters().indexOf(filter)));
            QVERIFY(shaded->disableUpdatesFromShadedMaterial());
        }
        // Cancelling has to close the sheet before the call returns, as the next check does not
        // wait.
        sheet->cancelOperation();
        QVERIFY(!f.openSheet());
    }

    // The inspector's dash button edits the first stroke of each selected object.
    void inspectorOpensOnEachFirstStroke()
    {
        Fixture f(nullptr, QStringLiteral("InspectorContentView"));
        auto* inspector = qobject_cast<InspectorContentView*>(f.container.currentFrontContentView());
        QVERIFY(inspector);
        // The first rectangle gets two strokes, of which the second must be ignored.
        auto* first = new ECStrokeFilter;
        auto* second = new ECStrokeFilter;
        f.rect->addFilter(first);
        f.rect->addFilter(second);
        ECRectObject* stroked = f.addRect();
        auto* only = new ECStrokeFilter;
        stroked->addFilter(only);
        ECRectObject* bare = f.addRect();
        // The bare rectangle sits between the stroked ones, so it must be skipped without ending
        // the search. The expected list keeps the order of the selection: first, then only.
        f.canvas.setSelectedObjects({ f.rect, bare, stroked });
        inspector->editLineDash();
        auto* sheet = qobject_cast<EditLineDashSheet*>(f.openSheet());
        QVERIFY(sheet);
        QCOMPARE(sheet->objectsToEditLineDash(), QList<QObject*>({ first, only }));
        sheet->close();
        // Clears away the closed sheet before the second attempt.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Nothing with a stroke: nothing opens.
        f.canvas.setSelectedObjects({ bare });
        inspector->editLineDash();
        QVERIFY(!f.openSheet());
    }

    // Placeholders inside groups become buttons of the card too.
    void placeholdersInGroupsBecomeButtons()
    {
        Fixture f(new ECStrokeFilter);
        StylesContentViewFilterSubView* card = f.card();
        // This placeholder carries an identifier, which has to survive the replacement.
        QVariantMap dash { { K::PropertyEditorClassName, QStringLiteral("ButtonValueEditor") },
                           { K::PlaceholderType, QStringLiteral("EditLineDashButtonPlaceholder") },
                           { K::Identifier, QStringLiteral("dash") } };
        QVariantMap brush { { K::PropertyEditorClassName, QStringLiteral("ButtonValueEditor") },
                            { K::PlaceholderType, QStringLiteral("EditBrushButtonPlaceholder") } };
        // The brush lies two groups deep, outer to inner to brush, so a replacement that looked
        // into one level would miss it.
        QVariantMap inner { { K::PropertyEditorClassName, QStringLiteral("GroupValueEditor") },
                            { K::GroupValueDescriptionProperties, QVariantList { brush } } };
        QVariantMap outer { { K::PropertyEditorClassName, QStringLiteral("GroupValueEditor") },
                            { K::GroupValueDescriptionProperties, QVariantList { dash, inner } } };
        // Variant maps and lists are values, so the converted descriptions are in the returned
        // list. The structure stays the same: item 0 of the outer group is the dash button, item 1
        // the inner group with the brush button.
        const QVariantList result = card->replacePlaceholderEditorsWithCardButtonsInDictionaries({ outer });
        const QVariantList outerItems = result.value(0).toMap().value(K::GroupValueDescriptionProperties).toList();
        const QVariantMap dashButton = outerItems.value(0).toMap();
        QCOMPARE(dashButton.value(K::Action).toString(), QStringLiteral("editLineDash"));
        QCOMPARE(dashButton.value(K::Title).toString(), localized("_InspectorContentView_EditLineDash"));
        // Action and target belong together: the button calls the named action on the card.
        QCOMPARE(dashButton.value(K::Target).value<QObject*>(), card);
        QCOMPARE(dashButton.value(K::Identifier).toString(), QStringLiteral("dash"));
        QVERIFY(!dashButton.contains(K::PlaceholderType));
        const QVariantMap brushButton
            = outerItems.value(1).toMap().value(K::GroupValueDescriptionProperties).toList().value(0).toMap();
        QCOMPARE(brushButton.value(K::Action).toString(), QStringLiteral("editBrush"));
        QCOMPARE(brushButton.value(K::Title).toString(), localized("_InspectorContentView_EditBrush"));
        QCOMPARE(brushButton.value(K::Target).value<QObject*>(), card);
    }
};

// QTEST_MAIN supplies the application object that the widgets need and runs the private slots as
// tests.
QTEST_MAIN(TestStyleCardSheets)
#include "tst_stylecardsheets.moc"
