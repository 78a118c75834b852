// SPDX-License-Identifier: GPL-3.0-or-later
#include "PasteCommand.h"

#include "BenchDocumentWindow.h"

#include "app/MyDocument.h"
#include "app/MyDocumentController.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/support/ECUndo.h"
#include "mainwindow/MainWindow.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/toolkit/ResponderChain.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Times copy, paste, undo and duplicate on an artboard filled with generated ellipses.
// runPasteCommand checks the options, builds the ellipses, empties the undo stack and then sends
// each command through PasteBenchDocument::perform, which uses the window's responder chain and
// lets the event loop settle. A connection to the artboard counts its "objects" notices. Each run
// sends an undo after the paste and after the duplicate, so that the next one starts from the same
// objects.
int failWith(const QString& message)
{
    std::fprintf(stderr, "emblara-bench paste: %s\n", qPrintable(message));
    return 1;
}

// The shown window of a new document.
struct PasteBenchDocument : BenchDocumentWindow {
    PasteBenchDocument() { document->showWindows(); }
    ECObjectsContainer* artboard() const { return document->document()->primaryObjectsContainer(); }
    // Runs a command as the menu does and answers the milliseconds until the window is idle.
    double perform(const char* action)
    {
        QElapsedTimer timer;
        timer.start();
        document->mainWindow()->responderChain()->perform(QString::fromLatin1(action));
        // Closing the group here keeps commands apart on the undo stack, so that "undo" takes back
        // the last one and not several at once.
        ECUndo::closeImplicitGroup(document->undoStack());
        settle();
        return double(timer.nsecsElapsed()) / 1e6;
    }
    static void settle()
    {
        // Handling an event can post others or schedule deletions, so one pass may not be enough;
        // processEvents() alone does not deliver the deletions here.
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

} // namespace

bool isPasteCommand(const QStringList& arguments) { return arguments.value(1) == QLatin1String("paste"); }

int runPasteCommand(const QStringList& arguments)
{
    int count = 8000;
    int runs = 1;
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        bool ok = true;
        if (arguments.at(i) == QLatin1String("--objects"))
            count = arguments.value(++i).toInt(&ok);
        else if (arguments.at(i) == QLatin1String("--runs"))
            runs = arguments.value(++i).toInt(&ok);
        else
            return failWith(QStringLiteral("unknown argument %1").arg(arguments.at(i)));
        if (!ok)
            return failWith(QStringLiteral("%1 needs a whole number").arg(arguments.at(i - 1)));
    }
    if (count < 1 || count > 1000000 || runs < 1 || runs > 100)
        return failWith(QStringLiteral("--objects must be 1 to 1000000, --runs 1 to 100"));

    PasteBenchDocument bench;
    ECObjectsContainer* board = bench.artboard();
    board->setSize(QSizeF(1920, 1080));
    {
        // Built in one batch: the views rebuild once, not per ellipse.
        ECObjectsContainer::Batch batch(board);
        for (int i = 0; i < count; ++i) {
            auto* ellipse = new ECEllipseObject(board);
            // Steps of 37 and 53 scatter the ellipses while x stays within 20 to 1899 and y within
            // 20 to 1059. Ellipse 51, for example, wraps to x = 20 + 1887 % 1880 = 27 and y = 20 +
            // 2703 % 1040 = 643.
            ellipse->setPosition(QPointF(20 + (i * 37) % 1880, 20 + (i * 53) % 1040));
            ellipse->setScale(QSizeF(24, 18));
            auto* fill = new ECFillWithColorFilter();
            fill->setColor(QColor::fromHsv((i * 7) % 360, 200, 220));
            ellipse->addFilter(fill);
            board->addObject(ellipse);
        }
    }
    // Building must not be undoable, or an "undo" could reach into it; settling keeps the first
    // layout and paint out of the figures.
    bench.document->undoStack()->clear();
    PasteBenchDocument::settle();

    int told = 0;
    QObject::connect(board, &ECObjectsContainer::valueChanged, [&told](const QString& key) {
        if (key == QLatin1String("objects"))
            ++told;
    });
    std::printf("paste of %d ellipses in a shown window\n", count);
    for (int run = 0; run < runs; ++run) {
        bench.perform("selectAll");
        const double copy = bench.perform("copy");
        // Reset after the copy and read before the undo, so that only notices from the paste
        // count.
        told = 0;
        const double paste = bench.perform("paste");
        const int toldForPaste = told;
        const int pasted = board->objectsCount() - count;
        const double undo = bench.perform("undo");
        bench.perform("selectAll");
        const double duplicate = bench.perform("duplicate");
        bench.perform("undo");
        std::printf("copy %.1f ms, paste %.1f ms (%d objects, the artboard told its views %d times), undo paste "
                    "%.1f ms, duplicate %.1f ms\n",
                    copy, paste, pasted, toldForPaste, undo, duplicate);
        if (pasted != count)
            return failWith(QStringLiteral("pasted %1 objects, not %2").arg(pasted).arg(count));
    }
    return 0;
}
