// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace CommandLine {

namespace {

// Turns the command line into a Request and prints the answer for those that need no window.
// asksOnlyForText looks at the raw arguments before an application object exists; parse makes the
// real decision afterwards, and answer prints what parse stored. Both parsers get their options
// from describe, so they accept and list the same ones.
QString tr(const char* text) { return QCoreApplication::translate("CommandLine", text); }

void describe(QCommandLineParser& parser)
{
    parser.setApplicationDescription(tr("Designs logos and vector graphics."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("files"), tr("Documents, SVG files or images to open."),
                                 QStringLiteral("[files...]"));
}

} // namespace

// Uses the parser's parse(), which reports errors back, where process() would print and exit by
// itself. Errors come first, then help, then version: "-v -h" shows the help.
Request parse(const QStringList& arguments)
{
    QCommandLineParser parser;
    describe(parser);
    Request request;
    if (!parser.parse(arguments)) {
        request.kind = Request::Refuse;
        request.text = parser.errorText() + QLatin1Char('\n') + parser.helpText();
        return request;
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
        request.kind = Request::ShowHelp;
        request.text = parser.helpText();
        request.withQtOptions = parser.isSet(QStringLiteral("help-all"));
        return request;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        request.kind = Request::ShowVersion;
        request.text = QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
            + QLatin1Char('\n');
        return request;
    }
    // The kind stays OpenFiles, also when no file is named.
    request.files = parser.positionalArguments();
    return request;
}

// Compares whole arguments only: "a.svg -v" gives true, "-- --help" gives false because what
// follows "--" is a file name, and joined short options such as "-hv" are not recognized.
bool asksOnlyForText(int argc, const char* const* argv)
{
    for (int i = 1; i < argc && argv[i]; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--") == 0)
            return false;
        for (const char* option : { "-h", "--help", "--help-all", "-v", "--version" }) {
            if (std::strcmp(argument, option) == 0)
                return true;
        }
    }
    return false;
}

int answer(const Request& request)
{
    if (request.kind == Request::OpenFiles)
        return 0;
    // Processing needs the application's arguments; without an application object the stored help
    // text is printed instead.
    if (request.withQtOptions && QCoreApplication::instance()) {
        // Only the parser itself knows the toolkit's options: it prints them all and exits.
        QCommandLineParser parser;
        describe(parser);
        parser.process(QCoreApplication::arguments());
    }
    std::FILE* stream = request.kind == Request::Refuse ? stderr : stdout;
    std::fputs(request.text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
    return request.exitCode();
}

}
