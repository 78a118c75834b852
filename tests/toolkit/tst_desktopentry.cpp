// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/DesktopEntry.h"

#include <QTemporaryDir>
#include <QtTest>

// Programs are listed in menus by their plain names, with an icon only when it can be found.
class TestDesktopEntry : public QObject {
    Q_OBJECT

private slots:
    void read_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("hasIcon");
        // The tail in parentheses goes, leaving ImageMagick. It holds an equals sign too, so the
        // line has to be split at its first one.
        QTest::newRow("qualifier dropped, icon not installed")
            << QByteArray("[Desktop Entry]\nName=ImageMagick (color depth=q16)\nIcon=no-such-icon-anywhere\n")
            << "ImageMagick" << false;
        QTest::newRow("icon file by path")
            << QByteArray("[Desktop Entry]\nName=Viewer\nIcon=@ICON@\n") << "Viewer" << true;
        QTest::newRow("name of another group ignored")
            << QByteArray("[Desktop Action New]\nName=New Window\n[Desktop Entry]\nName=Painter\n") << "Painter"
            << false;
        // Dropping the parentheses here would leave no name, so the text stays whole.
        QTest::newRow("parentheses only") << QByteArray("[Desktop Entry]\nName=(beta)\n") << "(beta)" << false;
        // A hidden entry is read as one with an empty name.
        QTest::newRow("hidden entry") << QByteArray("[Desktop Entry]\nName=Gone\nHidden=true\n") << "" << false;
    }
    void read()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, name);
        QFETCH(bool, hasIcon);
        QTemporaryDir dir;
        QImage(16, 16, QImage::Format_ARGB32).save(dir.filePath(QStringLiteral("icon.png")));
        // The temporary directory's path is known only now, so the row carries a placeholder; rows
        // without it pass unchanged.
        contents.replace("@ICON@", dir.filePath(QStringLiteral("icon.png")).toUtf8());
        QFile file(dir.filePath(QStringLiteral("program.desktop")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
        // Closing flushes the contents to disk before they are read back by file name.
        file.close();
        const DesktopEntry entry = DesktopEntry::read(file.fileName());
        QCOMPARE(entry.name, name);
        // An icon that cannot be found leaves the field empty, so a filled field promises that
        // loadIcon gives an image.
        QCOMPARE(!entry.icon.isEmpty(), hasIcon);
        QCOMPARE(!entry.loadIcon().isNull(), hasIcon);
    }
};

QTEST_MAIN(TestDesktopEntry)
#include "tst_desktopentry.moc"
