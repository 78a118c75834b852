// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

#include <vector>

// The command line: options answered and left, files handed on as named.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // The version rows expect "Emblara 4.0\n", which is made up of these two values, so they must
    // be set before any row runs.
    void initTestCase()
    {
        QCoreApplication::setApplicationName(QStringLiteral("Emblara"));
        QCoreApplication::setApplicationVersion(QStringLiteral("4.0"));
    }

    // Each row gives the arguments without the program name, then the expected kind, a piece of
    // the expected text and the expected files. The kind travels as an int, so the enum needs no
    // registration with Qt's meta-type system.
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("textHas"); // "" for no text
        QTest::addColumn<QStringList>("files");
        using R = CommandLine::Request;
        QTest::newRow("nothing") << QStringList {} << int(R::OpenFiles) << QString() << QStringList {};
        QTest::newRow("files in order") << QStringList { "b.emblara", "a logo.svg", "c.png" } << int(R::OpenFiles)
                                        << QString() << QStringList { "b.emblara", "a logo.svg", "c.png" };
        QTest::newRow("--help") << QStringList { "--help" } << int(R::ShowHelp) << "Usage:" << QStringList {};
        // Help wins over a file named beside it, and the file is not handed on. Looking for
        // "--version" checks that the help text lists the options.
        QTest::newRow("-h with a file") << QStringList { "x.emblara", "-h" } << int(R::ShowHelp) << "--version"
                                        << QStringList {};
        QTest::newRow("--help-all") << QStringList { "--help-all" } << int(R::ShowHelp) << "Usage:" << QStringList {};
        QTest::newRow("--version") << QStringList { "--version" } << int(R::ShowVersion) << "Emblara 4.0\n"
                                   << QStringList {};
        QTest::newRow("-v") << QStringList { "-v" } << int(R::ShowVersion) << "Emblara 4.0\n" << QStringList {};
        // A refusal hands on no files either, even though a usable name follows the bad option.
        QTest::newRow("unknown long option")
            << QStringList { "--frobnicate", "x.emblara" } << int(R::Refuse) << "frobnicate" << QStringList {};
        QTest::newRow("unknown short option") << QStringList { "-q" } << int(R::Refuse) << "Usage:" << QStringList {};
        // Everything after "--" is a file name, so "--help" is opened rather than answered. The
        // "--" itself is dropped from the list.
        QTest::newRow("after --, names that look like options")
            << QStringList { "a.emblara", "--", "--help", "-x.svg" } << int(R::OpenFiles) << QString()
            << QStringList { "a.emblara", "--help", "-x.svg" };
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, kind);
        QFETCH(QString, textHas);
        QFETCH(QStringList, files);
        // Puts the program name first, as in a real argument list. The comparison of files below
        // also shows that parse() does not take it for a file.
        arguments.prepend(QStringLiteral("emblara"));
        const CommandLine::Request request = CommandLine::parse(arguments);
        QCOMPARE(int(request.kind), kind);
        QCOMPARE(request.files, files);
        // An empty textHas demands that there is no text at all; it does not mean the text goes
        // unchecked.
        if (textHas.isEmpty())
            QVERIFY(request.text.isEmpty());
        else
            QVERIFY2(request.text.contains(textHas), qPrintable(request.text));
        // Only a refusal exits with 1, and its text must include the usage beside the complaint.
        if (kind == CommandLine::Request::Refuse) {
            QVERIFY(request.text.contains(QStringLiteral("Usage:")));
            QCOMPARE(request.exitCode(), 1);
        } else {
            QCOMPARE(request.exitCode(), 0);
        }

        // Asking for the usage or the version is seen before the application object exists.
        std::vector<QByteArray> bytes;
        for (const QString& argument : std::as_const(arguments))
            bytes.push_back(argument.toLocal8Bit());
        // These pointers borrow from `bytes`, which has to outlive them. No closing null is added,
        // so the count passed along is the only bound.
        std::vector<const char*> argv;
        for (const QByteArray& argument : bytes)
            argv.push_back(argument.constData());
        // Must agree with parse() on every row. For example, "x.emblara -h" asks only for text,
        // while "--help" after "--" does not, and neither does a refused option.
        const bool onlyText = kind == CommandLine::Request::ShowHelp || kind == CommandLine::Request::ShowVersion;
        QCOMPARE(CommandLine::asksOnlyForText(int(argv.size()), argv.data()), onlyText);
    }

    // The program answers on the terminal and exits, with no display to open a window on.
    void programAnswersWithoutAWindowSystem_data()
    {
        // An empty `out` or `err` means that stream is not checked, so unrelated warnings on it do
        // not fail a row.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        QTest::newRow("--help") << QStringList { "--help" } << 0 << "Usage:" << QString();
        QTest::newRow("--help-all") << QStringList { "--help-all" } << 0 << "-platform" << QString();
        QTest::newRow("--version") << QStringList { "--version" } << 0 << "Emblara 4.0" << QString();
        QTest::newRow("unknown option") << QStringList { "--nonsense" } << 1 << QString()
                                        << "Unknown option 'nonsense'";
    }
    void programAnswersWithoutAWindowSystem()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        QFETCH(QString, err);
        // A copy of this process's environment: the removals below affect only the program started
        // here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // The unknown option is refused before any window; it may use the test's platform.
        if (exitCode == 0)
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess program;
        program.setProcessEnvironment(environment);
        // EMBLARA_PROGRAM has to be a string literal supplied by the build, since QStringLiteral
        // accepts nothing else.
        program.start(QStringLiteral(EMBLARA_PROGRAM), arguments);
        // Waits up to two minutes. It is also false when the program could not be started.
        QVERIFY(program.waitForFinished(120000));
        const QString standardOutput = QString::fromLocal8Bit(program.readAllStandardOutput());
        const QString standardError = QString::fromLocal8Bit(program.readAllStandardError());
        // Checked before the exit code, which means nothing after a crash.
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        // QVERIFY2 instead of QCOMPARE, so that a failure prints what the program wrote to its
        // error stream.
        QVERIFY2(program.exitCode() == exitCode, qPrintable(standardError));
        if (!out.isEmpty())
            QVERIFY2(standardOutput.contains(out), qPrintable(standardOutput));
        if (!err.isEmpty()) {
            QVERIFY2(standardError.contains(err), qPrintable(standardError));
            QVERIFY(standardError.contains(QStringLiteral("Usage:")));
        }
    }
};

// Runs the tests under a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
