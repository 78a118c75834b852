// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in configurable presets: each is a finished design whose points of interest
// really change it.
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECBaseConfigurableObjectsContainerPreset.h"

#include <QtTest>

#include <memory>

namespace {

// Runs each built-in configurable preset through its life: creation by class name, a click on
// every point of interest, a property change that must show in the picture, a round trip through
// the archive format and the handover of its document. render() is the yardstick, since pictures
// taken before and after a step are compared. RecordingDelegate catches what a click sends out,
// and changedValue() turns an editor description into a value to try in place of the current one.
// Further tests check that no two presets look alike and that an unknown class name gives null.
QImage render(const ECDocument* document)
{
    const ECObjectsContainer* board = document->primaryObjectsContainer();
    return ECCompositor::imageFromObjectsContainer(board, QSizeF(240, 240), 1.0, true, false).createCGImageRef();
}

// Icon points raise clipartRequests, the others append their identifier to clicked. The test reads
// these members right after a click, so the preset has to call its delegate before
// pointOfInterestWasClicked() returns.
class RecordingDelegate : public ECBaseConfigurableObjectsContainerPresetDelegate {
public:
    void configurableObjectsContainerPresetPointOfInterestHasBeenClicked(
        ECBaseConfigurableObjectsContainerPreset*,
        const ECBaseConfigurableObjectsContainerPresetPointOfInterest& point) override
    {
        clicked << point.identifier;
    }
    void configurableObjectsContainerPresetRequestsClipart(ECBaseConfigurableObjectsContainerPreset*) override
    {
        ++clipartRequests;
    }
    QStringList clicked;
    int clipartRequests = 0;
};

// Picks the new value by the editor class in the description. An editor name that matches none of
// the three is treated as numeric, and a missing MinValue or MaxValue then reads as 0.
QVariant changedValue(const QVariantMap& description, const QVariant& current)
{
    const QString editor = description.value(QStringLiteral("PropertyEditorClassName")).toString();
    if (editor == QLatin1String("StringValueEditor"))
        return current.toString() + QStringLiteral(" & Co");
    if (editor == QLatin1String("ColorValueEditor"))
        return QColor(20, 210, 40);
    if (editor == QLatin1String("BoolValueEditor"))
        return !current.toBool();
    const double min = description.value(QStringLiteral("MinValue")).toDouble();
    const double max = description.value(QStringLiteral("MaxValue")).toDouble();
    // With a range of 0 to 10, a current 4 becomes 10 and a current 10 becomes 0, so a value
    // already at the maximum still moves.
    return current.toDouble() == max ? min : max;
}

} // namespace

class TestConfigurablePresets : public QObject {
    Q_OBJECT
private slots:
    void presetsAreFinishedAndConfigurable_data()
    {
        QTest::addColumn<QString>("className");
        QTest::addColumn<QSizeF>("size");
        // Matched by index with the class list, so the fourth class must have a 1500 by 500 board.
        // A new preset class needs its size at the same position.
        const QList<QSizeF> sizes {
            { 500, 500 }, { 400, 480 }, { 400, 400 }, { 1500, 500 }, { 252, 144 }, { 300, 300 }
        };
        const QStringList classes = ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses();
        QCOMPARE(classes.size(), sizes.size());
        for (int i = 0; i < classes.size(); ++i)
            QTest::newRow(qPrintable(classes.at(i))) << classes.at(i) << sizes.at(i);
    }
    void presetsAreFinishedAndConfigurable()
    {
        QFETCH(QString, className);
        QFETCH(QSizeF, size);
        std::unique_ptr<ECBaseConfigurableObjectsContainerPreset> preset(
            ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className));
        QVERIFY(preset);
        QVERIFY(!preset->categoryName().isEmpty() && !preset->categoryName().startsWith(QLatin1Char('_')));
        QVERIFY(!preset->subCategoryName().isEmpty() && !preset->subCategoryName().startsWith(QLatin1Char('_')));
        QVERIFY(!preset->title().isEmpty() && !preset->title().startsWith(QLatin1Char('_')));
        ECDocument* document = preset->document();
        QVERIFY(document);
        QCOMPARE(document->objectsContainers().size(), 1);
        QCOMPARE(document->primaryObjectsContainer()->size(), size);

        const auto points = preset->pointsOfInterest();
        QVERIFY(points.size() >= 2 && points.size() <= 5);
        RecordingDelegate delegate;
        preset->setDelegate(&delegate);
        for (const auto& point : points) {
            QVERIFY2(QRectF(QPointF(0, 0), size).contains(point.position), qPrintable(point.identifier));
            QVERIFY(!point.title.isEmpty());
            const QImage before = render(document);
            QVERIFY(!before.isNull());
            if (point.kind == ECBaseConfigurableObjectsContainerPresetPointOfInterest::Icon) {
                const int requests = delegate.clipartRequests;
                preset->pointOfInterestWasClicked(point.identifier);
                QCOMPARE(delegate.clipartRequests, requests + 1);
                // The answer carries just a clipart name and no point, so it follows the click on
                // the icon it is meant for.
                QVERIFY(preset->delegateDidSelectClipart(QStringLiteral("Weather/snowflake")));
                QVERIFY(render(document) != before);
                QVERIFY(!preset->delegateDidSelectClipart(QStringLiteral("Nowhere/nothing")));
            } else {
                preset->pointOfInterestWasClicked(point.identifier);
                QCOMPARE(delegate.clicked.last(), point.identifier);
            }
            const QVariantList descriptions = preset->propertyEditDictionariesForPointOfInterest(point);
            if (point.kind == ECBaseConfigurableObjectsContainerPresetPointOfInterest::Values)
                QVERIFY(!descriptions.isEmpty());
            if (descriptions.isEmpty())
                continue;
            const QVariantMap first = descriptions.first().toMap();
            const QByteArray key = first.value(QStringLiteral("ValueTargetKey")).toString().toLatin1();
            QCOMPARE(first.value(QStringLiteral("ValueTarget")).value<QObject*>(), preset.get());
            const QVariant current = preset->property(key.constData());
            QVERIFY2(current.isValid(), key.constData());
            // Rendered again, since choosing a clipart above has already changed the picture for
            // icon points.
            const QImage beforeChange = render(document);
            // setProperty() returns false when the property isn't declared or can't take the
            // value, so the key must name a writable property.
            QVERIFY(preset->setProperty(key.constData(), changedValue(first, current)));
            QVERIFY2(render(document) != beforeChange, key.constData());
        }

        // The document survives the file format.
        const QByteArray bytes = ECDocument::archiveDocument(document);
        QVERIFY(!bytes.isEmpty());
        std::unique_ptr<ECDocument> copy(ECDocument::unarchiveDocumentWithData(bytes));
        QVERIFY(copy);
        QCOMPARE(copy->primaryObjectsContainer()->size(), size);
        QCOMPARE(copy->primaryObjectsContainer()->objects().size(),
                 document->primaryObjectsContainer()->objects().size());
        // teardown() comes before the unique_ptr deletes the document, here and for the one taken
        // over below.
        copy->teardown();

        // Handed over, the document outlives the preset.
        std::unique_ptr<ECDocument> taken(preset->takeDocument());
        // takeDocument() gives away the same object instead of a copy and leaves the preset with
        // none.
        QCOMPARE(taken.get(), document);
        QVERIFY(!preset->document());
        preset.reset();
        QVERIFY(!render(taken.get()).isNull());
        taken->teardown();
    }

    void presetsLookDifferent()
    {
        QList<QImage> images;
        for (const QString& className : ECBaseConfigurableObjectsContainerPreset::allAvailablePresetClasses()) {
            std::unique_ptr<ECBaseConfigurableObjectsContainerPreset> preset(
                ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(className));
            // QImage counts pictures of different size as unequal. Bringing all of them to 64 by
            // 64 in one format leaves the content to tell them apart.
            const QImage image = render(preset->document()).scaled(64, 64).convertToFormat(QImage::Format_ARGB32);
            for (const QImage& other : std::as_const(images))
                QVERIFY2(other != image, qPrintable(className));
            images << image;
        }
    }

    void unknownClassIsRefused()
    {
        // Has to come before the call that warns. Qt Test also fails the test if the expected
        // message never appears.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("No configurable preset class")));
        QVERIFY(!ECBaseConfigurableObjectsContainerPreset::createPresetOfClass(QStringLiteral("NoSuchPreset")));
    }
};

QTEST_MAIN(TestConfigurablePresets)
#include "tst_configurablepresets.moc"
