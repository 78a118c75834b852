// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QStringList>

class MyDocumentController;

// Program entry: the application object, the document controller and the launch.
namespace EmblaraApplication {
// Opens the files named on the command line (documents, SVG files, images); without any,
// a new untitled document. Answers the number of documents open afterwards.
int openLaunchFiles(MyDocumentController* controller, const QStringList& paths);
int run(int argc, char** argv);
// Before anything else: a write past the file-size limit (ulimit -f) fails with its error,
// which a save reports, instead of ending the program with the edits unsaved.
void prepareProcess();
}
