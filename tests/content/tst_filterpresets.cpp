// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentTestEnvironment.h"

#include "core/content/ECFilterPreset.h"
#include "core/content/ECPathBrushPresets.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECPathBrush.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/model/ECColor.h"
#include "core/model/ECColorHandle.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/NotificationCenter.h"

#include <QClipboard>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QUndoStack>
#include <QtConcurrent>

namespace {

// Tests filter presets, that is stored stacks of filters, along their whole path: taken from an
// object, written to file data, the user folder or the clipboard, read back and applied to another
// object. Whether a style survived is judged by classesOf(), which lists the filter classes in
// order, and by comparing renderings. init() and cleanup() reload the user presets inside a
// ContentTestEnvironment, because that list is shared by the tests. Undo tests close the implicit
// group around the step they undo, so one undo covers just that step. Broken JSON and files must
// be refused with a reason.
QStringList classesOf(const ECBaseObject* object)
{
    QStringList names;
    for (QObject* filter : object->filters())
        names << QString::fromLatin1(filter->metaObject()->className());
    return names;
}

// Fits the object into 96 by 96, so the size of the result can depend on what the filters paint.
// Use renderFixed() where two renderings must line up.
QImage renderObject(const ECBaseObject* object)
{
    return ECCompositor::imageFromObject(object, QSizeF(96, 96), 1.0, false, false).createCGImageRef();
}

// count is the number of presets that still load in spite of the fault, and expected is a part of
// the reason text. The rows go from text that isn't JSON, through a missing list, to single bad
// values inside a filter.
void brokenCategoryRows()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::newRow("not json") << QByteArray("{ presets: ") << QStringLiteral("not a JSON object") << 0;
    QTest::newRow("no list") << QByteArray("{}") << QStringLiteral("no \"presets\" list") << 0;
    // Preset a names a class that doesn't exist and is dropped, while b is sound and still loads,
    // hence a count of 1 together with a reason.
    QTest::newRow("unknown class") << QByteArray(R"({"presets":[{"id":"a","name":"A","filters":[{"class":"Nope"}]},
        {"id":"b","name":"B","filters":[{"class":"ECBlurFilter","radius":2}]}]})")
                                   << QStringLiteral("unknown filter class \"Nope\"") << 1;
    // The class is known here, and the property name is what gets refused. A preset with one bad
    // property is dropped whole, so the count is 0.
    QTest::newRow("unknown property") << QByteArray(
        R"({"presets":[{"id":"a","name":"A","filters":[{"class":"ECBlurFilter","size":2}]}]})")
                                      << QStringLiteral("has no property \"size\"") << 0;
    QTest::newRow("bad colour") << QByteArray(
        R"({"presets":[{"id":"a","name":"A","filters":[{"class":"ECFillWithColorFilter","colorHandle":"#zz"}]}]})")
                                << QStringLiteral("not a colour") << 0;
    QTest::newRow("short gradient") << QByteArray(
        R"({"presets":[{"id":"a","name":"A","filters":[{"class":"ECFillWithGradientFilter","gradient":{"steps":[[0,"#fff"]]}}]}]})")
                                    << QStringLiteral("at least two steps") << 0;
    QTest::newRow("unknown brush") << QByteArray("{\"presets\":[{\"id\":\"a\",\"name\":\"A\",\"filters\":[{\"class\":"
                                                 "\"ECPathBrushFilter\",\"brush\":\"nope\"}]}]}")
                                   << QStringLiteral("no bundled brush \"nope\"") << 0;
}

// The object drawn at a fixed place and scale, whatever its filters paint around it.
QImage renderFixed(ECBaseObject* object)
{
    // Moves the object itself, to the middle of the 320 by 320 image, which is why the parameter
    // isn't const. The room on all sides is for shadows and strokes that reach beyond the object.
    object->setPosition(QPointF(160, 160));
    QImage image(320, 320, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Without the fill, two renderings of the same object
    // could differ.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    ECObjectRenderer::drawObject(&painter, object, ECObjectRenderer::Options());
    return image;
}

} // namespace

class TestFilterPresets : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentTestEnvironment> m_env;

private slots:
    void init()
    {
        // The environment has to exist before the reload, so that the presets are read from its
        // folder and not from the one of an earlier test.
        m_env = std::make_unique<ContentTestEnvironment>();
        ECFilterPreset::reloadUserPresets();
    }
    void cleanup()
    {
        ECFilterPreset::reloadUserPresets();
        m_env.reset();
    }

    void libraryHasEnoughCategories()
    {
        const QList<ECFilterPresetRef> presets = ECFilterPreset::builtInFilterPresets();
        QVERIFY2(presets.size() >= 60, qPrintable(QString::number(presets.size())));
        // Sets drop duplicates, so equal sizes further down prove that no two presets share an
        // identifier.
        QSet<QString> categories, identifiers;
        for (const ECFilterPresetRef& preset : presets) {
            categories << preset->categoryName();
            identifiers << preset->fileIdentifier();
            QVERIFY(!preset->isUserPreset());
            QVERIFY(!preset->name().isEmpty());
            QVERIFY(preset->localizedCategoryName() != preset->categoryName()
                    || preset->categoryName().isEmpty() == false);
        }
        QVERIFY(categories.size() >= 8);
        QCOMPARE(identifiers.size(), presets.size());
        QVERIFY(categories.contains(QStringLiteral("Backgrounds")));
        QVERIFY(std::any_of(categories.cbegin(), categories.cend(),
                            [](const QString& k) { return k.startsWith(QLatin1String("Image")); }));
    }

    // Every built-in preset on its category's sample: valid filters, and a visible change.
    void everyPresetStylesItsSample_data()
    {
        // Qt Test runs a _data function once, before init() for the first row, so this list can
        // draw on built-in presets only and not on the environment.
        QTest::addColumn<QString>("identifier");
        for (const ECFilterPresetRef& preset : ECFilterPreset::builtInFilterPresets())
            QTest::newRow(qPrintable(preset->fileIdentifier())) << preset->fileIdentifier();
    }
    void everyPresetStylesItsSample()
    {
        QFETCH(QString, identifier);
        const ECFilterPresetRef preset = ECFilterPreset::presetWithIdentifier(identifier);
        QVERIFY(preset);
        // The kind comes from the preset's category, so the plain object is comparable to the one
        // that createSampleObject() styles below.
        std::unique_ptr<ECBaseObject> plain(
            ECFilterPreset::createSampleObjectOfKind(ECFilterPreset::sampleKindForCategory(preset->categoryName())));
        QVERIFY(plain);
        QVERIFY(preset->isValidForObjects({ plain.get() }));
        std::unique_ptr<ECBaseObject> styled(preset->createSampleObject());
        QVERIFY(styled);
        QCOMPARE(styled->filters().size(), preset->filterCount());
        for (QObject* filter : styled->filters()) {
            auto* f = qobject_cast<ECBaseFilter*>(filter);
            QVERIFY(f);
            QVERIFY2(f->isValid(), qPrintable(f->invalidReason()));
        }
        const QImage before = renderObject(plain.get());
        const QImage after = renderObject(styled.get());
        QVERIFY(!after.isNull());
        // Renderings of different size can't be compared point by point, so a preset that changes
        // the fitted size is not held to the two percent here.
        if (before.size() == after.size())
            QVERIFY2(differingShare(before, after) > 0.02, qPrintable(identifier));
        // No filter of a stack is dead weight: switching any one off shows.
        if (styled->filters().size() > 1) {
            // Switching off a shadow can change the extent of the object, so these pictures use
            // the fixed frame.
            const QImage all = renderFixed(styled.get());
            for (QObject* filter : styled->filters()) {
                auto* f = qobject_cast<ECBaseFilter*>(filter);
                f->setEnabled(false);
                const QImage without = renderFixed(styled.get());
                // Back on before the check, so each filter is judged alone against the full stack:
                // with three filters, the second pass has the first and third active.
                f->setEnabled(true);
                QVERIFY2(differingShare(without, all) > 0.001,
                         qPrintable(identifier + QLatin1Char(' ') + f->className()));
            }
        }
    }

    // A new background takes a random preset valid for it (no image adjustments).
    void backgroundsFindTheirPresets()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* background = new ECBackgroundObject();
        document->primaryObjectsContainer()->addObject(background);
        // With false the result has no collecting category "All", which the check on keys
        // confirms.
        const QVariantList categories = ECFilterPreset::allFilterPresetsValidForObjects({ background }, false);
        QStringList keys;
        for (const QVariant& c : categories)
            keys << c.toMap().value(QStringLiteral("categoryKey")).toString();
        QVERIFY2(keys.contains(QStringLiteral("Backgrounds")), qPrintable(keys.join(QLatin1Char(','))));
        QVERIFY(!keys.contains(QStringLiteral("All")));
        // keys was filled in the order of categories, so an index in one fits the other. The check
        // above rules out -1.
        const QVariantList presets = categories.at(int(keys.indexOf(QStringLiteral("Backgrounds"))))
                                         .toMap()
                                         .value(QStringLiteral("filterPresets"))
                                         .toList();
        QVERIFY(!presets.isEmpty());
        QVERIFY(presets.first().value<ECFilterPresetRef>()->applyToObject(background));
        QVERIFY(background->hasFilters());
    }

    void applyReplacesStackAndUndoRestores()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = new ECRectObject();
        document->primaryObjectsContainer()->addObject(rect);
        // Gives the object a stack to lose; applying the preset must replace this stroke rather
        // than add to it.
        rect->addFilter(ECBaseFilter::createFilterOfClass(QStringLiteral("ECStrokeFilter")));
        QUndoStack* stack = document->undoManager();
        // Ends the undo step that holds the setup. Otherwise adding the stroke and applying the
        // preset could be undone together, and the undo below would go back too far.
        ECUndo::closeImplicitGroup(stack);
        const QStringList previous = classesOf(rect);

        const ECFilterPresetRef preset = ECFilterPreset::presetWithIdentifier(QStringLiteral("Shadows.softDrop"));
        QVERIFY(preset);
        QVERIFY(preset->applyToObject(rect));
        QCOMPARE(classesOf(rect), preset->filterClassNames());
        // Closes the preset's own group, so that one undo takes back the whole stack and one redo
        // restores it.
        ECUndo::closeImplicitGroup(stack);
        QVERIFY(ECUndo::undo(stack));
        QCOMPARE(classesOf(rect), previous);
        QVERIFY(ECUndo::redo(stack));
        QCOMPARE(classesOf(rect), preset->filterClassNames());
    }

    void validityFollowsTheObjects()
    {
        std::unique_ptr<ECBaseObject> shape(ECFilterPreset::createSampleObjectOfKind(QStringLiteral("shape")));
        std::unique_ptr<ECBaseObject> image(ECFilterPreset::createSampleObjectOfKind(QStringLiteral("image")));
        for (bool withAll : { false, true }) {
            const QVariantList categories
                = ECFilterPreset::allFilterPresetsValidForObjects({ shape.get(), image.get() }, withAll);
            for (const QVariant& c : categories) {
                const QVariantMap map = c.toMap();
                for (const char* key :
                     { "name", "categoryKey", "localizedCategoryName", "sortingOrder", "filterPresets" })
                    QVERIFY2(map.contains(QLatin1String(key)), key);
                for (const QVariant& p : map.value(QStringLiteral("filterPresets")).toList())
                    QVERIFY(p.value<ECFilterPresetRef>()->isValidForObjects({ shape.get(), image.get() }));
            }
            // When asked for, "All" leads the list. An empty result is accepted too, since it may
            // be that no preset suits both objects.
            if (withAll && !categories.isEmpty())
                QCOMPARE(categories.first().toMap().value(QStringLiteral("categoryKey")).toString(),
                         QStringLiteral("All"));
        }
        QVERIFY(ECFilterPreset::allFilterPresetsValidForObjects({}, true).isEmpty());
    }

    void userPresetSurvivesAndDeleteAnnounces()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* rect = new ECRectObject();
        document->primaryObjectsContainer()->addObject(rect);
        auto* fill = qobject_cast<ECFillWithColorFilter*>(
            ECBaseFilter::createFilterOfClass(QStringLiteral("ECFillWithColorFilter")));
        QVERIFY(fill);
        rect->addFilter(fill);
        // A colour of its own makes the rendering at the end depend on saved property values, not
        // just on the filter classes.
        fill->colorHandle()->color()->setR(0.9f, 0.1f, 0.2f, 1.0f);
        rect->addFilter(ECBaseFilter::createFilterOfClass(QStringLiteral("ECDropShadowFilter")));
        const QImage styled = renderObject(rect);

        // An object without filters yields no preset, so callers have to check for null.
        QVERIFY(!ECFilterPreset::presetFromObjectFilters(new ECRectObject(document->primaryObjectsContainer())));
        const ECFilterPresetRef preset = ECFilterPreset::presetFromObjectFilters(rect);
        QVERIFY(preset);
        int announced = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            ECFilterPreset_UserFilterPresetsChangedNotification, nullptr, [&](const Notification&) { ++announced; });
        QVERIFY(ECFilterPreset::saveFilterPresetToUserPresets(preset));
        QVERIFY(ECFilterPreset::saveFilterPresetToUserPresets(preset)); // a second copy, not a replacement
        QCOMPARE(announced, 2);

        // A fresh reading of the folder finds both, and they still draw the same style.
        ECFilterPreset::reloadUserPresets();
        const QList<ECFilterPresetRef> users = ECFilterPreset::userFilterPresets();
        QCOMPARE(users.size(), 2);
        QVERIFY(users.first()->isUserPreset());
        QVERIFY(QFile::exists(ECFilterPreset::urlForUserSavedFilterPresets().toLocalFile() + QLatin1Char('/')
                              + users.first()->fileIdentifier() + QStringLiteral(".emblaraFilterPreset")));
        // The target lives in a second document, which shows that the saved preset carries the
        // style without the first.
        auto* other = new ECRectObject();
        ContentDocumentPtr second(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        second->primaryObjectsContainer()->addObject(other);
        QVERIFY(users.first()->applyToObject(other));
        // Compared with 0.0, Qt's fuzzy comparison has no tolerance left, so any difference at all
        // fails.
        QCOMPARE(differingShare(renderObject(other), styled), 0.0);

        QVERIFY(ECFilterPreset::deleteUserPreset(users.first()));
        QCOMPARE(announced, 3);
        QCOMPARE(ECFilterPreset::userFilterPresets().size(), 1);
        // users is a copy of the list and keeps the deleted preset alive, so it can be passed in
        // again; there is nothing left to delete.
        QVERIFY(!ECFilterPreset::deleteUserPreset(users.first()));
        QVERIFY(!ECFilterPreset::deleteUserPreset(ECFilterPreset::builtInFilterPresets().first()));
        QCOMPARE(announced, 3);
        NotificationCenter::defaultCenter().removeObserver(token);
    }

    // Whatever filter an object carries, its saved style draws the same on another object.
    void everyFilterClassSurvivesAPreset_data()
    {
        QTest::addColumn<QString>("className");
        // Rows come from the list of classes, so a filter class added to that list is tested
        // without a change here.
        for (const QString& name : ECBaseFilter::allFilterClasses())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyFilterClassSurvivesAPreset()
    {
        QFETCH(QString, className);
        // Image adjustments go on the image sample, everything else on a rectangle.
        std::unique_ptr<ECBaseObject> probe(new ECRectObject());
        // Being valid for a plain rectangle decides the kind. The check on source below then
        // catches a filter that suits neither.
        const QString kind = ECBaseFilter::isValidForObject(className, probe.get()) ? QStringLiteral("background")
                                                                                    : QStringLiteral("image");
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECBaseObject* source = ECFilterPreset::createSampleObjectOfKind(kind);
        document->primaryObjectsContainer()->addObject(source);
        QVERIFY(ECBaseFilter::isValidForObject(className, source));
        ECBaseFilter* filter = ECBaseFilter::createFilterOfClass(className);
        // value(4) takes the fifth brush, which the list has to contain, because value() hands
        // back an empty pointer when out of range.
        if (auto* brushFilter = qobject_cast<ECPathBrushFilter*>(filter))
            brushFilter->setBrush(
                ECPathBrushPresets::builtInBrushes().value(4).get()); // a bundled brush, not the default
        source->addFilter(filter);
        const ECFilterPresetRef preset = ECFilterPreset::presetFromObjectFilters(source);
        QVERIFY(preset);
        QString reason;
        // Goes through the bytes of a file without touching the folder, so a failure points to
        // writing or reading and not to the saved list.
        const ECFilterPresetRef reread = ECFilterPreset::presetFromFileData(preset->fileData(), true, &reason);
        QVERIFY2(reread, qPrintable(reason));
        ContentDocumentPtr other(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECBaseObject* target = ECFilterPreset::createSampleObjectOfKind(kind);
        other->primaryObjectsContainer()->addObject(target);
        QVERIFY(reread->applyToObject(target));
        // The source was given this one filter, so the target must have exactly one filter of the
        // same class.
        QCOMPARE(classesOf(target), QStringList { className });
        QCOMPARE(differingShare(renderFixed(target), renderFixed(source)), 0.0);
    }

    void brokenFilesAreRefusedWithAReason_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        // The length is given because the second byte is zero, which would otherwise end the
        // string after one byte.
        QTest::newRow("garbage") << QByteArray("\xff\x00\x13 not cbor", 12);
        QTest::newRow("foreign map")
            << QCborValue(QCborMap { { QStringLiteral("format"), QStringLiteral("Other") } }).toCbor();
        QTest::newRow("newer") << QCborValue(
                                      QCborMap { { QStringLiteral("format"), QStringLiteral("EmblaraFilterPreset") },
                                                 { QStringLiteral("version"), 99 },
                                                 { QStringLiteral("filters"), QCborArray() } })
                                      .toCbor();
        QTest::newRow("unknown filter")
            << QCborValue(QCborMap { { QStringLiteral("format"), QStringLiteral("EmblaraFilterPreset") },
                                     { QStringLiteral("version"), 1 },
                                     { QStringLiteral("filters"),
                                       QCborArray { QCborMap {
                                           { QStringLiteral("class"), QStringLiteral("NoSuchFilter") } } } } })
                   .toCbor();
    }
    void brokenFilesAreRefusedWithAReason()
    {
        QFETCH(QByteArray, data);
        QString reason;
        // Null and a filled reason belong together, so a caller can tell the user why.
        QVERIFY(!ECFilterPreset::presetFromFileData(data, true, &reason));
        QVERIFY(!reason.isEmpty());
    }

    void brokenUserFileIsSkippedNotLost()
    {
        const QString folder = ECFilterPreset::urlForUserSavedFilterPresets().toLocalFile();
        QVERIFY(QDir().mkpath(folder));
        QFile broken(folder + QStringLiteral("/broken.emblaraFilterPreset"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("nonsense");
        // Closed before the reload, so that the reload sees the bytes and not an empty file.
        broken.close();
        ECFilterPreset::reloadUserPresets();
        QVERIFY(ECFilterPreset::userFilterPresets().isEmpty());
        QVERIFY(QFile::exists(broken.fileName()));
    }

    void brokenCategoryJsonNamesTheFault_data() { brokenCategoryRows(); }
    void brokenCategoryJsonNamesTheFault()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        QFETCH(int, count);
        QString reason;
        const QList<ECFilterPresetRef> presets
            = ECFilterPreset::presetsFromCategoryJson(json, QStringLiteral("Test"), &reason);
        QCOMPARE(presets.size(), count);
        QVERIFY2(reason.contains(expected), qPrintable(reason));
    }

    void pasteboardCarriesTheStack()
    {
        ContentDocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        auto* source = new ECRectObject();
        auto* target = new ECRectObject();
        document->primaryObjectsContainer()->addObject(source);
        document->primaryObjectsContainer()->addObject(target);
        // The clipboard belongs to the whole application and may hold something from elsewhere, so
        // it's emptied first.
        QGuiApplication::clipboard()->clear();
        QVERIFY(!ECFilterPreset::canApplyFiltersFromPasteboard());
        QVERIFY(!ECFilterPreset::copyFilterPresetToPasteboardFromObject(source)); // nothing to copy
        QVERIFY(ECFilterPreset::presetWithIdentifier(QStringLiteral("Outlines.doubleLine"))->applyToObject(source));
        QVERIFY(ECFilterPreset::copyFilterPresetToPasteboardFromObject(source));
        QVERIFY(ECFilterPreset::canApplyFiltersFromPasteboard());
        // Separates styling the source from the paste, so that the undo at the end strips only the
        // target.
        ECUndo::closeImplicitGroup(document->undoManager());
        QVERIFY(ECFilterPreset::applyFilterPresetFromPasteboardFromObject(target));
        QCOMPARE(classesOf(target), classesOf(source));
        QCOMPARE(differingShare(renderObject(target), renderObject(source)), 0.0);
        ECUndo::closeImplicitGroup(document->undoManager());
        QVERIFY(ECUndo::undo(document->undoManager()));
        QVERIFY(target->filters().isEmpty());
    }

    void thumbnailsRenderOnWorkerThreads()
    {
        const QList<ECFilterPresetRef> presets = ECFilterPreset::builtInFilterPresets();
        std::unique_ptr<ECBaseObject> object(ECFilterPreset::createSampleObjectOfKind(QStringLiteral("shape")));
        object->addFilter(
            ECBaseFilter::createFilterOfClass(QStringLiteral("ECStrokeFilter"))); // replaced in the previews
        // All workers get this one object at the same time, so drawing a preview must not change
        // it.
        const ECBaseObject* shared = object.get();
        // The call blocks until the last worker is done, so object and presets outlive their use
        // in the lambda.
        const QList<QImage> images = QtConcurrent::blockingMapped(presets, [shared](const ECFilterPresetRef& preset) {
            const QImage a = preset->sampleImageThumbnailWithContentsScale(2.0, QSizeF(60, 40));
            const QImage b = preset->rectThumbnailWithContentsScale(1.0, QSizeF(60, 40));
            const QImage c = preset->thumbnailWithObject(shared, 1.0, QSizeF(50, 50));
            // Folds three results into one: a null picture from any of them makes the whole entry
            // null. Otherwise only the sample thumbnail is returned, so the size limit below
            // applies to that one.
            return (a.isNull() || b.isNull() || c.isNull()) ? QImage() : a;
        });
        for (int i = 0; i < images.size(); ++i) {
            QVERIFY2(!images[i].isNull(), qPrintable(presets[i]->fileIdentifier()));
            // 60 by 40 at a contents scale of 2.0 allows at most 120 by 80 pixels.
            QVERIFY(images[i].width() <= 120 && images[i].height() <= 80);
        }
        QCOMPARE(classesOf(shared),
                 QStringList { QStringLiteral("ECStrokeFilter") }); // the caller's object is never touched
    }
};

QTEST_MAIN(TestFilterPresets)
#include "tst_filterpresets.moc"
