// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include "core/archive/ECArchiver.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECDocument.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <memory>

#include <sys/resource.h>

int runImportCommand(int argc, char** argv)
{
    QTextStream err(stderr);
    if (argc != 4) {
        err << "usage: emblara-bench import IN.svg OUT.emblara\n";
        return 1;
    }
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    auto peak = [] {
        rusage usage {};
        getrusage(RUSAGE_SELF, &usage);
        return usage.ru_maxrss / 1024.0;
    };
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECSVGImporter importer(QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath()),
                           document->primaryObjectsContainer());
    const Error error = importer.import();
    importer.teardown();
    if (error) {
        err << error.localizedDescription() << '\n';
        return 1;
    }
    // What the import changed in the drawing is told as the editor tells it (a text cut to
    // the length limit, images left out), then each change the note does not spell out.
    const QString note = importer.leftOut();
    if (!note.isEmpty())
        err << "note: " << note << '\n';
    for (const QString& warning : importer.warnings()) {
        if (!note.contains(warning))
            err << "note: " << warning << '\n';
    }
    err.flush();
    const double importSeconds = timer.nsecsElapsed() / 1e9;
    const double importPeak = peak();
    timer.restart();
    // Saved as the application saves: straight into a temporary file put in place at the end.
    QString reason;
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || !ECArchiver::archiveDocument(document.get(), &file, &reason)
        || !file.commit()) {
        err << "Cannot write " << output << ": " << (reason.isEmpty() ? file.errorString() : reason) << '\n';
        return 1;
    }
    std::printf("import: %.2f s, peak memory %.0f MB\nsave: %.2f s, peak memory %.0f MB, file %.1f MB\n", importSeconds,
                importPeak, timer.nsecsElapsed() / 1e9, peak(), QFileInfo(output).size() / 1e6);
    return 0;
}
