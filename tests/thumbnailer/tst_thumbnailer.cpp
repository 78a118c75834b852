// SPDX-License-Identifier: GPL-3.0-or-later
#include "archive/HostileFixtures.h"
#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECArchiver.h"
#include "core/filters/ECFillWithPatternFilter.h"
#include "core/filters/ECPattern.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECPDFObject.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "thumbnailer/GenerateImage.h"

#include <QCborArray>
#include <QCborMap>
#include <QColorSpace>
#include <QPainter>
#include <QPdfWriter>
#include <QtConcurrent>
#include <QtEndian>
#include <QtTest>

#include <optional>

#include <sys/resource.h>

// The thumbnail program as a file manager runs it.
class TestThumbnailer : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_dir;

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/emblara-thumbnailer"); }
    // The sample logos the build generates next to the programs.
    static QStringList samples()
    {
        const QDir folder(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/emblara/SamplesEmblara"));
        QStringList paths;
        for (const QString& name : folder.entryList({ QStringLiteral("*.emblara") }, QDir::Files, QDir::Name))
            paths << folder.filePath(name);
        return paths;
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    static int run(const QStringList& arguments)
    {
        QProcess process;
        process.start(program(), arguments);
        if (!process.waitForFinished(60000))
            return -1;
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // 300.7 × 200.2 with one red rectangle in its left half; a second artboard is all green.
    static QByteArray fixture()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(300.7, 200.2));
        auto* rect = new ECRectObject(container);
        rect->setPosition(QPointF(75, 100));
        rect->setScale(QSizeF(100, 100));
        container->addObject(rect);
        ECObjectsContainer* other = document->addNewObjectsContainer();
        auto* big = new ECRectObject(other);
        big->setPosition(QPointF(other->width() / 2, other->height() / 2));
        big->setScale(other->size());
        other->addObject(big);
        const QByteArray bytes = ECDocument::archiveDocument(document.get());
        document->teardown();
        return bytes;
    }

    // A text and a square, written as before letters were stored (the family left to the
    // reader's default): the letters must be laid out with the system's fonts.
    QString olderTextDocument(double* scale) const
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        auto* text = new ECTextObject(container);
        text->setPosition(QPointF(container->width() / 2, container->height() / 2));
        container->addObject(text);
        auto* rect = new ECRectObject(container);
        rect->setPosition(QPointF(50, 50));
        rect->setScale(QSizeF(60, 60));
        container->addObject(rect);
        *scale = 128.0 / std::max(container->width(), container->height());
        QCborMap map = ECArchiver::encodeDocument(document.get());
        document->teardown();
        // As written before letters were stored, with the family left to the reader's default.
        QCborArray containers = map.value(QStringLiteral("containers")).toArray();
        QCborMap first = containers.at(0).toMap();
        QCborArray objects = first.value(QStringLiteral("objects")).toArray();
        QCborMap object = objects.at(0).toMap();
        QCborMap extra = object.value(QStringLiteral("extra")).toMap();
        extra.remove(QStringLiteral("textLayout"));
        QCborMap letters = extra.value(QStringLiteral("textContainer")).toMap();
        letters.insert(QStringLiteral("fontFamily"), QString());
        extra.insert(QStringLiteral("textContainer"), letters);
        object.insert(QStringLiteral("extra"), extra);
        objects[0] = object;
        first.insert(QStringLiteral("objects"), objects);
        containers[0] = first;
        map.insert(QStringLiteral("containers"), containers);
        const QString input = path(QStringLiteral("older-text.emblara"));
        write(input, ECArchiveFormat::wrap(QCborValue(map).toCbor(), quint32(ECDocument::currentDocumentVersion())));
        return input;
    }

    // The library search folders a program names (DT_RUNPATH and DT_RPATH of a 64-bit
    // little-endian ELF file); nullopt when the file is not one.
    static std::optional<QStringList> runPaths(const QString& file)
    {
        QFile program(file);
        if (!program.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QByteArray bytes = program.readAll();
        const auto at = [&bytes](qint64 offset, int size) -> std::optional<quint64> {
            if (offset < 0 || offset + size > bytes.size())
                return std::nullopt;
            quint64 value = 0;
            for (int i = size - 1; i >= 0; --i)
                value = (value << 8) | quint8(bytes.at(offset + i));
            return value;
        };
        if (!bytes.startsWith("\x7f"
                              "ELF")
            || bytes.size() < 64 || bytes.at(4) != 2 || bytes.at(5) != 1)
            return std::nullopt;
        const quint64 headers = at(32, 8).value_or(0);
        const quint64 headerSize = at(54, 2).value_or(0);
        const quint64 headerCount = at(56, 2).value_or(0);
        // File offset of a virtual address, through the loaded segments.
        const auto fileOffset = [&](quint64 address) -> std::optional<quint64> {
            for (quint64 i = 0; i < headerCount; ++i) {
                const qint64 h = qint64(headers + i * headerSize);
                if (at(h, 4) != 1) // PT_LOAD
                    continue;
                const quint64 offset = at(h + 8, 8).value_or(0), vaddr = at(h + 16, 8).value_or(0),
                              size = at(h + 32, 8).value_or(0);
                if (address >= vaddr && address < vaddr + size)
                    return address - vaddr + offset;
            }
            return std::nullopt;
        };
        QList<quint64> pathOffsets;
        std::optional<quint64> strings;
        for (quint64 i = 0; i < headerCount; ++i) {
            const qint64 h = qint64(headers + i * headerSize);
            if (at(h, 4) != 2) // PT_DYNAMIC
                continue;
            const quint64 offset = at(h + 8, 8).value_or(0), size = at(h + 32, 8).value_or(0);
            for (quint64 entry = offset; entry + 16 <= offset + size; entry += 16) {
                const quint64 tag = at(qint64(entry), 8).value_or(0), value = at(qint64(entry) + 8, 8).value_or(0);
                if (tag == 0)
                    break;
                if (tag == 5) // DT_STRTAB
                    strings = fileOffset(value);
                else if (tag == 15 || tag == 29) // DT_RPATH, DT_RUNPATH
                    pathOffsets << value;
            }
        }
        QStringList paths;
        for (const quint64 offset : pathOffsets) {
            if (!strings || qint64(*strings + offset) >= bytes.size())
                return std::nullopt;
            const QByteArray text(bytes.constData() + *strings + offset);
            paths << QString::fromLocal8Bit(text).split(QLatin1Char(':'));
        }
        return paths;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(QFileInfo::exists(program()));
        write(path(QStringLiteral("fixture.emblara")), fixture());
    }

    void rendersThePrimaryArtboardFitted_data()
    {
        QTest::addColumn<int>("size");
        QTest::newRow("128") << 128;
        QTest::newRow("256") << 256;
        QTest::newRow("512") << 512;
    }
    void rendersThePrimaryArtboardFitted()
    {
        QFETCH(int, size);
        const QString out = path(QStringLiteral("out%1.png").arg(size));
        QCOMPARE(run({ QStringLiteral("-s"), QString::number(size), path(QStringLiteral("fixture.emblara")), out }), 0);
        const QImage image(out);
        QVERIFY(!image.isNull());
        // 300 × 200 fitted into size: the width fills it.
        QCOMPARE(image.width(), size);
        QCOMPARE(image.height(), int(std::lround(200.0 * size / 300.0)));
        QVERIFY(image.hasAlphaChannel());
        // Transparent where nothing is drawn, painted over the rectangle.
        QCOMPARE(qAlpha(image.pixel(image.width() - 2, 2)), 0);
        QCOMPARE(qAlpha(image.pixel(int(75.0 * size / 300), int(100.0 * size / 300))), 255);
        // The second artboard fills its whole area; were it drawn, the right half would be too.
        QCOMPARE(qAlpha(image.pixel(int(250.0 * size / 300), int(100.0 * size / 300))), 0);
    }

    // The program does not link the PDF reader; a PDF object loads it when met and draws.
    void drawsPdfObjects()
    {
        QByteArray pdf;
        {
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
            writer.setPageMargins(QMarginsF());
            writer.setResolution(72);
            QPainter painter(&writer);
            painter.fillRect(QRectF(0, 0, 50, 100), QColor(220, 0, 0));
            // Text too, whose glyphs the PDF reader draws through the system's font machinery.
            QFont font;
            font.setPixelSize(12);
            painter.setFont(font);
            painter.drawText(QPointF(55, 95), QStringLiteral("Ab"));
        }
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(200, 200));
        auto* object = new ECPDFObject(container);
        object->setPdfData(pdf);
        QVERIFY2(object->isValid(), qPrintable(object->loadFailureReason()));
        object->setPosition(QPointF(100, 100));
        object->setScale(QSizeF(200, 200));
        container->addObject(object);
        write(path(QStringLiteral("pdf.emblara")), ECDocument::archiveDocument(document.get()));
        document->teardown();

        const QString out = path(QStringLiteral("pdf.png"));
        QCOMPARE(run({ QStringLiteral("-s"), QStringLiteral("100"), path(QStringLiteral("pdf.emblara")), out }), 0);
        const QImage image(out);
        QCOMPARE(image.size(), QSize(100, 100));
        // Red on the page's left half, nothing painted on its right.
        const QColor left = image.pixelColor(20, 50);
        QVERIFY2(left.alpha() == 255 && left.red() > 200 && left.green() < 30, qPrintable(left.name(QColor::HexArgb)));
        QVERIFY(image.pixelColor(80, 50).red() > 240 || image.pixelColor(80, 50).alpha() == 0);
        QVERIFY(image.pixelColor(80, 50).green() > 200 || image.pixelColor(80, 50).alpha() == 0);
        // The letters come out as the application draws them.
        QImage pixels = image.convertToFormat(QImage::Format_ARGB32);
        pixels.setColorSpace(QColorSpace());
        QVERIFY(pixels == GenerateImage::renderDocumentAtPath(path(QStringLiteral("pdf.emblara")), 100));
    }

    // Pattern tiles drawn from the bundled SVG files come from a module the program loads
    // when it meets a pattern: they look as the application draws them.
    void drawsSvgPatternTiles()
    {
        std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
        ECObjectsContainer* container = document->primaryObjectsContainer();
        container->setSize(QSizeF(200, 200));
        auto* rect = new ECRectObject(container);
        rect->setPosition(QPointF(100, 100));
        rect->setScale(QSizeF(160, 160));
        container->addObject(rect);
        const auto pattern = ECPattern::presetWithIdentifier(QStringLiteral("hexagons"));
        QVERIFY(pattern);
        auto* fill = new ECFillWithPatternFilter();
        fill->setCurrentPattern(pattern);
        rect->addFilter(fill);
        const QString input = path(QStringLiteral("pattern.emblara"));
        write(input, ECDocument::archiveDocument(document.get()));
        document->teardown();

        const QString out = path(QStringLiteral("pattern.png"));
        QCOMPARE(run({ QStringLiteral("-s"), QStringLiteral("100"), input, out }), 0);
        QImage image = QImage(out).convertToFormat(QImage::Format_ARGB32);
        image.setColorSpace(QColorSpace());
        QVERIFY(image == GenerateImage::renderDocumentAtPath(input, 100));
        // The tile's own colours, more than a flat fill has.
        QSet<QRgb> colours;
        for (int y = 20; y < 80; ++y)
            for (int x = 20; x < 80; ++x)
                colours.insert(image.pixel(x, y));
        QVERIFY2(colours.size() > 4, qPrintable(QString::number(colours.size())));
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = fixture();
        QByteArray newer = good;
        qToBigEndian(quint32(ECDocument::currentDocumentVersion() + 1), newer.data() + 12);
        QTest::newRow("garbage") << QByteArray("garbage.bin: not a document at all");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("newer") << newer;
        QTest::newRow("empty") << QByteArray();
        const QStringList shipped = samples();
        if (!shipped.isEmpty()) {
            QFile sample(shipped.first());
            QVERIFY(sample.open(QIODevice::ReadOnly));
            const QByteArray bytes = sample.readAll();
            QTest::newRow("truncated sample") << bytes.left(bytes.size() * 2 / 3);
            QTest::newRow("sample cut after the header") << bytes.left(32);
        }
    }
    void failuresWriteNothing()
    {
        QFETCH(QByteArray, bytes);
        const QString input = path(QStringLiteral("bad.bin"));
        const QString out = path(QStringLiteral("bad.png"));
        write(input, bytes);
        QFile::remove(out);
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("256"), input, out }) != 0);
        QVERIFY(!QFileInfo::exists(out));
    }

    // Past its processor-time or memory budget the program stops, writes nothing and says why.
    // The budget in force is whatever is lower, its own or the one it was started with: here a
    // small one. Each input can only exhaust the budget its row is about, however fast or busy
    // the machine: a chain of 200,000 instances needs seconds of processor time in a few
    // hundred MB (far inside the memory budget of 2 GB), and a 600 MB file is read into memory
    // in one piece, with no processor time to speak of, as its first step.
    void budgetStopsTheWork_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("resource");
        QTest::addColumn<qint64>("soft");
        QTest::addColumn<qint64>("hard");
        QTest::addColumn<QByteArray>("said");
        QTest::newRow("processor time")
            << QStringLiteral("long-chain.emblara") << int(RLIMIT_CPU) << qint64(1) << qint64(3)
            << QByteArray("stopped: the thumbnail needs more than its budget of 1 s of processor time");
        QTest::newRow("processor time, hard limit equal")
            << QStringLiteral("long-chain.emblara") << int(RLIMIT_CPU) << qint64(2) << qint64(2)
            << QByteArray("stopped: the thumbnail needs more than its budget of 1 s of processor time");
        QTest::newRow("memory") << QStringLiteral("large-file.emblara") << int(RLIMIT_AS) << (qint64(400) << 20)
                                << (qint64(400) << 20)
                                << QByteArray("stopped: the thumbnail needs more than its budget of 400 MB of memory");
    }
    void budgetStopsTheWork()
    {
        QFETCH(QString, input);
        QFETCH(int, resource);
        QFETCH(qint64, soft);
        QFETCH(qint64, hard);
        QFETCH(QByteArray, said);
        input = path(input);
        if (!QFileInfo::exists(input)) {
            if (input.endsWith(QLatin1String("long-chain.emblara"))) {
                write(input, HostileFixtures::instanceChain(200000));
            } else {
                // A document followed by 600 MB of nothing, left as a hole in the file: it
                // takes no room on disk, and is refused as damaged once read.
                write(input, fixture());
                QFile file(input);
                QVERIFY(file.resize(qint64(600) << 20));
            }
        }
        const QString out = path(QStringLiteral("budget.png"));
        QFile::remove(out);
        QProcess process;
        if (resource == RLIMIT_AS) {
            QCOMPARE(soft, hard);
            HostileFixtures::capMemory(process, soft);
        } else {
            process.setChildProcessModifier([resource, soft, hard] {
                const rlimit limit { rlim_t(soft), rlim_t(hard) };
                ::setrlimit(resource, &limit);
            });
        }
        process.start(program(), { QStringLiteral("-s"), QStringLiteral("256"), input, out });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        const QByteArray errors = process.readAllStandardError();
        QVERIFY2(errors.contains(said), errors.constData());
        QVERIFY(!QFileInfo::exists(out));
    }

    void everySampleRenders_data()
    {
        QTest::addColumn<QString>("sample");
        QTest::addColumn<int>("size");
        const QStringList shipped = samples();
        QVERIFY2(shipped.size() >= 8, "the build must generate the sample documents");
        for (const QString& sample : shipped)
            for (int size : { 128, 256, 512 })
                QTest::addRow("%s @%d", qPrintable(QFileInfo(sample).baseName()), size) << sample << size;
    }
    void everySampleRenders()
    {
        QFETCH(QString, sample);
        QFETCH(int, size);
        const QString out = path(QStringLiteral("sample.png"));
        QFile::remove(out);
        QCOMPARE(run({ QStringLiteral("-s"), QString::number(size), sample, out }), 0);
        const QImage image = QImage(out).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!image.isNull());
        QCOMPARE(std::max(image.width(), image.height()), size);
        // A logo: shapes and text on transparency, drawn with gradients (many colours).
        int painted = 0;
        QSet<QRgb> colours;
        for (int y = 0; y < image.height(); ++y) {
            const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                painted += qAlpha(line[x]) > 0;
                colours.insert(line[x]);
            }
        }
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QVERIFY2(painted > image.width() * image.height() / 20, qPrintable(QString::number(painted)));
        QVERIFY2(colours.size() > 200, qPrintable(QString::number(colours.size())));
        // The file holds exactly the picture the renderer made (tagged as sRGB).
        QImage pixels = image;
        pixels.setColorSpace(QColorSpace());
        QVERIFY(pixels == GenerateImage::renderDocumentAtPath(sample, size));
    }

    // The samples keep their letters as laid out: the program draws them the same where no
    // font can be found at all (it does not read the font list).
    void drawsTextWithoutFonts()
    {
        const QString config = path(QStringLiteral("no-fonts.conf"));
        write(config, QByteArray("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n"));
        for (const QString& sample : samples()) {
            const QString out = path(QStringLiteral("nofonts.png"));
            QFile::remove(out);
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
            process.setProcessEnvironment(environment);
            process.start(program(), { QStringLiteral("-s"), QStringLiteral("256"), sample, out });
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            QImage image = QImage(out).convertToFormat(QImage::Format_ARGB32);
            image.setColorSpace(QColorSpace());
            QVERIFY2(image == GenerateImage::renderDocumentAtPath(sample, 256),
                     qPrintable(QFileInfo(sample).baseName()));
        }
    }

    // An older document (letters not stored) on a system without any font: the letters have
    // nothing to be drawn with, but the program must not crash.
    void olderTextWithoutFontsDoesNotCrash()
    {
        double scale = 0;
        const QString input = olderTextDocument(&scale);

        const QString config = path(QStringLiteral("no-fonts.conf"));
        write(config, QByteArray("<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n"));
        const QString out = path(QStringLiteral("older-text.png"));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("FONTCONFIG_FILE"), config);
        process.setProcessEnvironment(environment);
        process.start(program(), { QStringLiteral("-s"), QStringLiteral("128"), input, out });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        const QImage image(out);
        QVERIFY(!image.isNull());
        // The rectangle is drawn.
        QCOMPARE(qAlpha(image.pixel(int(50 * scale), int(50 * scale))), 255);
    }

    // The program starts without the font set-up and makes it when a text must be laid out:
    // the letters come out as the application draws them.
    void olderTextIsLaidOutWithTheSystemFonts()
    {
        double scale = 0;
        const QString input = olderTextDocument(&scale);
        const QString out = path(QStringLiteral("older-text-fonts.png"));
        QCOMPARE(run({ QStringLiteral("-s"), QStringLiteral("128"), input, out }), 0);
        QImage image = QImage(out).convertToFormat(QImage::Format_ARGB32);
        image.setColorSpace(QColorSpace());
        const QImage expected = GenerateImage::renderDocumentAtPath(input, 128);
        QVERIFY(image == expected);
        // Letters were drawn: painted pixels around the middle, where the text sits.
        int painted = 0;
        for (int y = image.height() / 3; y < image.height() * 2 / 3; ++y)
            for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x)
                painted += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY2(painted > 20, qPrintable(QString::number(painted)));
    }

    // Thumbnails are made on worker threads: the same file gives the same picture on each.
    void concurrentRendersAreIdentical()
    {
        const QStringList shipped = samples();
        QVERIFY(!shipped.isEmpty());
        for (const QString& sample : shipped) {
            const QImage expected = GenerateImage::renderDocumentAtPath(sample, 256);
            QVERIFY(!expected.isNull());
            const QList<QImage> images = QtConcurrent::blockingMapped(
                QList<int>(8, 256), [&sample](int size) { return GenerateImage::renderDocumentAtPath(sample, size); });
            for (const QImage& image : images)
                QVERIFY2(image == expected, qPrintable(QFileInfo(sample).baseName()));
        }
    }

    // Nothing is made in the temporary folder: a file manager runs the program for every file
    // it shows, and leftovers would pile up there.
    void leavesNothingInTheTemporaryFolder_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("status");
        QTest::newRow("drawn") << QStringLiteral("fixture.emblara") << 0;
        QTest::newRow("unreadable") << QStringLiteral("garbage.emblara") << 1;
    }
    void leavesNothingInTheTemporaryFolder()
    {
        QFETCH(QString, input);
        QFETCH(int, status);
        write(path(QStringLiteral("garbage.emblara")), QByteArray("not a document"));
        const QString temporary = path(QStringLiteral("tmp-%1").arg(QString::fromLatin1(QTest::currentDataTag())));
        QVERIFY(QDir().mkpath(temporary));
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TMPDIR"), temporary);
        process.setProcessEnvironment(environment);
        process.start(program(),
                      { QStringLiteral("-s"), QStringLiteral("64"), path(input), path(QStringLiteral("tmp-out.png")) });
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), status);
        QCOMPARE(QDir(temporary).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }

    // The programs look for their libraries in named folders only: an empty or relative
    // entry makes the loader search the current folder (a library planted there is loaded).
    void programsSearchNoRelativeLibraryFolders_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("thumbnailer") << QStringLiteral("emblara-thumbnailer");
        QTest::newRow("application") << QStringLiteral("emblara");
    }
    void programsSearchNoRelativeLibraryFolders()
    {
        QFETCH(QString, name);
        const std::optional<QStringList> paths
            = runPaths(QCoreApplication::applicationDirPath() + QLatin1Char('/') + name);
        QVERIFY2(paths, "not a 64-bit ELF program");
        for (const QString& folder : *paths)
            QVERIFY2(folder.startsWith(QLatin1Char('/')) || folder.startsWith(QLatin1String("$ORIGIN")),
                     qPrintable(paths->join(QLatin1Char(':'))));
    }

    void badArgumentsFail()
    {
        QVERIFY(run({}) != 0);
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("zero"), path(QStringLiteral("fixture.emblara")),
                      path(QStringLiteral("x.png")) })
                != 0);
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("64"), path(QStringLiteral("missing.emblara")),
                      path(QStringLiteral("x.png")) })
                != 0);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("x.png"))));
        // An output that cannot be written fails and leaves nothing behind.
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("64"), path(QStringLiteral("fixture.emblara")),
                      path(QStringLiteral("missing/x.png")) })
                != 0);
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("missing"))));
    }
};

QTEST_MAIN(TestThumbnailer)
#include "tst_thumbnailer.moc"
