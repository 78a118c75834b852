// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds mutated drawings to the SVG importer. Under clang it is a libFuzzer target; under
// GCC a driver replays the seeds, then a fixed number of fixed-seed mutations, so that every
// machine runs the same inputs.
//   fuzz_svg [--iterations N] [--seed N] [--keep-slowest FOLDER] [seed files or folders…]
// The slowest inputs are printed (and written to FOLDER for the corpus); one over a second
// fails the run.
#include "core/import/ECSVGImporter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <cstdio>
#include <memory>

namespace {

void initialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Refused inputs log their reasons; the run only cares about crashes and hangs.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false\n*.info=false"));
    // Never destroyed: taking Qt down from the exit handlers, after its thread data, crashes
    // once a library has made a graphics context current.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
}

void importOne(const QByteArray& data)
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECSVGImporter importer(data, document->primaryObjectsContainer());
    importer.import();
    importer.teardown();
}

} // namespace

#ifdef EMBLARA_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    initialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    importOne(QByteArray(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    return 0;
}
#else
#include "fuzz_slowest.h"

namespace {

// Pieces that reach the importer's less common paths when spliced into a drawing.
const char* const tokens[] = {
    "<g>",
    "</g>",
    "<svg>",
    "</svg>",
    "<use href=\"#a\"/>",
    "<defs>",
    "</defs>",
    "id=\"a\"",
    "transform=\"scale(1e300)\"",
    "transform=\"rotate(45 1e9 1e9)\"",
    "viewBox=\"0 0 0 0\"",
    "d=\"M0 0 A1e9 1e9 0 1 1 5 5 Z\"",
    "width=\"-1\"",
    "style=\"fill:url(#a)\"",
    "clip-path=\"url(#a)\"",
    "mask=\"url(#a)\"",
    "<!ENTITY e \"&e;&e;\">",
    "&e;",
    "&#x0;",
    "<text>",
    "</text>",
    "<tspan>",
    "xlink:href=\"data:image/png;base64,AAAA\"",
    "<linearGradient id=\"a\" href=\"#a\">",
    "<stop offset=\"2\"/>",
    "<style>*{fill:red}</style>",
    "stroke-dasharray=\"0 0\"",
    "points=\"1,2,3\"",
    "rx=\"1e308\"",
};

QList<QByteArray> readSeeds(const QStringList& paths, QStringList* names)
{
    QList<QByteArray> seeds;
    for (const QString& path : paths) {
        QDirIterator it(path, { QStringLiteral("*.svg") }, QDir::Files, QDirIterator::Subdirectories);
        QStringList files;
        if (QFileInfo(path).isFile())
            files.append(path);
        while (it.hasNext())
            files.append(it.next());
        for (const QString& name : files) {
            QFile file(name);
            if (file.size() <= 256 * 1024 && file.open(QIODevice::ReadOnly)) {
                seeds.append(file.readAll());
                names->append(QFileInfo(name).fileName());
            }
        }
    }
    names->append(QStringLiteral("a small drawing"));
    seeds.append(QByteArrayLiteral(
        "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\"><rect width=\"5\" height=\"5\"/></svg>"));
    return seeds;
}

QByteArray mutate(QByteArray data, QRandomGenerator& random)
{
    const int rounds = 1 + int(random.bounded(4));
    for (int round = 0; round < rounds; ++round) {
        const qsizetype at = data.isEmpty() ? 0 : qsizetype(random.bounded(quint32(data.size())));
        switch (random.bounded(5)) {
        case 0: // flip a byte
            if (!data.isEmpty())
                data[at] = char(random.bounded(256));
            break;
        case 1: // cut
            data.truncate(at);
            break;
        case 2: // splice a token
            data.insert(at, tokens[random.bounded(quint32(std::size(tokens)))]);
            break;
        case 3: { // repeat a stretch
            const qsizetype length = qMin<qsizetype>(data.size() - at, 1 + random.bounded(200));
            data.insert(at, data.mid(at, length));
            break;
        }
        default: // drop a stretch
            data.remove(at, qsizetype(random.bounded(64)));
            break;
        }
    }
    return data;
}

} // namespace

int main(int argc, char** argv)
{
    initialize(&argc, &argv);
    qlonglong iterations = 2000;
    quint32 seed = 1;
    QString keepSlowest;
    QStringList paths;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const bool hasValue = i + 1 < arguments.size();
        if (arguments[i] == QLatin1String("--iterations") && hasValue)
            iterations = arguments[++i].toLongLong();
        else if (arguments[i] == QLatin1String("--seed") && hasValue)
            seed = arguments[++i].toUInt();
        else if (arguments[i] == QLatin1String("--keep-slowest") && hasValue)
            keepSlowest = arguments[++i];
        else if (arguments[i].startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "fuzz_svg: unknown option %s\n", qPrintable(arguments[i]));
            return 2;
        } else
            paths.append(arguments[i]);
    }
    QStringList names;
    const QList<QByteArray> seeds = readSeeds(paths, &names);
    FuzzSlowestInputs slowest("fuzz_svg");
    for (qsizetype i = 0; i < seeds.size(); ++i)
        slowest.measure(seeds.at(i), names.at(i), importOne);
    QRandomGenerator random(seed);
    QElapsedTimer timer;
    timer.start();
    qlonglong done = 0;
    for (; done < iterations; ++done)
        slowest.measure(mutate(seeds.at(done % seeds.size()), random), QStringLiteral("mutation %1").arg(done),
                        importOne);
    std::printf("fuzz_svg: %lld seeds, %lld mutations in %lld ms\n", qlonglong(seeds.size()), done,
                qlonglong(timer.elapsed()));
    slowest.report(keepSlowest, QStringLiteral(".svg"));
    std::printf("fuzz_svg: no failure\n");
    return 0;
}
#endif
