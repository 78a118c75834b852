// SPDX-License-Identifier: GPL-3.0-or-later
#include "ECBenchCommands.h"

#include "BenchOptions.h"

#include "core/archive/ECArchiveFormat.h"
#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECFillWithGradientFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECLineDashDescriptor.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECExportControllerJobContainer.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECInstanceObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/render/ECCompositor.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using BenchOptions::DocumentPtr;
using BenchOptions::option;

// Runs three commands over documents: one times archiving, reading back and rendering generated
// drawings, one times exporting a file through the export controller, and one writes a file with a
// long chain of instances. The generator of styled objects starts from a constant seed, so equal
// arguments give equal drawings and figures can be compared between runs; the drag command builds
// its document here too. Options are checked before any document is opened or built, and a failure
// prints one message and gives exit code 1. Documents are held by DocumentPtr, which tears them
// down before deleting them.
int fail(const QString& message)
{
    std::fprintf(stderr, "emblara-bench: %s\n", qPrintable(message));
    return 1;
}

void printFigure(const char* name, double milliseconds) { std::printf("%s: %.2f ms\n", name, milliseconds); }

// The order matters, because the object's index picks the kind as well as its style. With six
// kinds, the gradient on each third index falls on the rectangles and triangles, and the stroke on
// even indices on the rectangles, stars and cogwheels. Adding or moving an entry changes the
// drawing and so the figures.
const char* const kKinds[]
    = { "ECRectObject", "ECEllipseObject", "ECStarObject", "ECTriangleObject", "ECCogwheelObject", "ECCloudObject" };

// Builds one object whose kind, fill and stroke follow from the index, while size, place, rotation
// and colours come from the shared random sequence. The object is not added to the container; the
// caller does that, or puts it in a group. Each draw moves the sequence on, so a draw added here
// changes the objects that follow. Gives null when the kind cannot be created.
ECBaseObject* makeStyledObject(QRandomGenerator& random, ECObjectsContainer* container, int index)
{
    const char* kind = kKinds[index % int(std::size(kKinds))];
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind), container);
    if (!object)
        return nullptr;
    const double size = 20 + random.bounded(60);
    // Size is a whole number from 20 to 79, and the height is 0.6 to just under 1.4 times the
    // width: a width of 50 gives a height from 30 to below 70.
    object->setScale(QSizeF(size, size * (0.6 + random.bounded(0.8))));
    object->setPosition(QPointF(random.bounded(container->size().width()), random.bounded(container->size().height())));
    // About one object in four is rotated; the others stay upright and use up no second random
    // number.
    object->setRotation(random.bounded(4) == 0 ? random.bounded(360.0) : 0.0);
    const QColor a = QColor::fromHsvF(float(random.bounded(1.0)), 0.7f, 0.9f);
    const QColor b = QColor::fromHsvF(float(random.bounded(1.0)), 0.8f, 0.6f);
    if (index % 3 == 0) {
        auto* fill = new ECFillWithGradientFilter();
        // Cleared first, so the gradient holds exactly the two steps added below, whatever a new
        // one starts with.
        fill->gradient()->removeAllGradientSteps();
        fill->gradient()->addGradientStep(0.0, a);
        fill->gradient()->addGradientStep(1.0, b);
        fill->gradient()->setGradientType(index % 2);
        object->addFilter(fill);
    } else {
        auto* fill = new ECFillWithColorFilter();
        fill->setColor(a);
        object->addFilter(fill);
    }
    if (index % 2 == 0) {
        auto* stroke = new ECStrokeFilter();
        stroke->setColor(b.darker(150));
        // Only even indices get here, and their widths still run through 1 to 5: indices 0, 2, 4,
        // 6 and 8 give 1, 3, 5, 2 and 4. Half of these strokes, at multiples of four, are dashed
        // as well.
        stroke->setWidth(1 + index % 5);
        if (index % 4 == 0) {
            ECLineDashDescriptor dash;
            dash.setDashLengths({ 6, 3 });
            stroke->setLineDashDescriptor(dash);
        }
        object->addFilter(stroke);
    }
    return object;
}

} // namespace

bool ECBenchCommands::handles(const QStringList& arguments)
{
    // The size is tested first because at(1) needs a second argument. A false answer sends the
    // caller on to the registered benchmarks.
    return arguments.size() >= 2
        && (arguments.at(1) == QLatin1String("stress") || arguments.at(1) == QLatin1String("export")
            || arguments.at(1) == QLatin1String("chain"));
}

int ECBenchCommands::run(const QStringList& arguments)
{
    if (arguments.value(1) == QLatin1String("export"))
        return exportDocument(arguments);
    if (arguments.value(1) == QLatin1String("chain"))
        return chain(arguments);
    // Reached by any other word as well, so handles() has to be asked before run().
    return stress(arguments);
}

// Answers a new document that the caller owns. The count is of single objects, with group members
// included but not the groups: a count of 12 gives nine loose objects and one group of three, so
// ten entries in the container. For 1000 there are 99 groups and 802 entries.
ECDocument* ECBenchCommands::makeStressDocument(int objectCount, const QSizeF& artboardSize)
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    container->setSize(artboardSize);
    QRandomGenerator random(20261212);
    int made = 0;
    while (made < objectCount) {
        // Every tenth step makes a group of three, one of which combines by its mode.
        if (made % 10 == 9 && objectCount - made >= 3) {
            // Groups start at 9, 19, 29 and so on. With fewer than three objects left the step
            // makes a single one, so the count is never exceeded.
            auto* group = new ECGroupObject(container);
            QList<ECBaseObject*> members;
            for (int i = 0; i < 3; ++i) {
                if (ECBaseObject* member = makeStyledObject(random, container, made + i))
                    members.append(member);
            }
            const QPointF anchor = members.isEmpty() ? QPointF() : members.first()->position();
            for (int i = 0; i < members.size(); ++i) {
                // The members were scattered at random; they are gathered at the first one's
                // place, each shifted by (15, 10) from the one before, so that they lie close
                // enough to combine.
                members.at(i)->setPosition(anchor + QPointF(15.0 * i, 10.0 * i));
                group->addSubObject(members.at(i));
                // Only the second member gets a mode, and successive groups take 1, 2 and 3 in
                // turn: starts at 9, 19 and 29 leave 0, 1 and 2 when divided by 3.
                if (i == 1)
                    members.at(i)->setEnclosingGroupObjectCombineMode(1 + made % 3);
            }
            // Has to follow the loop, as the frame is worked out from the members' final
            // positions.
            group->updateFrameFromSubObjects();
            container->addObject(group);
            // Counts three even if a member could not be made, as the single step below does too,
            // so the loop ends whatever the factory answers.
            made += 3;
            continue;
        }
        if (ECBaseObject* object = makeStyledObject(random, container, made))
            container->addObject(object);
        ++made;
    }
    return document;
}

namespace {

// The medians for one object count, in milliseconds.
struct StressFigures {
    double archive = 0, unarchive = 0, firstRender = 0, reRender = 0;
};

double median(QList<double> values)
{
    if (values.isEmpty())
        return 0;
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // With an even number of values the two middle ones are averaged: 4, 6, 8 and 10 give 7.
    return n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2;
}

} // namespace

int ECBenchCommands::stress(const QStringList& arguments)
{
    const QString usage
        = QStringLiteral("usage: emblara-bench stress [--objects N[,N...]] [--runs R] [--out FILE] [--square]");
    bool present = false, missing = false;
    const QString countText = option(arguments, QStringLiteral("--objects"), &present, &missing);
    if (missing)
        return fail(usage);
    // Without a count: the sizes whose unarchive times show whether reading stays linear.
    QList<int> counts;
    // Spaces around a number are allowed, but an empty part, as in "1000,,5", is not a number and
    // stops the command before anything is measured.
    for (const QString& part : (present ? countText : QStringLiteral("1000,10000,20000")).split(QLatin1Char(','))) {
        bool ok = false;
        const int count = part.trimmed().toInt(&ok);
        if (!ok || count < 1 || count > 1000000)
            return fail(QStringLiteral("--objects must be whole numbers from 1 to 1000000"));
        counts.append(count);
    }
    const QString runsText = option(arguments, QStringLiteral("--runs"), &present, &missing);
    if (missing)
        return fail(QStringLiteral("--runs needs a count"));
    bool ok = true;
    const int runs = present ? runsText.toInt(&ok) : 1;
    if (!ok || runs < 1 || runs > 100)
        return fail(QStringLiteral("--runs must be a whole number from 1 to 100"));
    const QString out = option(arguments, QStringLiteral("--out"), &present, &missing);
    if (missing)
        return fail(QStringLiteral("--out needs a file name"));
    if (present && counts.size() != 1)
        return fail(QStringLiteral("--out writes one document: give one count"));
    // The flag is shared by the option lookups, so it is copied while it still speaks of --out.
    const bool writeOut = present;

    // A square artboard (1920 × 1920) for exports of square pixel sizes.
    const bool square = arguments.contains(QStringLiteral("--square"));
    QHash<int, StressFigures> figures;
    for (const int count : std::as_const(counts)) {
        QList<double> archive, unarchive, firstRender, reRender;
        for (int run = 0; run < runs; ++run) {
            // Built anew for each run and before the clock starts. The constant seed makes the
            // same drawing again, without the move that the previous run made.
            DocumentPtr document(makeStressDocument(count, square ? QSizeF(1920, 1920) : QSizeF(1920, 1080)));
            QElapsedTimer timer;
            timer.start();
            const QByteArray data = ECDocument::archiveDocument(document.get());
            archive.append(timer.nsecsElapsed() / 1e6);
            if (data.isEmpty())
                return fail(QStringLiteral("archiving failed"));
            if (writeOut && run == 0) {
                // Written whole or not at all: a full disk leaves the old file as it was.
                QSaveFile file(out);
                if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush()
                    || !file.commit())
                    return fail(
                        QStringLiteral("cannot write %1: %2")
                            .arg(out, ECArchiveFormat::describeWriteFailure(out, data.size(), file.errorString())));
            }
            // Restarted here so that writing the file, done in the first run only, counts in
            // neither figure.
            timer.restart();
            DocumentPtr loaded(ECDocument::unarchiveDocumentWithData(data));
            unarchive.append(timer.nsecsElapsed() / 1e6);
            if (!loaded)
                return fail(QStringLiteral("the archived document could not be read back"));

            // The original document is rendered, not the one read back, which only has to load.
            ECObjectsContainer* container = document->primaryObjectsContainer();
            ECCompositor compositor(container);
            // Both artboards are 1920 wide, so the scale is 1; another width would still give a
            // picture 1920 pixels across.
            const double scale = 1920.0 / container->size().width();
            timer.restart();
            ECCompositorImage first = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                {}, QRectF(), true, Qt::white, scale);
            firstRender.append(timer.nsecsElapsed() / 1e6);
            if (first.isNull())
                return fail(QStringLiteral("the first render failed"));
            ECBaseObject* moved = container->objects().value(container->objects().size() / 2);
            if (!moved)
                return fail(QStringLiteral("the document has no objects"));
            // One object from the middle of the list is moved, and the same compositor draws
            // again. The second figure is therefore the cost of a small change with whatever the
            // compositor kept from the first picture.
            moved->moveByDelta(QPointF(12, 7));
            timer.restart();
            ECCompositorImage second = compositor.compositeImageFromObjectRepresentationsOnlyIncludingObjects(
                {}, QRectF(), true, Qt::white, scale);
            reRender.append(timer.nsecsElapsed() / 1e6);
            if (second.isNull())
                return fail(QStringLiteral("the re-render failed"));
            // Done while the document is alive, since the compositor was built on its container.
            compositor.teardown();
        }
        const StressFigures f { median(archive), median(unarchive), median(firstRender), median(reRender) };
        // Kept by count for the ratio after the loop, which is printed only if both 10000 and
        // 20000 were measured.
        figures.insert(count, f);
        if (counts.size() > 1)
            std::printf("%d objects%s\n", count,
                        runs > 1 ? qPrintable(QStringLiteral(" (medians of %1 runs)").arg(runs)) : "");
        printFigure("archive", f.archive);
        printFigure("unarchive", f.unarchive);
        printFigure("first-render", f.firstRender);
        printFigure("re-render", f.reRender);
        // Lets the figures of a finished count appear before the next, longer one starts, even
        // when the output goes to a pipe or file.
        std::fflush(stdout);
    }
    // Linear reading gives about 2.
    if (figures.contains(10000) && figures.contains(20000) && figures.value(10000).unarchive > 0)
        std::printf("unarchive 20000 / 10000: %.2f\n", figures.value(20000).unarchive / figures.value(10000).unarchive);
    return 0;
}

int ECBenchCommands::exportDocument(const QStringList& arguments)
{
    const QString usage
        = QStringLiteral("usage: emblara-bench export IN.emblara --mode N --out PATH [--zoom Z] [--dpi D] [--runs R]");
    // The input path has a fixed place, directly after the command; an option found there means it
    // was left out.
    if (arguments.size() < 3 || arguments.at(2).startsWith(QLatin1String("--")))
        return fail(usage);
    bool present = false, missing = false, ok = false;
    const QString modeText = option(arguments, QStringLiteral("--mode"), &present, &missing);
    if (!present || missing)
        return fail(usage);
    const int mode = modeText.toInt(&ok);
    // Known by its job class: asking which modes this system writes would load the HEIF module
    // for every run (a HEIF run without an encoder fails with the reason).
    if (!ok || mode == ECExportController::ECExportControllerModeBatch
        || ECExportControllerJobContainer::defaultJobClassNameForMode(mode).isEmpty())
        return fail(QStringLiteral("--mode must be one of the format modes (10, 11, 12, 20, 21, 30, 40, 50)"));
    const QString out = option(arguments, QStringLiteral("--out"), &present, &missing);
    if (!present || missing || out.isEmpty())
        return fail(usage);
    // An optional positive number; the message names what went wrong.
    const auto positiveOption
        = [&](const QString& name, const QString& needs, double fallback, bool* given, double* value) -> QString {
        const QString text = option(arguments, name, given, &missing);
        if (missing)
            return QStringLiteral("%1 needs %2").arg(name, needs);
        *value = *given ? text.toDouble(&ok) : fallback;
        if (*given && (!ok || !(*value > 0)))
            return QStringLiteral("%1 must be a positive number").arg(name);
        return {};
    };
    bool zoomGiven = false;
    bool dpiGiven = false;
    double zoom = 1.0;
    double dpi = 0.0;
    if (const QString error
        = positiveOption(QStringLiteral("--zoom"), QStringLiteral("a factor"), 1.0, &zoomGiven, &zoom);
        !error.isEmpty())
        return fail(error);
    if (const QString error = positiveOption(QStringLiteral("--dpi"), QStringLiteral("a number"), 0.0, &dpiGiven, &dpi);
        !error.isEmpty())
        return fail(error);
    const QString runsText = option(arguments, QStringLiteral("--runs"), &present, &missing);
    if (missing)
        return fail(QStringLiteral("--runs needs a count"));
    const int runs = present ? runsText.toInt(&ok) : 1;
    // Without --runs the parse result is left over from an earlier option, so it is looked at only
    // when the option was given.
    if (present && (!ok || runs < 1 || runs > 1000))
        return fail(QStringLiteral("--runs must be a whole number from 1 to 1000"));

    int version = 0;
    DocumentPtr document(ECDocument::unarchiveDocumentFromPath(arguments.at(2), &version));
    if (!document)
        return fail(QStringLiteral("cannot read the document %1").arg(arguments.at(2)));
    if (version > ECDocument::currentDocumentVersion())
        return fail(QStringLiteral("%1 was made by a newer version (%2)").arg(arguments.at(2)).arg(version));
    const QList<QObject*> jobs = document->exportControllerJobContainer()->jobsForMode(mode, true);
    auto* job = jobs.isEmpty() ? nullptr : qobject_cast<ECBaseExportControllerJob*>(jobs.first());
    if (!job)
        return fail(QStringLiteral("mode %1 has no export job").arg(mode));
    // Without the option the job keeps the factor it came with; the fallback of 1.0 is not written
    // to it.
    if (zoomGiven)
        job->setZoomFactor(zoom);
    if (dpiGiven) {
        // Tested first because setProperty() with an undeclared name only adds a dynamic property,
        // and the option would be dropped without a word.
        if (job->metaObject()->indexOfProperty("dpi") < 0)
            return fail(QStringLiteral("--dpi applies to PNG and JPEG only"));
        job->setProperty("dpi", dpi);
    }
    // Made absolute first, since fromLocalFile() would turn a relative path into a relative URL.
    job->setUrlToFinallySaveTo(QUrl::fromLocalFile(QFileInfo(out).absoluteFilePath()));

    // Each run goes through the controller as the export sheet does: snapshot, worker
    // thread, temporary file, move into place.
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        ECExportController controller(document.get(), mode);
        Error failure;
        bool done = false;
        QEventLoop loop;
        QElapsedTimer timer;
        timer.start();
        controller.executeJobs({ job }, true, {}, [&](const Error& error) {
            failure = error;
            done = true;
            loop.quit();
        });
        // The callback may already have run inside executeJobs(). Its quit() would then have come
        // before exec() and been lost, leaving the loop waiting for good, so the loop is entered
        // only if the job is still open.
        if (!done)
            loop.exec();
        times.append(timer.nsecsElapsed() / 1e6);
        // One failed run ends the command, so a printed median rests on successful exports only.
        if (failure)
            return fail(failure.localizedDescription());
    }
    std::sort(times.begin(), times.end());
    // There is at least one time here, because runs is 1 or more and a failed run has returned.
    // Two runs of 80 and 100 ms give 90.
    const double median = times.size() % 2 ? times.at(times.size() / 2)
                                           : (times.at(times.size() / 2 - 1) + times.at(times.size() / 2)) / 2;
    std::printf("export mode %d: median %.2f ms of %d run%s (%s)\n", mode, median, runs, runs == 1 ? "" : "s",
                qPrintable(job->infoStringForUserDisplayForDocument(document.get())));
    return 0;
}

int ECBenchCommands::chain(const QStringList& arguments)
{
    bool ok = false;
    const int length = arguments.value(2).toInt(&ok);
    // Exactly four arguments: program, command, length and output file. Reading the length before
    // this test is harmless, as value() answers an empty string beyond the end.
    if (arguments.size() != 4 || !ok || length < 1 || length > 1000000)
        return fail(QStringLiteral("usage: emblara-bench chain N OUT.emblara (N from 1 to 1000000)"));
    DocumentPtr document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto* rect = new ECRectObject(container);
    rect->setPosition(QPointF(50, 50));
    rect->setScale(QSizeF(40, 40));
    // The name the first instance refers to, which makes this rectangle the end of the whole
    // chain.
    rect->setUniqueIdentifier(QStringLiteral("i0"));
    container->addObject(rect);
    {
        // Lives through the whole loop and ends with the block, before the document is archived.
        const ECInstanceObject::DeferredConnections deferred;
        for (int i = 1; i <= length; ++i) {
            // Named before it joins the artboard: an edit would refuse an instance as a root,
            // and a chain is what a hostile file may hold.
            auto* instance = new ECInstanceObject(nullptr);
            instance->setPosition(QPointF(150, 150));
            instance->setScale(QSizeF(60, 60));
            instance->setUniqueIdentifier(QStringLiteral("i%1").arg(i));
            // Each instance takes the one made just before it as its root. A length of 3 gives i3
            // to i2, i2 to i1 and i1 to the rectangle i0, so the file holds four objects.
            instance->setRootObjectIdentifier(QStringLiteral("i%1").arg(i - 1));
            container->addObject(instance);
        }
    }
    const QByteArray data = ECDocument::archiveDocument(document.get());
    QSaveFile file(arguments.at(3));
    // The tests run in order, so empty data opens no file. The target is replaced only by a
    // successful commit(), and a failure before that leaves an existing file as it was.
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return fail(QStringLiteral("cannot write %1").arg(arguments.at(3)));
    (void)document.release();
    // The released document is no longer DocumentDeleter's to tear down, so on success it stays in
    // memory until the process ends; the failure return above still goes through the deleter.
    return 0;
}
