// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

// What the command line asks of a launch: files to open, or a text to answer with and exit
// (usage, version, or the usage after an option it doesn't know).
namespace CommandLine {

struct Request {
    enum Kind { OpenFiles, ShowHelp, ShowVersion, Refuse };
    Kind kind = OpenFiles;
    QStringList files; // in the order named, as given
    QString text; // printed for every kind but OpenFiles
    bool withQtOptions = false; // --help-all: the usage lists the toolkit's own options too
    // Exit status of a launch that only answers.
    int exitCode() const { return kind == Refuse ? 1 : 0; }
};

// The arguments as the application object leaves them (its own options taken out), the
// program's name first.
Request parse(const QStringList& arguments);

// Whether the arguments only ask for the usage or the version, before any "--": such a
// launch needs no window system.
bool asksOnlyForText(int argc, const char* const* argv);

// Prints the request's text (on standard error when refused) and answers the exit status.
int answer(const Request& request);

}
