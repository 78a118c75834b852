// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECRectObject.h"

#include <QtEndian>
#include <QtTest>

// The thumbnail program as a file manager runs it.
class TestThumbnailer : public QObject {
    Q_OBJECT
private:
    // Shared by the whole run: initTestCase writes fixture.emblara here once and later tests only
    // read it. The directory goes away with the test object.
    QTemporaryDir m_dir;

    static QString program() { return QCoreApplication::applicationDirPath() + QStringLiteral("/emblara-thumbnailer"); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // QVERIFY inside a helper records the failure but returns only from the helper, so the calling
    // test carries on after it.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Gives the program's exit code, or -1 when it does not start, crashes or runs for more than
    // 60 seconds. Only 0 means success.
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
        // The position is the centre, so this rectangle covers x 25 to 125 and y 50 to 150.
        rect->setPosition(QPointF(75, 100));
        rect->setScale(QSizeF(100, 100));
        container->addObject(rect);
        ECObjectsContainer* other = document->addNewObjectsContainer();
        auto* big = new ECRectObject(other);
        big->setPosition(QPointF(other->width() / 2, other->height() / 2));
        big->setScale(other->size());
        other->addObject(big);
        const QByteArray bytes = ECDocument::archiveDocument(document.get());
        // The archive has to be taken before the teardown, and the teardown has to come before the
        // unique_ptr deletes the document.
        document->teardown();
        return bytes;
    }

private slots:
    void initTestCase()
    {
        // A failure in initTestCase keeps Qt Test from running the other tests, so a program that
        // was not built is reported once.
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
        // The fractions of the artboard size must be dropped before fitting. At 256, 200 / 300
        // gives 170.67 and so 171, while 200.2 / 300.7 would give 170.44 and so 170.
        QCOMPARE(image.height(), int(std::lround(200.0 * size / 300.0)));
        QVERIFY(image.hasAlphaChannel());
        // Transparent where nothing is drawn, painted over the rectangle.
        QCOMPARE(qAlpha(image.pixel(image.width() - 2, 2)), 0);
        QCOMPARE(qAlpha(image.pixel(int(75.0 * size / 300), int(100.0 * size / 300))), 255);
        // The second artboard fills its whole area; were it drawn, the right half would be too.
        QCOMPARE(qAlpha(image.pixel(int(250.0 * size / 300), int(100.0 * size / 300))), 0);
    }

    void failuresWriteNothing_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = fixture();
        QByteArray newer = good;
        // Only these four bytes differ from the good archive: they hold a version one above the
        // current one, in big-endian order. Calling data() detaches the copy, so good stays as it
        // was for the other rows.
        qToBigEndian(quint32(ECDocument::currentDocumentVersion() + 1), newer.data() + 12);
        QTest::newRow("garbage") << QByteArray("garbage.bin: not a document at all");
        QTest::newRow("truncated") << good.left(good.size() / 2);
        QTest::newRow("newer") << newer;
        QTest::newRow("empty") << QByteArray();
    }
    void failuresWriteNothing()
    {
        QFETCH(QByteArray, bytes);
        const QString input = path(QStringLiteral("bad.bin"));
        const QString out = path(QStringLiteral("bad.png"));
        write(input, bytes);
        // The rows share one output name, so a picture left by an earlier row must not count
        // against this one.
        QFile::remove(out);
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("256"), input, out }) != 0);
        QVERIFY(!QFileInfo::exists(out));
    }

    void badArgumentsFail()
    {
        QVERIFY(run({}) != 0);
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("zero"), path(QStringLiteral("fixture.emblara")), path(QStringLiteral("x.png")) }) != 0);
        QVERIFY(run({ QStringLiteral("-s"), QStringLiteral("64"), path(QStringLiteral("missing.emblara")), path(QStringLiteral("x.png")) }) != 0);
        // Both runs above name x.png, so one check covers them.
        QVERIFY(!QFileInfo::exists(path(QStringLiteral("x.png"))));
    }
};

QTEST_MAIN(TestThumbnailer)
#include "tst_thumbnailer.moc"
