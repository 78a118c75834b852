// SPDX-License-Identifier: GPL-3.0-or-later
// Every value description the core hands out must work in the property editor: the editor
// class exists, the keys resolve on the target, pop-up arrays line up and identifiers stay
// the same across objects of one kind (groups are matched across a selection by them).
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewSingleObjectToolsModeProtocol.h"
#include "core/content/ECBaseSmartGrid.h"
#include "core/filters/ECBaseFilter.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"
#include "panels/inspector/InspectorContentView.h"
#include "platform/foundation/KeyValueCoding.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QSet>
#include <QtTest>

#include <memory>

namespace K = ECValueDescriptionKeys;

namespace {

// Whether every key of the path names a property; a nil object in the middle ends the walk.
bool keyPathResolves(QObject* target, const QString& keyPath)
{
    // Walks the path one object at a time. For child.number it checks that the target has child,
    // reads it, then checks that the result has number.
    QObject* current = target;
    const QStringList keys = keyPath.split(QLatin1Char('.'));
    for (int i = 0; i < keys.size(); ++i) {
        // Without an object there is nothing to ask for the remaining keys, so they count as
        // resolved. A null target passes for the same reason.
        if (!current)
            return true;
        if (!hasPropertyNamed(current, keys.at(i)))
            return false;
        // The last key only has to exist; its value is never read, as it need not be an object.
        if (i + 1 < keys.size())
            current = objectFromVariant(current->property(keys.at(i).toLatin1().constData()));
    }
    return true;
}

// Entries of a tool-mode panel must work there as they stand: the panels replace no
// placeholder outside groups, and a button entering a mode makes no sense inside one.
void collectModeFaults(const QVariantList& descriptions, const QString& where, QStringList& faults)
{
    // Collects texts instead of asserting, so one run reports the faults of all modes together.
    // One entry can add two faults.
    for (const QVariant& entry : descriptions) {
        const QVariantMap d = entry.toMap();
        const QString context = where + QLatin1Char(' ') + d.value(K::Identifier).toString();
        if (d.contains(K::PlaceholderType))
            faults << context + QStringLiteral(": placeholder");
        if (d.value(K::PropertyEditorClassName).toString() == QLatin1String("EnterSingleObjectsToolsModeValueEditor"))
            faults << context + QStringLiteral(": enters a tool mode");
        // The context grows with each level, so a fault deep in a group names the groups around
        // it.
        if (d.contains(K::GroupValueDescriptionProperties))
            collectModeFaults(d.value(K::GroupValueDescriptionProperties).toList(), context, faults);
    }
}

// One object with the descriptions it gave when it was set up. The object is not owned, and it
// serves as target for descriptions that name none. Producers with the same name count as one kind
// when identifiers are compared.
struct Producer {
    QString name;
    QObject* object;
    QVariantList descriptions;
};

} // namespace

// initTestCase builds one document with samples of everything that describes its values and stores
// them as producers. The tests then read that shared list: one checks each description against the
// rules in check, one does the same for the tool-mode panels, one compares identifiers between
// objects of a kind, and one builds real editors. Qt Test runs initTestCase first and skips the
// tests if it fails.
class TestConformance : public QObject {
    Q_OBJECT

private:
    // Has to stay alive as long as the producers are in use, because they point at objects created
    // for it.
    std::unique_ptr<ECDocument> m_document;
    QList<Producer> m_producers;

    // Needs a document with at least one container, which initTestCase verifies before the first
    // call.
    ECObjectsContainer* container() const { return m_document->objectsContainers().first(); }

    // Checks one level of descriptions and calls itself for groups. A failing QVERIFY2 leaves only
    // the current call, so callers look at QTest::currentTestFailed() afterwards.
    void check(const QString& where, QObject* object, const QVariantList& descriptions)
    {
        // Fresh for each level: an identifier must be unique among its neighbours but may return
        // inside another group.
        QSet<QString> identifiers;
        for (const QVariant& entry : descriptions) {
            const QVariantMap d = entry.toMap();
            const QString className = d.value(K::PropertyEditorClassName).toString();
            const QString identifier = d.value(K::Identifier).toString();
            const QString context = where + QLatin1Char(' ') + identifier;
            QVERIFY2(className.endsWith(QLatin1String("ValueEditor")), qPrintable(context));
            // Depends on the editor classes registered at the start of initTestCase.
            QVERIFY2(ValueEditorRegistry::instance().contains(className),
                     qPrintable(context + QStringLiteral(": no editor ") + className));
            QVERIFY2(!identifier.isEmpty(), qPrintable(context));
            QVERIFY2(!identifiers.contains(identifier),
                     qPrintable(context + QStringLiteral(": identifier used twice")));
            identifiers.insert(identifier);

            // A description may name its own target; otherwise its keys belong to the object that
            // handed it out.
            QObject* target = objectFromVariant(d.value(K::ValueTarget));
            if (!target)
                target = object;
            // All three hold key paths and are optional, so an absent or empty one is skipped
            // rather than reported.
            for (const QString& keyName :
                 { K::ValueTargetKey, K::ValueEnabledKey, K::ValueTargetKeyForAdditionalValueTargets }) {
                const QString key = d.value(keyName).toString();
                if (!key.isEmpty())
                    QVERIFY2(keyPathResolves(target, key),
                             qPrintable(context + QStringLiteral(": ") + keyName + QStringLiteral(" ") + key));
            }
            if (d.contains(K::UsageIdentifier)) {
                const QString usage = d.value(K::UsageIdentifier).toString();
                QVERIFY2(usage == K::UsagePosition || usage == K::UsageScale || usage == K::UsageLength,
                         qPrintable(context));
            }
            if (className == QLatin1String("PopUpValueEditor")) {
                // The titles set the length for the other arrays, as entry i of each belongs to
                // title i. Three titles with two tags would leave the last item without one; an
                // array that is absent altogether is fine.
                const qsizetype titles = d.value(K::PopUpMenuTitles).toStringList().size();
                QVERIFY2(titles > 0, qPrintable(context));
                for (const QString& arrayKey : { K::PopUpMenuTags, K::PopUpMenuRepresentedObjects,
                                                 K::PopUpMenuIconImages, K::PopUpMenuActionDictionaries }) {
                    if (d.contains(arrayKey))
                        QVERIFY2(d.value(arrayKey).toList().size() == titles,
                                 qPrintable(context + QStringLiteral(": ") + arrayKey));
                }
            }
            // A button shows its title; only the placeholders the panels replace may lack one.
            if (className == QLatin1String("ButtonValueEditor")
                || className == QLatin1String("EnterSingleObjectsToolsModeValueEditor")) {
                const bool replaced = InspectorContentView::placeholderTypes().contains(
                    d.value(QStringLiteral("PlaceholderType")).toString());
                QVERIFY2(replaced || !d.value(QStringLiteral("Title")).toString().isEmpty(),
                         qPrintable(context + QStringLiteral(": a button without a title")));
            }
            // Every enter-mode button names what it edits and in which mode; a filter's button
            // names the filter itself.
            if (className == QLatin1String("EnterSingleObjectsToolsModeValueEditor")) {
                QObject* subject = objectFromVariant(d.value(K::ObjectForToolsMode));
                QVERIFY2(subject, qPrintable(context + QStringLiteral(": no object for the tool mode")));
                // The default of -1 makes a description without a mode fail the range check
                // instead of passing as mode 0.
                const int mode = d.value(K::ToolsMode, -1).toInt();
                QVERIFY2(mode >= 0 && mode <= 7, qPrintable(context + QStringLiteral(": tool mode %1").arg(mode)));
                // For any other kind of producer it is enough that some object is named.
                if (qobject_cast<ECBaseFilter*>(object))
                    QVERIFY2(subject == object,
                             qPrintable(context + QStringLiteral(": the filter's button names another object")));
            }
            // Equal limits are accepted, and a slider that gives neither compares 0 with 0.
            if (className == QLatin1String("SliderValueEditor"))
                QVERIFY2(d.value(K::MinValue).toDouble() <= d.value(K::MaxValue).toDouble(), qPrintable(context));
            // Members without a target of their own take over the group's target, not the outer
            // object.
            if (d.contains(K::GroupValueDescriptionProperties))
                check(context, target, d.value(K::GroupValueDescriptionProperties).toList());
        }
    }

private slots:
    void initTestCase()
    {
        // Comes first because both check and the editor views look the classes up in this
        // registry.
        PropertyEditorView::registerValueEditorClasses();
        m_document.reset(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        QVERIFY(!m_document->objectsContainers().isEmpty());
        const QStringList kinds = ECObjectKindRegistry::instance().classNames();
        // A lower bound, so that a registry that came up empty or half filled fails here instead
        // of leaving the loops below with little to test.
        QVERIFY(kinds.size() >= 24);
        for (const QString& kind : kinds) {
            // Two objects of each kind, the second inside a group, which adds the combine mode.
            ECBaseObject* first = ECBaseObject::createObjectOfKind(kind, container());
            ECBaseObject* second = ECBaseObject::createObjectOfKind(kind, container());
            QVERIFY2(first && second, qPrintable(kind));
            container()->addObject(first);
            // Made anew for each kind, so for the group kind itself the second object is a group
            // inside a group. If no group can be made, the second object goes straight into the
            // container.
            auto* group = qobject_cast<ECGroupObject*>(
                ECBaseObject::createObjectOfKind(QStringLiteral("ECGroupObject"), container()));
            if (group) {
                container()->addObject(group);
                group->addSubObject(second);
            } else {
                container()->addObject(second);
            }
            // The descriptions are taken only now, after both objects have their place, because
            // being in a group changes what the second one describes. Both share the kind as name,
            // which is what lets their identifiers be compared.
            m_producers << Producer { kind, first, first->propertyEditDictionaries() }
                        << Producer { kind, second, second->propertyEditDictionaries() };
        }
        // Filters and other value objects that describe their values.
        for (const QString& className : ECValueObjectRegistry::instance().classNames()) {
            // Two instances of each class, again to have a pair for comparing identifiers.
            for (int i = 0; i < 2; ++i) {
                QObject* object = ECValueObjectRegistry::instance().create(className, m_document.get());
                if (!object)
                    continue;
                // The registry hands out plain QObject pointers, so the descriptions are asked for
                // by property name.
                const QVariant descriptions = object->property("propertyEditDictionaries");
                // An invalid value means the class has no such property. A second instance would
                // be no different, so the object is deleted and the class left.
                if (!descriptions.isValid()) {
                    delete object;
                    break;
                }
                m_producers << Producer { className, object, descriptions.toList() };
            }
        }
        // The configurable presets describe the values behind each point of interest.
        for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses()) {
            ECBaseConfigurableObjectsContainerPreset* preset
                = ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className);
            QVERIFY2(preset, qPrintable(className));
            // Gives the preset to the document, which deletes it together with its other children.
            preset->setParent(m_document.get());
            for (const auto& point : preset->pointsOfInterest()) {
                // Each point of interest becomes a producer of its own, named after class and
                // point, so identifiers are only compared within one point.
                const QVariantList descriptions = preset->propertyEditDictionariesForPointOfInterest(point);
                // Points without descriptions are left out, since everyDescriptionConforms refuses
                // an empty list.
                if (!descriptions.isEmpty())
                    m_producers << Producer { className + QLatin1Char('.') + point.identifier, preset, descriptions };
            }
        }
        // The smart grids describe their settings for the grid configuration.
        for (const QString& className : ECBaseSmartGrid::availableSmartGridClasses()) {
            ECBaseSmartGrid* grid = ECBaseSmartGrid::createSmartGridOfClass(className, m_document.get());
            QVERIFY2(grid, qPrintable(className));
            // Added even when the list is empty, so a grid that describes nothing fails in
            // everyDescriptionConforms.
            m_producers << Producer { className, grid, grid->propertyEditorDictionaries() };
        }
    }

    // Runs after the last test. From here on the object pointers in m_producers must not be used.
    void cleanupTestCase() { m_document.reset(); }

    void everyDescriptionConforms()
    {
        for (const Producer& producer : std::as_const(m_producers)) {
            // An empty list would pass check without a single comparison.
            QVERIFY2(!producer.descriptions.isEmpty(), qPrintable(producer.name));
            check(producer.name, producer.object, producer.descriptions);
            // Stops at the first faulty producer, as the failure inside check does not end this
            // loop.
            if (QTest::currentTestFailed())
                return;
        }
    }

    // Every mode object that accepts an object (or one of its filters) hands its panel
    // descriptions that conform too.
    void everyModeObjectConforms()
    {
        ECDocumentCanvasView canvas;
        canvas.resize(500, 400);
        canvas.setDocument(m_document.get());
        QSet<int> modesSeen;
        QStringList faults;
        const QList<ECBaseObject*> objects = container()->objects();
        for (ECBaseObject* object : objects) {
            // The object itself and each of its filters are tried as the thing to edit, while the
            // selection is always the object.
            QList<QObject*> subjects { object };
            for (ECBaseFilter* filter : object->filters())
                subjects << filter;
            for (QObject* subject : std::as_const(subjects)) {
                for (int mode = 0; mode <= 7; ++mode) {
                    // Set again before each attempt, so every mode starts from the same selection
                    // whatever the previous one did to it.
                    canvas.setSelectedObjects({ object });
                    // Being turned down is normal, since a mode takes only certain subjects. That
                    // every expected mode was entered at least once is checked after the loops.
                    if (!canvas.enterSingleObjectToolModeForObject(subject, mode))
                        continue;
                    ECDocumentCanvasViewSingleObjectToolsModeProtocol* modeObject = canvas.singleObjectToolsMode();
                    QVERIFY(modeObject);
                    modesSeen.insert(mode);
                    // For example "mode 5 on" followed by the class name; it opens every message
                    // about this panel.
                    const QString where = QStringLiteral("mode %1 on %2")
                                              .arg(mode)
                                              .arg(QString::fromLatin1(subject->metaObject()->className()));
                    const QVariantList descriptions
                        = modeObject->customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(&canvas);
                    // The panel edits the first of the mode's objects.
                    QObject* target
                        = modeObject
                              ->objectsForCustomPropertyEditDictionaryForSingleObjectEditSelectionInCanvas(&canvas)
                              .value(0);
                    // A mode may have no descriptions for its panel, so unlike for the producers
                    // an empty list is accepted here.
                    if (!descriptions.isEmpty())
                        check(where, target, descriptions);
                    collectModeFaults(descriptions, where, faults);
                    // Left before the failure check, so the mode is closed on both ways out and
                    // the next attempt does not start inside it.
                    canvas.exitSingleObjectToolMode();
                    if (QTest::currentTestFailed())
                        return;
                }
            }
        }
        // Reports the collected faults at once, one per line.
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        // Every mode an object enters on its own was reached (the path edit mode used to hand
        // over the path's own descriptions with their dead placeholder button); the filter
        // modes need a gradient or pattern fill, which no new object has.
        for (int mode : { 0, 1, 5, 6, 7 })
            QVERIFY2(modesSeen.contains(mode), qPrintable(QStringLiteral("mode %1 never entered").arg(mode)));
        canvas.teardown();
    }

    void identifiersAreStablePerKind()
    {
        // Maps a kind to its target keys, and each key to the identifier first seen with it. If
        // the first object of a kind pairs a key with one identifier, the second must use the same
        // one for that key.
        QHash<QString, QHash<QString, QString>> byKind;
        for (const Producer& producer : std::as_const(m_producers)) {
            QHash<QString, QString>& known = byKind[producer.name];
            for (const QVariant& entry : producer.descriptions) {
                const QVariantMap d = entry.toMap();
                const QString key = d.value(K::ValueTargetKey).toString();
                // Descriptions without a target key have nothing to be matched by. Only the top
                // level is compared; members of groups are not visited.
                if (key.isEmpty())
                    continue;
                const QString identifier = d.value(K::Identifier).toString();
                // This also holds within a single list. As check forbids repeated identifiers
                // there, a key can appear only once at the top level of a conforming list.
                if (known.contains(key))
                    QVERIFY2(known.value(key) == identifier, qPrintable(producer.name + QStringLiteral(" ") + key));
                else
                    known.insert(key, identifier);
            }
        }
    }

    void everyDescriptionBuilds()
    {
        // Only the inspector's editors may be missing; everything else builds an editor.
        for (const Producer& producer : std::as_const(m_producers)) {
            // Counts the top-level descriptions that should give an editor; a group counts once,
            // whatever it holds.
            int expected = 0;
            for (const QVariant& entry : producer.descriptions) {
                const QString className = entry.toMap().value(K::PropertyEditorClassName).toString();
                if (entry.toMap().contains(K::GroupKeys))
                    continue; // hidden in a view without group keys
                // Each class the registry does not know costs one warning while the view is built,
                // so one is announced for each, before the view exists.
                if (ValueEditorRegistry::instance().contains(className))
                    ++expected;
                else
                    QTest::ignoreMessage(QtWarningMsg,
                                         QRegularExpression(QStringLiteral("^No Class for Description found: ")));
            }
            // Made without group keys, which is why descriptions that ask for them were left out
            // of the count.
            PropertyEditorView view(producer.object, producer.descriptions, {}, nullptr);
            view.resize(280, 600);
            QVERIFY2(view.valueEditors().size() == expected, qPrintable(producer.name));
            QVERIFY(view.requiredHeightForWidth(280) > 12);
            // Expected of every editor, also where a description names a target of its own: the
            // editor keeps the object its view was made for.
            for (BaseValueEditor* editor : view.valueEditors())
                QCOMPARE(editor->valuesTarget(), producer.object);
        }
    }
};

// The canvas and the editor views need an application object, which this macro creates before the
// test object.
QTEST_MAIN(TestConformance)
#include "tst_conformance.moc"
