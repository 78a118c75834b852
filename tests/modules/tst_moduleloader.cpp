// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECHEIFWriter.h"
#include "core/heif/ECHEIFModule.h"
#include "core/imaging/ECImageEnhanceController.h"
#include "core/imaging/ECImagingModule.h"
#include "core/imaging/ECVectorizationController.h"
#include "core/import/ECEPSImageReader.h"
#include "core/model/objects/ECPDFPageSource.h"
#include "core/support/ECModuleLoader.h"
#include "core/support/ECWebEngineAvailability.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QtTest>

#include <link.h>
#include <unistd.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Damages one module at a time in a temporary copy of the module folder, and checks that the load
// is refused with a logged reason, that the feature behind it reports itself unavailable, and that
// the other features still work. The intact modules come from the folder the loader reports at the
// start, and the loader is then pointed at the copy for one test. Warnings are gathered by a
// message handler installed for the whole run. Two further tests cover when the web engine may
// start and several threads asking for one module at once.
const QStringList kModules = { QStringLiteral("libEmblaraCoreImaging.so"), QStringLiteral("libEmblaraCoreHEIF.so"),
                               QStringLiteral("libEmblaraCorePDF.so"), QStringLiteral("libEmblaraCoreSvg.so"),
                               QStringLiteral("libEmblaraCoreEPS.so") };

// Filled by recordWarnings and emptied just before the load under test, so that it holds only what
// followed.
QStringList s_warnings;
QtMessageHandler s_previousHandler = nullptr;

// Keeps warnings only, and passes messages of every type on to the handler that was there before,
// so normal test output is not lost.
void recordWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg)
        s_warnings.append(message);
    if (s_previousHandler)
        s_previousHandler(type, context, message);
}

QByteArray onePagePDF()
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner scope ends the painter and then the writer, which completes the PDF in the
        // buffer before the data is returned.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(100, 100), QPageSize::Point));
        QPainter painter(&writer);
        painter.fillRect(QRectF(10, 10, 50, 50), Qt::red);
    }
    return data;
}

// Width and height differ, so a size check after encoding would also notice swapped sides.
QImage smallPhoto()
{
    QImage image(48, 32, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), Qt::darkBlue);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(QRect(8, 4, 24, 24));
    return image;
}

// How many times the file at `path` is mapped as a loaded object of this process.
int loadedCopies(const QString& path)
{
    // dl_iterate_phdr takes a plain C callback, so the lambda cannot capture anything. The path
    // and the count travel through its data pointer instead.
    struct Search {
        QByteArray path;
        int count = 0;
    } search { QFile::encodeName(path), 0 };
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            auto* s = static_cast<Search*>(data);
            // Names are compared byte for byte, so another spelling of the same path would count
            // as zero.
            if (info->dlpi_name && s->path == info->dlpi_name)
                ++s->count;
            // Zero continues the walk. Any other value would end it at the first match and hide a
            // second copy.
            return 0;
        },
        &search);
    return search.count;
}

} // namespace

// Every module broken in every way a file on disk can be: the feature that needs it says it is
// not available, the loader's reason is logged, nothing crashes, and the other modules work.
class TestModuleLoader : public QObject {
    Q_OBJECT

    QString m_builtIn;

private slots:
    // Starting the web engine where it cannot run ends the whole program, so every caller asks
    // first: without shared OpenGL contexts, or as root with the engine's sandbox on, it may not.
    void webEngineStartsOnlyWhereItCan_data()
    {
        QTest::addColumn<bool>("shareContexts");
        QTest::addColumn<bool>("sandboxOff");
        // Text the reason must contain. Left empty, it means the engine may start.
        QTest::addColumn<QString>("refusal");
        // The last row depends on who runs the test: root must be refused, any other user must be
        // allowed.
        const QString asRoot = ::geteuid() == 0 ? QStringLiteral("root") : QString();
        // The sandbox is off here, so the missing shared contexts are the only cause for a
        // refusal, even for root.
        QTest::newRow("contexts not shared") << false << true << QStringLiteral("OpenGL");
        QTest::newRow("shared, sandbox off") << true << true << QString();
        QTest::newRow("shared, sandbox on") << true << false << asRoot;
    }
    void webEngineStartsOnlyWhereItCan()
    {
        QFETCH(bool, shareContexts);
        QFETCH(bool, sandboxOff);
        QFETCH(QString, refusal);
        const bool shared = QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts);
        const QByteArray sandbox = qgetenv("QTWEBENGINE_DISABLE_SANDBOX");
        // qgetenv gives an empty array both for an unset variable and for one set to nothing, so
        // this flag is needed to restore the right one.
        const bool hadSandboxSetting = qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX");
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, shareContexts);
        if (sandboxOff)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        QString reason;
        const bool canStart = ECWebEngineAvailability::canStart(&reason);
        // The attribute and the variable are restored before anything is compared, because a
        // failed comparison returns at once and would leave them changed for the tests that
        // follow.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts, shared);
        if (hadSandboxSetting)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", sandbox);
        else
            qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
        QCOMPARE(canStart, refusal.isEmpty());
        // Every string contains the empty string, so this line only decides something in the rows
        // that expect a refusal.
        QVERIFY2(reason.contains(refusal), qPrintable(reason));
    }

    void initTestCase()
    {
        // Read before any test points the loader elsewhere, since all copies are made from this
        // folder. The check below makes sure that a later failure is due to the damage and not to
        // a module absent from the start.
        m_builtIn = ECModuleLoader::moduleFolder();
        for (const QString& name : kModules)
            QVERIFY2(QFile::exists(QDir(m_builtIn).filePath(name)), qPrintable(name));
        s_previousHandler = qInstallMessageHandler(recordWarnings);
    }
    void cleanupTestCase()
    {
        qInstallMessageHandler(s_previousHandler);
        ECModuleLoader::setModuleFolderForTesting(QString());
    }
    // Runs after every row, failed ones too. The row's temporary folder has been deleted by then,
    // so the loader must not keep looking there.
    void cleanup() { ECModuleLoader::setModuleFolderForTesting(QString()); }

    void brokenModules_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("logged");
        // Each fault comes with the text its reason must contain. An empty text leaves the wording
        // open, but some reason is still required.
        const QList<std::pair<QString, QString>> faults = {
            { QStringLiteral("missing"), QStringLiteral("does not exist") },
            { QStringLiteral("truncated"), QString() },
            { QStringLiteral("wrong architecture"), QString() },
            { QStringLiteral("not a library"), QString() },
            { QStringLiteral("another build"), QStringLiteral("another build") },
            { QStringLiteral("another module"), QStringLiteral("another build") },
        };
        for (const QString& module : { kModules.at(0), kModules.at(1), kModules.at(2), kModules.at(4) }) {
            for (const auto& [fault, logged] : faults)
                QTest::newRow(qPrintable(module + QLatin1Char(' ') + fault)) << module << fault << logged;
        }
    }
    void brokenModules()
    {
        QFETCH(QString, module);
        QFETCH(QString, fault);
        QFETCH(QString, logged);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // All modules are copied, not just the broken one, because the other features load theirs
        // from this folder too.
        for (const QString& name : kModules)
            QVERIFY(QFile::copy(QDir(m_builtIn).filePath(name), folder.filePath(name)));
        const QString path = folder.filePath(module);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        // The intact copy goes away for every fault. "missing" leaves it at that, and the others
        // write a new file in its place.
        QVERIFY(QFile::remove(path));
        if (fault == QLatin1String("truncated")) {
            // Leaves the ELF header whole but cuts off what it refers to.
            bytes.truncate(4096);
        } else if (fault == QLatin1String("wrong architecture")) {
            // e_machine of the ELF header: a library for another processor.
            bytes[18] = char(183); // AArch64
            // The field is two bytes wide with the low byte first, so 183 goes into byte 18 and 0
            // into byte 19.
            bytes[19] = 0;
        } else if (fault == QLatin1String("not a library")) {
            bytes = "#!/bin/sh\necho not a library\n";
        } else if (fault == QLatin1String("another build")) {
            // The same code, answering another build's stamp.
            const QByteArray stamp = ECModuleLoader::buildStamp();
            const qsizetype at = bytes.indexOf(stamp);
            QVERIFY(at >= 0);
            // Changes just the last character and keeps the length, so nothing else in the library
            // moves. An 'x' becomes 'y' and anything else becomes 'x', so the result always
            // differs.
            bytes[at + stamp.size() - 1] = bytes.at(at + stamp.size() - 1) == 'x' ? 'y' : 'x';
        } else if (fault == QLatin1String("another module")) {
            // A module of an older build in its place, stamped by no build.
            QFile other(QDir(m_builtIn).filePath(QStringLiteral("libEmblaraCoreSvg.so")));
            QVERIFY(other.open(QIODevice::ReadOnly));
            bytes = other.readAll();
            const QByteArray stamp = ECModuleLoader::buildStamp();
            const qsizetype at = bytes.indexOf(stamp);
            QVERIFY(at >= 0);
            // The zeros are as many as the stamp had characters, which keeps every offset in the
            // library as it was.
            bytes.replace(at, stamp.size(), QByteArray(stamp.size(), '0'));
        }
        if (fault != QLatin1String("missing")) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
            file.close();
        }
        ECModuleLoader::setModuleFolderForTesting(folder.path());
        s_warnings.clear();

        QString reason;
        QVERIFY(!ECModuleLoader::load(module, &reason));
        QVERIFY(!reason.isEmpty());
        if (!logged.isEmpty())
            QVERIFY2(reason.contains(logged), qPrintable(reason));
        const QString warning = s_warnings.join(QLatin1Char('\n'));
        // The warning must name the module and carry the same reason the caller received.
        QVERIFY2(warning.contains(module) && warning.contains(reason), qPrintable(warning));

        // The features say so; the others are untouched.
        const QImage photo = smallPhoto();
        QString error;
        const QImage enhanced = ECImageEnhanceController::enhancedImage(photo, 2, 0, {}, &error);
        const bool imaging = module == kModules.at(0);
        // The image is null exactly when the imaging module is the broken one. For the other
        // modules this line proves that imaging still works.
        QCOMPARE(enhanced.isNull(), imaging);
        if (imaging) {
            QCOMPARE(error, ECImagingModule::unavailableMessage());
            QVERIFY(error.endsWith(QLatin1String("is not available on this system.")));
            // Cleared so that the next comparison shows the message came from the vectorization
            // call and not from the one before.
            error.clear();
            QVERIFY(!ECVectorizationController::vectorizeImage(photo, {}, {}, &error).imageSize.isValid());
            QCOMPARE(error, ECImagingModule::unavailableMessage());
            QVERIFY(!ECImagingModule::isAvailable());
        }

        const bool heif = module == kModules.at(1);
        if (heif) {
            QVERIFY(!ECHEIFWriter::isEncoderAvailable());
            error.clear();
            QVERIFY(ECHEIFWriter::encodedData(photo, 0.8, &error).isEmpty());
            QCOMPARE(error, ECHEIFModule::unavailableMessage());
            QVERIFY(ECHEIFWriter::writeImage(photo, folder.filePath(QStringLiteral("out.heic")), 0.8, &error) == false);
            // A failed write must not leave a file behind.
            QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("out.heic"))));
            QVERIFY(ECHEIFWriter::imageFromData(QByteArray("ftypheic"), &error).isNull());
        } else if (ECHEIFWriter::isEncoderAvailable()) {
            // Reached only when an encoder is available, so a system without one skips the round
            // trip instead of failing. Only the size is compared, 48 by 32, not the pixels.
            const QByteArray encoded = ECHEIFWriter::encodedData(photo, 0.8, &error);
            QVERIFY2(!encoded.isEmpty(), qPrintable(error));
            QCOMPARE(ECHEIFWriter::imageFromData(encoded).size(), photo.size());
        }

        const bool pdf = module == kModules.at(2);
        const ECPDFPage page = ECPDFPageSource::firstPage(onePagePDF());
        // A reason is given exactly when the PDF module is the broken one.
        QCOMPARE(page.failureReason.isEmpty(), !pdf);
        if (pdf) {
            QVERIFY(page.picture.isNull());
            QVERIFY(!ECPDFPageSource::openDocument(folder.filePath(QStringLiteral("none.pdf"))).document);
        } else {
            // The same 100 by 100 points that onePagePDF set as its page size.
            QCOMPARE(page.pageSize, QSizeF(100, 100));
        }

        const bool eps = module == kModules.at(4);
        const QString epsPath = folder.filePath(QStringLiteral("square.eps"));
        QFile epsFile(epsPath);
        QVERIFY(epsFile.open(QIODevice::WriteOnly));
        epsFile.write(
            "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 40 20\n0 0 1 setrgbcolor 0 0 40 20 rectfill\nshowpage\n");
        // Closed before reading, so that the whole text has reached the disk.
        epsFile.close();
        QSizeF box;
        error.clear();
        const QImage picture = ECEPSImageReader::readImage(epsPath, 1.0, &box, &error);
        QCOMPARE(picture.isNull(), eps);
        if (eps)
            QCOMPARE(error, ECEPSImageReader::unavailableMessage());
        else
            QCOMPARE(box, QSizeF(40, 20));
    }

    // Threads asking for a module at once get the same code, loaded once.
    void concurrentLoadsLoadOnce()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString name = QStringLiteral("libEmblaraCoreHEIF.so");
        QVERIFY(QFile::copy(QDir(m_builtIn).filePath(name), folder.filePath(name)));
        ECModuleLoader::setModuleFolderForTesting(folder.path());
        // The new folder gives the module a path nothing has loaded yet. Starting from zero is
        // what gives the count of one at the end its meaning.
        QCOMPARE(loadedCopies(folder.filePath(name)), 0);
        constexpr int threads = 8;
        // Sized before the threads start, with one slot for each, so they write side by side
        // without a lock.
        std::vector<QFunctionPointer> found(threads, nullptr);
        std::atomic<int> ready { 0 };
        std::vector<std::thread> running;
        for (int i = 0; i < threads; ++i) {
            // The index is captured by value because the loop goes on changing it. Everything else
            // is shared by reference and outlives the threads, which are joined below.
            running.emplace_back([&, i] {
                ++ready;
                // Each thread waits here until all eight have started, so that their calls to
                // resolve overlap as far as possible.
                while (ready.load() < threads) { }
                found[size_t(i)] = ECModuleLoader::resolve(name, ECHEIFModule::symbol());
            });
        }
        // Results are checked only after every join. A failed check returns from the test, and
        // destroying a thread not yet joined would end the program.
        for (std::thread& thread : running)
            thread.join();
        // Without this, eight null results would count as equal and pass.
        QVERIFY(found.front());
        for (QFunctionPointer function : found)
            QVERIFY(function == found.front());
        QCOMPARE(loadedCopies(folder.filePath(name)), 1);
    }
};

QTEST_MAIN(TestModuleLoader)
#include "tst_moduleloader.moc"
