// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>
#include <QString>

class ECDocument;
struct ECReadResult;

// Renders a document's primary artboard for file managers' thumbnails, from the core alone.
class GenerateImage {
public:
    // Once per process: the random helper and settings that are not the application's (a
    // thumbnail must look the same for every user setting).
    static void initEmblaraCoreStuff();
    // The drawing size of an artboard: its width and height truncated.
    static QSize drawingContextSize(const QSizeF& artboardSize);
    // The primary artboard as vectors, fitted into size × size on transparency. A null
    // image (with a reason) for unreadable, foreign or newer files.
    // With discardWithProcess the document is not torn down: the caller is about to exit.
    static QImage renderDocumentAtPath(const QString& path, int size, QString* reason = nullptr,
                                       bool discardWithProcess = false);
    // The same as drawn, with premultiplied alpha (writePNG takes it without a converted copy).
    // outOfMemory says when the memory available ran out, while reading or drawing.
    static QImage drawDocumentAtPath(const QString& path, int size, QString* reason = nullptr,
                                     bool discardWithProcess = false, bool* outOfMemory = nullptr);
    // Words for a read that gave no document, by the kind of its failure.
    static QString readFailureReason(const ECReadResult& result);
    // Writes the image as PNG, whole or not at all (a file beside it renamed over it), with the
    // core's streaming writer at its fastest level (no image plug-in lookup); false when the file
    // cannot be written.
    static bool writePNG(const QImage& image, const QString& path);

private:
    static QImage drawDocument(const ECDocument* document, int size, bool discardWithProcess);
};
