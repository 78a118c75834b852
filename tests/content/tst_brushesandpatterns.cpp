// SPDX-License-Identifier: GPL-3.0-or-later
#include "ContentTestEnvironment.h"

#include "core/content/ECPathBrushPresets.h"
#include "core/filters/ECPattern.h"
#include "core/filters/effects/ECPathBrush.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "platform/foundation/NotificationCenter.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>

namespace {

// Checks bundled and user-saved patterns and path brushes: presets must be complete, unique and
// findable by identifier, thumbnails must draw on worker threads, and damaged input must give a
// reason instead of a brush. Each test, and each data row, runs in its own ContentTestEnvironment,
// which init() creates and cleanup() drops, so counts of user brushes start from zero. The
// user-brush test saves, lists and deletes in that order and counts the notifications on the way.
// inkedPixels() counts pixels with alpha above 100, so faint antialiased edges don't pass for a
// drawn stroke.
int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 100;
    return count;
}

} // namespace

class TestBrushesAndPatterns : public QObject {
    Q_OBJECT

    std::unique_ptr<ContentTestEnvironment> m_env;

private slots:
    void init() { m_env = std::make_unique<ContentTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void patternPresets()
    {
        const QList<std::shared_ptr<ECPattern>> patterns = ECPattern::allPatternPresets();
        QVERIFY2(patterns.size() >= 24, qPrintable(QString::number(patterns.size())));
        QSet<QString> identifiers;
        QSet<QByteArray> looks;
        for (const auto& pattern : patterns) {
            identifiers << pattern->identifier();
            QVERIFY(pattern->isPreset());
            QVERIFY(!pattern->tile().isNull());
            // Comparing shared pointers compares addresses, so the lookup must return the very
            // instance that the list holds, not an equal copy.
            QCOMPARE(ECPattern::presetWithIdentifier(pattern->identifier()), pattern);
            const QImage thumbnail = pattern->thumbnail();
            QCOMPARE(thumbnail.size(), QSize(64, 64));
            // The byte array takes a deep copy, needed because the thumbnail dies at the end of
            // the loop pass. Two patterns that draw the same collapse to one set entry, which
            // makes the size check below fail.
            looks << QByteArray(reinterpret_cast<const char*>(thumbnail.constBits()), thumbnail.sizeInBytes());
        }
        QCOMPARE(identifiers.size(), patterns.size());
        QCOMPARE(looks.size(), patterns.size());
    }

    void builtInBrushes()
    {
        const auto brushes = ECPathBrushPresets::builtInBrushes();
        QVERIFY(brushes.size() >= 12);
        QSet<QString> identifiers;
        for (const auto& brush : brushes) {
            identifiers << brush->presetIdentifier();
            QVERIFY(!brush->isUserPreset());
            QVERIFY(!brush->title().isEmpty());
            QVERIFY(!brush->brushPattern().isEmpty());
        }
        QCOMPARE(identifiers.size(), brushes.size());
        // Every call hands out new instances, so a caller may edit its own.
        QVERIFY(ECPathBrushPresets::builtInBrushes().first() != brushes.first());
    }

    void brushThumbnailsOnWorkerThreads()
    {
        const auto brushes = ECPathBrushPresets::allPresetBrushes();
        // blockingMapped() waits for all workers and keeps the input order, so images[i] belongs
        // to brushes[i].
        const QList<QImage> images
            = QtConcurrent::blockingMapped(brushes, [](const std::shared_ptr<ECPathBrush>& brush) {
                  return brush->createThumbnailWithMaximumSize(QSize(300, 50));
              });
        // A full 300 by 50 thumbnail has 15000 pixels, so more than 150 asks for just over one
        // percent of ink.
        for (int i = 0; i < images.size(); ++i)
            QVERIFY2(inkedPixels(images[i]) > 150, qPrintable(brushes[i]->presetIdentifier()));
    }

    void userBrushPresetsSurviveAndDeleteAnnounces()
    {
        int announced = 0;
        auto token = NotificationCenter::defaultCenter().addObserver(
            ECPathBrush_UserBrushPresetsChangedNotification, nullptr, [&](const Notification&) { ++announced; });
        ECPathStrokesBrush brush;
        brush.setTitle(QStringLiteral("Mine"));
        brush.setStrokeWidth(0.3);
        const int builtIn = int(ECPathBrushPresets::builtInBrushes().size());
        QVERIFY(ECPathBrushPresets::saveBrushPresetToUserPresets(&brush));
        QVERIFY(ECPathBrushPresets::saveBrushPresetToUserPresets(&brush));
        // Saving the same brush twice stores two presets and notifies twice. No event loop runs in
        // between, so the notification has to arrive before the save call returns.
        QCOMPARE(announced, 2);
        const auto all = ECPathBrushPresets::allPresetBrushes();
        QCOMPARE(all.size(), builtIn + 2);
        // User presets come ahead of the built-in ones, so the first entry is one of the two saved
        // brushes.
        const auto saved = all.first();
        QVERIFY(saved->isUserPreset());
        QCOMPARE(saved->title(), QStringLiteral("Mine"));
        QCOMPARE(saved->brushPattern(), brush.brushPattern());

        QVERIFY(!ECPathBrushPresets::deleteBrushUserPreset(ECPathBrushPresets::builtInBrushes().first().get()));
        QVERIFY(!ECPathBrushPresets::deleteBrushUserPreset(&brush)); // never a preset
        QVERIFY(ECPathBrushPresets::deleteBrushUserPreset(saved.get()));
        // Two saves and one successful deletion make 3; the two refused deletions above announce
        // nothing.
        QCOMPARE(announced, 3);
        QCOMPARE(ECPathBrushPresets::userBrushes().size(), 1);
        QVERIFY(!ECPathBrushPresets::deleteBrushUserPreset(saved.get()));
        NotificationCenter::defaultCenter().removeObserver(token);
    }

    void brokenBrushFiles_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("garbage") << QByteArray("garbage");
        // This row and the next share format and version. Here the class is wrong; there the class
        // is right but the brush map is empty.
        QTest::newRow("wrong class") << QCborValue(
                                            QCborMap { { QStringLiteral("format"), QStringLiteral("EmblaraBrush") },
                                                       { QStringLiteral("version"), 1 },
                                                       { QStringLiteral("class"), QStringLiteral("Other") } })
                                            .toCbor();
        QTest::newRow("no segments")
            << QCborValue(QCborMap { { QStringLiteral("format"), QStringLiteral("EmblaraBrush") },
                                     { QStringLiteral("version"), 1 },
                                     { QStringLiteral("class"), QStringLiteral("ECPathStrokesBrush") },
                                     { QStringLiteral("brush"), QCborMap() } })
                   .toCbor();
    }
    void brokenBrushFiles()
    {
        QFETCH(QByteArray, data);
        QString reason;
        QVERIFY(!ECPathBrushPresets::brushFromFileData(data, &reason));
        QVERIFY(!reason.isEmpty());
        // In the folder it is skipped and kept.
        QVERIFY(QDir().mkpath(ECPathBrushPresets::userBrushPresetsDirectory()));
        QFile file(ECPathBrushPresets::userBrushPresetsDirectory() + QStringLiteral("/bad.emblaraBrush"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(data);
        file.close();
        QVERIFY(ECPathBrushPresets::userBrushes().isEmpty());
        QVERIFY(file.exists());
    }

    void brokenLibraryNamesTheBrush()
    {
        QString reason;
        // "ok" has two points and loads, while "bad" has one and is dropped. One faulty brush
        // therefore doesn't cost the rest of the library, and the reason names it by its id.
        const auto brushes = ECPathBrushPresets::brushesFromLibraryJson(
            "{\"brushes\":[{\"id\":\"ok\",\"segments\":[{\"points\":[[0,0],[1,0]]}]},{\"id\":\"bad\",\"segments\":[{"
            "\"points\":[[0,0]]}]}]}",
            &reason);
        QCOMPARE(brushes.size(), 1);
        QVERIFY2(reason.contains(QStringLiteral("\"bad\"")), qPrintable(reason));
    }
};

QTEST_MAIN(TestBrushesAndPatterns)
#include "tst_brushesandpatterns.moc"
