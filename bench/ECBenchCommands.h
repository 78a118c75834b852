// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSizeF>
#include <QStringList>

class ECDocument;

// The command-line figures of emblara-bench: "stress", "export" and "chain" ("render" is RenderCommand).
// Each answers the process exit code (0 success, 1 failure with a message on stderr).
class ECBenchCommands {
public:
    static bool handles(const QStringList& arguments);
    static int run(const QStringList& arguments);

    // A document of objectCount styled objects (several kinds, gradients, strokes, groups)
    // on one artboard (1920 × 1080 unless asked otherwise); the same count gives the same
    // document.
    static ECDocument* makeStressDocument(int objectCount, const QSizeF& artboardSize = QSizeF(1920, 1080));

private:
    static int stress(const QStringList& arguments);
    static int exportDocument(const QStringList& arguments);
    // A rectangle and N instances, each showing the one before (what a hostile file may hold).
    static int chain(const QStringList& arguments);
};
