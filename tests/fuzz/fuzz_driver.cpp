// SPDX-License-Identifier: GPL-3.0-or-later
// Without libFuzzer: replays the seed files and documents made here, then a fixed-seed run
// of a fixed number of mutations (bit flips, cuts, inserted, removed and repeated bytes,
// splices), half of them inside the payload with the checksum made right again so that they
// get past it. A packed (format 2) payload is mutated as the document it unpacks to and
// packed again, or now and then as its packed bytes, so that both its unpacking and its
// decoding are fuzzed. A count, not a time: every machine runs the same inputs.
//
//   fuzz_archive_driver [--iterations N] [--seed N] [--keep-last FILE] [--keep-slowest FOLDER]
//                       [seed files or folders…]
//
// --keep-last writes each input to FILE before it is tried, so that a crash leaves the input
// that caused it; --keep-slowest writes the slowest inputs to FOLDER (for the corpus). The
// slowest inputs are always printed, and one over a second fails the run.
#include "fuzz_archive.h"
#include "fuzz_slowest.h"

#include "archive/helper_ArchiveKinds.h"
#include "core/archive/ECArchiveFormat.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QCborMap>
#include <QCborStreamReader>
#include <QCborValue>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStringList>

#include <zstd.h>

#include <cstdio>
#include <memory>

namespace {

QByteArray archiveOf(ECDocument* document)
{
    const QByteArray bytes = ECDocument::archiveDocument(document);
    delete document;
    return bytes;
}

// One object of every kind this build knows, so that their properties are fuzzed too.
QByteArray everyKindDocument()
{
    ECDocument* document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = document->primaryObjectsContainer();
    for (const QString& kind : ECObjectKindRegistry::instance().classNames()) {
        if (ECBaseObject* object = ECBaseObject::createObjectOfKind(kind, container))
            container->addObject(object);
    }
    return archiveOf(document);
}

QList<QByteArray> readSeeds(const QStringList& paths, QStringList* names)
{
    QList<QByteArray> seeds;
    for (const QString& path : paths) {
        QStringList files;
        if (QFileInfo(path).isDir()) {
            QDirIterator it(path, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext())
                files.append(it.next());
            files.sort();
        } else {
            files.append(path);
        }
        for (const QString& name : files) {
            QFile file(name);
            if (!file.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "fuzz_archive_driver: cannot read %s\n", qPrintable(name));
                std::exit(2);
            }
            seeds.append(file.readAll());
            names->append(QFileInfo(name).fileName());
        }
    }
    return seeds;
}

class Mutator {
public:
    explicit Mutator(quint32 seed)
        : m_random(seed)
    {
    }

    QByteArray mutate(QByteArray data, const QList<QByteArray>& seeds)
    {
        const int rounds = 1 + int(m_random.bounded(4));
        for (int i = 0; i < rounds; ++i)
            data = mutateOnce(data, seeds);
        return data;
    }

    bool coin() { return m_random.bounded(2) == 0; }

private:
    qsizetype position(const QByteArray& data)
    {
        return data.isEmpty() ? 0 : qsizetype(m_random.bounded(quint32(data.size())));
    }

    QByteArray mutateOnce(QByteArray data, const QList<QByteArray>& seeds)
    {
        static const uchar interesting[]
            = { 0x00, 0x01, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1f, 0x3f, 0x40, 0x5f, 0x60, 0x7f, 0x80,
                0x9f, 0xa0, 0xbf, 0xc0, 0xd8, 0xf4, 0xf5, 0xf6, 0xf7, 0xf9, 0xfa, 0xfb, 0xff };
        switch (m_random.bounded(7)) {
        case 0: // flip a bit
            if (!data.isEmpty()) {
                const qsizetype at = position(data);
                data[at] = char(data[at] ^ (1 << m_random.bounded(8)));
            }
            break;
        case 1: // a byte CBOR gives meaning to (lengths, breaks, simple values)
            if (!data.isEmpty())
                data[position(data)] = char(interesting[m_random.bounded(quint32(sizeof(interesting)))]);
            break;
        case 2: // cut
            data.truncate(position(data));
            break;
        case 3: // remove a run
            if (!data.isEmpty()) {
                const qsizetype at = position(data);
                data.remove(at, 1 + qsizetype(m_random.bounded(quint32(qMin<qsizetype>(64, data.size() - at)))));
            }
            break;
        case 4: { // insert random bytes
            QByteArray bytes(1 + qsizetype(m_random.bounded(16)), Qt::Uninitialized);
            for (char& c : bytes)
                c = char(m_random.bounded(256));
            data.insert(position(data), bytes);
            break;
        }
        case 5: // repeat a run (deeper nesting, longer lists)
            if (!data.isEmpty()) {
                const qsizetype at = position(data);
                const QByteArray run
                    = data.mid(at, 1 + qsizetype(m_random.bounded(quint32(qMin<qsizetype>(256, data.size() - at)))));
                data.insert(at, run);
            }
            break;
        default: { // splice in part of another seed
            const QByteArray& other = seeds.at(qsizetype(m_random.bounded(quint32(seeds.size()))));
            if (!other.isEmpty() && !data.isEmpty()) {
                const qsizetype from = position(other);
                const QByteArray run = other.mid(
                    from, 1 + qsizetype(m_random.bounded(quint32(qMin<qsizetype>(256, other.size() - from)))));
                data.replace(position(data), run.size(), run);
            }
            break;
        }
        }
        return data;
    }

    QRandomGenerator m_random;
};

// A document packed as a format 2 payload: one zstd frame that states its length.
QByteArray packed(const QByteArray& document)
{
    QByteArray frame(qsizetype(ZSTD_compressBound(size_t(document.size()))), Qt::Uninitialized);
    const size_t size
        = ZSTD_compress(frame.data(), size_t(frame.size()), document.constData(), size_t(document.size()), 1);
    if (ZSTD_isError(size)) {
        std::fprintf(stderr, "fuzz_archive_driver: cannot pack a payload (%s)\n", ZSTD_getErrorName(size));
        std::exit(2);
    }
    frame.truncate(qsizetype(size));
    return frame;
}

// The payload of a well-formed file as it is stored (packed in format 2), or nothing.
QByteArray payloadOf(const QByteArray& file)
{
    const QByteArray body = file.mid(ECArchiveFormat::headerSize);
    QCborStreamReader reader(body);
    const QCborValue envelope = QCborValue::fromCbor(reader);
    // A map cut short by an error may hold a key without its value: never look into it.
    if (reader.lastError() != QCborError::NoError || !envelope.isMap())
        return {};
    const QCborMap map = envelope.toMap();
    const QCborValue payload = map.value(QStringLiteral("payload"));
    return payload.isByteArray() ? payload.toByteArray() : QByteArray();
}

} // namespace

int main(int argc, char** argv)
{
    fuzzArchiveInitialize(&argc, &argv);
    qint64 iterations = 5000;
    quint32 seed = 20261212;
    QString keepLast;
    QString keepSlowest;
    QStringList paths;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        const bool hasValue = i + 1 < arguments.size();
        if (argument == QLatin1String("--iterations") && hasValue)
            iterations = arguments.at(++i).toLongLong();
        else if (argument == QLatin1String("--keep-last") && hasValue)
            keepLast = arguments.at(++i);
        else if (argument == QLatin1String("--keep-slowest") && hasValue)
            keepSlowest = arguments.at(++i);
        else if (argument == QLatin1String("--seed") && hasValue)
            seed = arguments.at(++i).toUInt();
        else if (argument.startsWith(QLatin1String("--"))) {
            std::fprintf(stderr, "fuzz_archive_driver: unknown option %s\n", qPrintable(argument));
            return 2;
        } else
            paths.append(argument);
    }

    QStringList names;
    QList<QByteArray> seeds = readSeeds(paths, &names);
    seeds.append(archiveOf(makeRichDocument()));
    seeds.append(everyKindDocument());
    seeds.append(fuzzArchiveHostileSeeds());
    seeds.append(archiveOf(ECDocument::configuredDocumentWithEmptyObjectsContainer()));
    // The document inside each seed's payload, unpacked once: format 2 seeds are mutated as
    // what they unpack to. One that the driver packs again unchanged must still open, or
    // none of its mutations would reach the decoder.
    QList<QByteArray> documents;
    QList<qsizetype> packedSeeds;
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        const ECArchiveFormat::Header header = ECArchiveFormat::readHeader(seeds.at(i));
        QByteArray document;
        if (header.valid && header.major >= 2 && fuzzArchiveUnpack(payloadOf(seeds.at(i)), &document)) {
            const QByteArray again
                = ECArchiveFormat::wrap(packed(document), header.documentVersion, header.minor, header.major);
            if (std::unique_ptr<ECDocument> opened(ECDocument::unarchiveDocumentWithData(seeds.at(i))); opened) {
                if (!std::unique_ptr<ECDocument>(ECDocument::unarchiveDocumentWithData(again))) {
                    std::fprintf(stderr, "fuzz_archive_driver: seed %lld does not open once packed again\n",
                                 qlonglong(i));
                    return 1;
                }
            }
            packedSeeds.append(i);
        }
        documents.append(document);
    }

    FuzzSlowestInputs slowest("fuzz_archive_driver");
    for (qsizetype i = 0; i < seeds.size(); ++i) {
        if (seeds.at(i).isEmpty()) {
            std::fprintf(stderr, "fuzz_archive_driver: a seed is empty\n");
            return 2;
        }
        const QString name = i < names.size() ? names.at(i) : QStringLiteral("made seed %1").arg(i - names.size());
        slowest.measure(seeds.at(i), name, fuzzArchiveOneInput);
    }

    auto run = [&keepLast](const QByteArray& input) {
        if (!keepLast.isEmpty()) {
            QFile file(keepLast);
            if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                file.write(input);
        }
        fuzzArchiveOneInput(input);
    };
    Mutator mutator(seed);
    QElapsedTimer clock;
    clock.start();
    qint64 done = 0;
    qint64 unpackedMutations = 0;
    for (; done < iterations; ++done) {
        // Packed seeds are few among the files: every eighth input starts from one of them,
        // so that the compact layout's decoding gets its share.
        const qsizetype index = !packedSeeds.isEmpty() && done % 8 == 7
            ? packedSeeds.at(qsizetype((done / 8) % packedSeeds.size()))
            : qsizetype(done % seeds.size());
        const QByteArray& base = seeds.at(index);
        const ECArchiveFormat::Header header = ECArchiveFormat::readHeader(base);
        QByteArray input;
        if (header.valid && mutator.coin()) {
            QByteArray payload;
            if (header.major >= 2 && !documents.at(index).isEmpty() && (mutator.coin() || mutator.coin())) {
                payload = packed(mutator.mutate(documents.at(index), seeds));
                ++unpackedMutations;
            } else {
                payload = mutator.mutate(payloadOf(base), seeds);
            }
            input = ECArchiveFormat::wrap(payload, header.documentVersion, header.minor, header.major);
        } else {
            input = mutator.mutate(base, seeds);
        }
        slowest.measure(input, QStringLiteral("mutation %1").arg(done), run);
    }
    std::printf("fuzz_archive_driver: %lld seeds (%lld packed), %lld mutations (%lld of packed documents) in %lld ms\n",
                qlonglong(seeds.size()), qlonglong(packedSeeds.size()), qlonglong(done), qlonglong(unpackedMutations),
                qlonglong(clock.elapsed()));
    slowest.report(keepSlowest, QStringLiteral(".emblara"));
    std::printf("fuzz_archive_driver: no failure\n");
    return 0;
}
