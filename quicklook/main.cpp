// SPDX-License-Identifier: GPL-3.0-or-later
#include "quicklook/GenerateImage.h"

#include "core/model/ECDocument.h"

#include <QGuiApplication>
#include <QSaveFile>

#include <cstdio>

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
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.size() != 4 || arguments.at(0) != QLatin1String("-s"))
        return usage();
    bool sizeOk = false;
    const int size = arguments.at(1).toInt(&sizeOk);
    if (!sizeOk || size <= 0 || size > 4096)
        return usage();

    QString reason;
    const QImage image = GenerateImage::renderDocumentAtPath(arguments.at(2), size, &reason);
    int status = 0;
    if (image.isNull()) {
        std::fprintf(stderr, "emblara-thumbnailer: %s: %s\n", qPrintable(arguments.at(2)), qPrintable(reason));
        status = 1;
    } else {
        // Written whole or not at all: a file manager must never cache a broken thumbnail.
        QSaveFile output(arguments.at(3));
        if (!output.open(QIODevice::WriteOnly) || !image.save(&output, "PNG") || !output.commit()) {
            std::fprintf(stderr, "emblara-thumbnailer: cannot write %s\n", qPrintable(arguments.at(3)));
            status = 1;
        }
    }
    ECDocument::teardownTempPath();
    return status;
}
