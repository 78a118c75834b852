// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicklook/GenerateImage.h"

#include "core/model/ECDocument.h"

#include <QGuiApplication>
#include <QThreadPool>

#include <cstdio>
#include <cstdlib>

namespace {
int usage()
{
    std::fputs("usage: emblara-thumbnailer -s SIZE INPUT OUTPUT\n", stderr);
    return 2;
}
}

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // No event loop runs here: the plain event dispatcher spares setting up GLib's.
    qputenv("QT_NO_GLIB", "1");
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("-s"))
        return usage();
    bool sizeOk = false;
    const int size = arguments.at(1).toInt(&sizeOk);
    if (!sizeOk || size <= 0 || size > 4096)
        return usage();

    // Drawn on a pool thread: Qt then fills on that thread alone instead of starting a worker
    // per core for each large fill, which costs a small picture more than the fill itself.
    QString reason;
    QImage image;
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    QThreadPool::globalInstance()->start([&] { image = GenerateImage::renderDocumentAtPath(arguments.at(2), size, &reason, true); });
    QThreadPool::globalInstance()->waitForDone();
    int status = 0;
    if (image.isNull()) {
        std::fprintf(stderr, "emblara-thumbnailer: %s: %s\n", qPrintable(arguments.at(2)), qPrintable(reason));
        status = 1;
    } else if (!GenerateImage::writePNG(image, arguments.at(3))) {
        std::fprintf(stderr, "emblara-thumbnailer: cannot write %s\n", qPrintable(arguments.at(3)));
        status = 1;
    }
    ECDocument::teardownTempPath();
    // Everything else the process holds goes with it; tearing it down would only cost time.
    std::fflush(nullptr);
    std::_Exit(status);
}
