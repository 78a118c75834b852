// SPDX-License-Identifier: GPL-3.0-or-later
#include "ImportCommand.h"

#include "core/archive/ECArchiver.h"
#include "core/import/ECSVGImporter.h"
#include "core/model/ECDocument.h"

#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>
#include <QUrl>

#include <memory>

int runImportCommand(int argc, char** argv)
{
    QTextStream err(stderr);
    if (argc != 4) {
        err << "usage: emblara-bench import IN.svg OUT.emblara\n";
        return 1;
    }
    const QString input = QString::fromLocal8Bit(argv[2]);
    const QString output = QString::fromLocal8Bit(argv[3]);
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECSVGImporter importer(QUrl::fromLocalFile(QFileInfo(input).absoluteFilePath()), document->primaryObjectsContainer());
    const Error error = importer.import();
    importer.teardown();
    if (error) {
        err << error.localizedDescription() << '\n';
        return 1;
    }
    QString reason;
    const QByteArray bytes = ECArchiver::archiveDocument(document.get(), &reason);
    if (bytes.isEmpty()) {
        err << "The document could not be archived: " << reason << '\n';
        return 1;
    }
    QSaveFile file(output);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.flush() || !file.commit()) {
        err << "Cannot write " << output << ": " << file.errorString() << '\n';
        return 1;
    }
    return 0;
}
