// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// `emblara-bench import IN.svg OUT.emblara`: imports the drawing into a new document
// through the application's importer and writes it. Answers the process's exit code.
int runImportCommand(int argc, char** argv);
