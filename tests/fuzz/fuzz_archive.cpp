// SPDX-License-Identifier: GPL-3.0-or-later
// Feeds arbitrary bytes to the document reader. Built as a libFuzzer target under clang and
// linked with a replay-and-mutate driver under GCC (fuzz_driver.cpp).
#include "fuzz_archive.h"

#include "archive/HostileFixtures.h"

#include "core/archive/ECArchiveFormat.h"
#include "core/archive/ECUnarchiver.h"
#include "core/model/ECDocument.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Most mutations of a whole file only break its checksum; the payload inside is decoded
// directly as well so that damaged structure reaches the decoder.
QByteArray payloadInside(const QByteArray& data)
{
    const ECArchiveFormat::Header header = ECArchiveFormat::readHeader(data);
    if (!header.valid)
        return data;
    const QByteArray body = data.mid(ECArchiveFormat::headerSize);
    QCborStreamReader reader(body);
    const QCborValue envelope = QCborValue::fromCbor(reader);
    // A map cut short by an error may hold a key without its value: never look into it.
    if (reader.lastError() != QCborError::NoError || !envelope.isMap())
        return {};
    const QCborMap map = envelope.toMap();
    const QCborValue payload = map.value(QStringLiteral("payload"));
    if (!payload.isByteArray())
        return {};
    // A packed payload is the document only once unpacked.
    if (header.major < 2)
        return payload.toByteArray();
    QByteArray document;
    return fuzzArchiveUnpack(payload.toByteArray(), &document) ? document : QByteArray();
}

[[noreturn]] void failure(const char* what)
{
    std::fprintf(stderr, "fuzz_archive: %s\n", what);
    std::abort();
}

} // namespace

bool fuzzArchiveUnpack(const QByteArray& packed, QByteArray* document)
{
    return ECArchiveFormat::unpackPayload(packed, ECDocumentLimits::maximumFileSize, document, nullptr);
}

QList<QByteArray> fuzzArchiveHostileSeeds()
{
    using namespace HostileFixtures;
    QCborMap turned = rectangle();
    turned = withProp(turned, QStringLiteral("rotation"), -1.5e-154);
    return {
        instancesShowingEachOther(),
        instanceShowingItself(),
        instanceInsideTheGroupItShows(),
        instanceChain(50),
        nestedEmbeddedDocuments(ECDocumentLimits::maximumObjectNesting + 1),
        nestedGroups(250),
        documentWithImage(pngHeaderOnly(20000, 20000)),
        longText(ECDocumentLimits::maximumTextLength + 1),
        linkingDocument(QStringLiteral("/dev/zero")),
        documentWithObjects({ turned }),
    };
}

void fuzzArchiveInitialize(int* argc, char*** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Every refused input logs its reason; millions of lines would only slow the run.
    QLoggingCategory::setFilterRules(QStringLiteral("*.warning=false"));
    // Never destroyed: taking Qt down from the exit handlers, after its thread data, crashes
    // once a library has made a graphics context current.
    static QGuiApplication* app = new QGuiApplication(*argc, *argv);
    (void)app;
    // libFuzzer reads its corpus from folders: the hostile seeds are written into the one
    // named here (the build's corpus), so that every run starts from them.
    const QString folder = qEnvironmentVariable("EMBLARA_FUZZ_SEED_DIR");
    if (!folder.isEmpty()) {
        const QList<QByteArray> seeds = fuzzArchiveHostileSeeds();
        for (qsizetype i = 0; i < seeds.size(); ++i)
            HostileFixtures::write(QDir(folder).filePath(QStringLiteral("hostile-%1.emblara").arg(i)), seeds.at(i));
    }
}

void fuzzArchiveOneInput(const QByteArray& data)
{
    std::unique_ptr<ECDocument> whole(ECDocument::unarchiveDocumentWithData(data));
    std::unique_ptr<ECDocument> decoded(ECUnarchiver::decodeDocumentPayload(payloadInside(data)));
    // Whatever the reader accepts, the writer must write and the reader take back.
    for (ECDocument* document : { whole.get(), decoded.get() }) {
        if (!document)
            continue;
        const QByteArray again = ECDocument::archiveDocument(document);
        if (again.isEmpty())
            failure("an accepted document could not be written again");
        std::unique_ptr<ECDocument> reread(ECDocument::unarchiveDocumentWithData(again));
        if (!reread)
            failure("a rewritten document could not be read back");
        if (ECDocument::archiveDocument(reread.get()) != again)
            failure("a rewritten document changed on its second round trip");
    }
}

#ifdef EMBLARA_LIBFUZZER
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    fuzzArchiveInitialize(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    fuzzArchiveOneInput(QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(size)));
    return 0;
}
#endif
