// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportScaleCommand.h"

#include "core/archive/ECArchiver.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECDocument.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <memory>
#include <random>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Measures how the SVG importer copes with a drawing of a chosen number of paths.
// runImportScaleCommand writes the drawing, lets rsvg-convert render it if available, imports and
// saves it in this process, then has a fresh process of the same program render the saved file.
// The order matters because peak memory is a high-water mark that never falls: the peer is
// measured before any other child has been waited for, and this process's peak is read before the
// import as well as after. Failures in the main steps go through fail, whose result is the exit
// code.
int fail(const QString& message)
{
    QTextStream(stderr) << "import-scale: " << message << "\n";
    return 1;
}

// Peak resident memory in MB, of this process or of the children it has waited for.
double peakMegabytes(int who)
{
    // Linux gives ru_maxrss in kilobytes, so 512000 is reported as 500 MB.
    rusage usage {};
    getrusage(who, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Written in pieces, so that a drawing of hundreds of megabytes never sits in memory whole.
bool writeDrawing(const QString& path, int count)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // One 2000 × 2000 drawing whatever the count: more paths crowd it as a detailed map is.
    const int side = 2000;
    // The fixed seed gives the same drawing for the same count on each run of one build, so
    // figures can be compared.
    std::mt19937 random(20261213);
    // Positions are drawn in tenths of a unit: 12345 is written as 1234.5 by the division and
    // remainder by 10 below.
    std::uniform_int_distribution<int> place(0, side * 10), step(-12, 12), shade(0, 255), opacity(40, 99);
    QByteArray chunk;
    chunk.reserve(1 << 20);
    chunk += "<?xml version='1.0' encoding='UTF-8'?>\n<svg xmlns='http://www.w3.org/2000/svg' width='"
        + QByteArray::number(side) + "' height='" + QByteArray::number(side) + "' viewBox='0 0 "
        + QByteArray::number(side) + ' ' + QByteArray::number(side) + "'>\n";
    // About 260 bytes a path, as in a map exported by a drawing program: a triangle, then a
    // polyline of 23 points in relative steps.
    char text[256];
    for (int i = 0; i < count; ++i) {
        const int x = place(random), y = place(random);
        int n = std::snprintf(text, sizeof text, "<path d='M%d.%d %d.%dl%d 10 8 %dz", x / 10, x % 10, y / 10, y % 10,
                              step(random), step(random));
        chunk.append(text, n);
        // The relative move sets the polyline's first point and the loop adds 22 more, which makes
        // the 23.
        n = std::snprintf(text, sizeof text, "m%d %d", step(random), step(random));
        chunk.append(text, n);
        for (int k = 1; k < 23; ++k) {
            n = std::snprintf(text, sizeof text, " %d %d", step(random), step(random));
            chunk.append(text, n);
        }
        // Halving the stroke's channels keeps them at 127 or below, and the opacity, 40 to 99, is
        // written as .40 to .99.
        n = std::snprintf(text, sizeof text,
                          "' fill='#%02x%02x%02x' stroke='#%02x%02x%02x' stroke-width='.8' opacity='.%02d'/>\n",
                          shade(random), shade(random), shade(random), shade(random) / 2, shade(random) / 2,
                          shade(random) / 2, opacity(random));
        chunk.append(text, n);
        // A path takes less than 300 bytes, so the 1024-byte margin keeps a chunk from growing
        // past 1 MiB before it is written.
        if (chunk.size() > (1 << 20) - 1024) {
            if (file.write(chunk) != chunk.size())
                return false;
            chunk.clear();
        }
    }
    chunk += "</svg>\n";
    // The flush brings out an error in Qt's own buffer now, before other readers open the file by
    // its path.
    return file.write(chunk) == chunk.size() && file.flush();
}

// Resident memory now in MB: what the imported document holds, apart from the import's peak.
double residentMegabytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The line reads like "VmRSS:   204800 kB". Dropping the six-character label and taking
        // the first word gives 204800, thus 200 MB. A result of -1 means that the figure could not
        // be read.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

} // namespace

bool isImportScaleCommand(const QStringList& arguments)
{
    return arguments.size() >= 2 && arguments.at(1) == QLatin1String("import-scale");
}

int runImportScaleCommand(const QStringList& arguments)
{
    bool ok = false;
    // value() gives an empty string when the argument is missing, which fails the conversion and
    // leads to the usage message.
    const int count = arguments.value(2).toInt(&ok);
    if (!ok || count < 1 || count > 10000000)
        return fail(
            QStringLiteral("usage: emblara-bench import-scale N [--keep PATH] [--no-peer] (N from 1 to 10000000)"));
    const qsizetype keepAt = arguments.indexOf(QStringLiteral("--keep"));
    if (keepAt >= 0 && keepAt + 1 >= arguments.size())
        return fail(QStringLiteral("--keep needs a path"));
    // Removed with its contents when the function returns, so a drawing to be kept is written
    // straight to the caller's path instead.
    QTemporaryDir dir;
    if (!dir.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString svg = keepAt >= 0 ? arguments.at(keepAt + 1) : dir.filePath(QStringLiteral("scale.svg"));
    if (!writeDrawing(svg, count))
        return fail(QStringLiteral("cannot write %1").arg(svg));
    std::printf("drawing: %d paths, %.1f MB\n", count, QFile(svg).size() / 1e6);
    std::fflush(stdout);

    // rsvg-convert first: the peak of waited-for children is then its own.
    double rsvgSeconds = -1, rsvgPeak = -1;
    // --no-peer skips rsvg-convert, which is slow on large drawings, for quick rounds.
    const QString rsvg = arguments.contains(QStringLiteral("--no-peer"))
        ? QString()
        : QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (!rsvg.isEmpty()) {
        QProcess process;
        QElapsedTimer timer;
        timer.start();
        process.start(rsvg, { QStringLiteral("-o"), dir.filePath(QStringLiteral("scale.png")), svg });
        // No time limit, as a large drawing may take long. The figures stay at -1 unless the peer
        // exits normally with code 0, and that later prints "not measured".
        if (process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0) {
            rsvgSeconds = timer.nsecsElapsed() / 1e9;
            rsvgPeak = peakMegabytes(RUSAGE_CHILDREN);
        } else {
            std::printf("rsvg-convert failed: %s\n", process.readAllStandardError().left(200).constData());
        }
    }

    // The peak already reached before the import, printed beside the later one to show how much of
    // it the import cannot be blamed for.
    const double before = peakMegabytes(RUSAGE_SELF);
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECSVGImporter importer(QUrl::fromLocalFile(svg), document->primaryObjectsContainer());
    const Error error = importer.import();
    // Done before the error is looked at, so that it happens on both outcomes.
    importer.teardown();
    if (error)
        return fail(error.localizedDescription());
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    const double importPeak = peakMegabytes(RUSAGE_SELF);
    const double imported = residentMegabytes();
    // Saved as the application saves: straight into a temporary file put in place at the end.
    QString reason;
    QSaveFile saved(dir.filePath(QStringLiteral("scale.emblara")));
    // The order counts: commit() is reached only after the archive is written whole, and a
    // QSaveFile left uncommitted puts nothing at the target path.
    if (!saved.open(QIODevice::WriteOnly) || !ECArchiver::archiveDocument(document.get(), &saved, &reason)
        || !saved.commit())
        return fail(
            QStringLiteral("the document could not be saved: %1").arg(reason.isEmpty() ? saved.errorString() : reason));
    // The timer was not restarted after the import, so this covers import and save together; 2 s
    // and then 1 s give 3 s.
    const double seconds = timer.nsecsElapsed() / 1e9;
    const double peak = peakMegabytes(RUSAGE_SELF);
    std::printf("import: %.2f s, peak memory %.0f MB, %.0f MB resident after it\nimport and save: %.2f s, peak memory "
                "%.0f MB (%.0f MB before the import), file %.1f MB\n",
                importSeconds, importPeak, imported, seconds, peak, before, QFile(saved.fileName()).size() / 1e6);
    // Opened again as a user would: a process of its own, so that its peak is its own.
    document.reset();
    const QString image = dir.filePath(QStringLiteral("reopened.png"));
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray savedPath = saved.fileName().toLocal8Bit();
    const QByteArray imagePath = image.toLocal8Bit();
    // The array points into the byte arrays above, which must stay alive and unchanged until the
    // spawn. The closing null ends the list.
    char* childArguments[] = { const_cast<char*>(program.constData()),
                               const_cast<char*>("render"),
                               const_cast<char*>(savedPath.constData()),
                               const_cast<char*>(imagePath.constData()),
                               const_cast<char*>("--size"),
                               const_cast<char*>("256"),
                               nullptr };
    // The child inherits stdout, so what is buffered here goes out first to keep the lines in
    // order.
    std::fflush(stdout);
    QElapsedTimer reopening;
    reopening.start();
    pid_t child = -1;
    if (posix_spawn(&child, program.constData(), nullptr, nullptr, childArguments, environ) == 0) {
        int status = 0;
        rusage usage {};
        // wait4 gives the usage of this one child. RUSAGE_CHILDREN would give the largest of those
        // waited for, so a 900 MB peer would hide a 300 MB render.
        if (wait4(child, &status, 0, &usage) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0)
            std::printf("open and render (256 px, own process): %.2f s, peak memory %.0f MB\n",
                        reopening.nsecsElapsed() / 1e9, usage.ru_maxrss / 1024.0);
        else
            std::printf("open and render: failed\n");
    }
    if (rsvgSeconds >= 0) {
        std::printf("rsvg-convert: %.2f s, peak %.0f MB\n", rsvgSeconds, rsvgPeak);
        // Sets import and save against the peer's whole rendering: 3 s against 1.5 s prints 2.00×.
        // The lower bound keeps the divisor above zero.
        std::printf("ratio to rsvg-convert: %.2f× time, %.2f× memory\n", seconds / std::max(rsvgSeconds, 1e-9),
                    peak / std::max(rsvgPeak, 1e-9));
    } else {
        std::printf("rsvg-convert: not measured\n");
    }
    return 0;
}
