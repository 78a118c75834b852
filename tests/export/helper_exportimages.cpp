// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_exportimages.h"

#include <QDebug>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>

// Supplies a repeatable test picture, a colour comparison and a way to run external programs, so
// that tests can check exported files. The picture is built in layers: white, then noise over the
// whole lower half, then the solid blocks, and last the optional clearing of the lower right.
QImage exportTestImage(int width, int height, bool withTransparency)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    quint32 seed = 12345;
    for (int y = height / 2; y < height; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps at 32 bits, so the fixed seed yields the same noise on
            // each run.
            seed = seed * 1664525u + 1013904223u;
            const int noise = int((seed >> 24) % 64);
            line[x] = qRgb(qBound(0, x * 255 / width + noise - 32, 255), 90 + noise,
                           qBound(0, y * 255 / height - noise, 255));
        }
    }
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, width / 3, height / 2), QColor(220, 30, 40));
    painter.fillRect(QRect(width / 3, 0, width / 3, height / 2), QColor(30, 160, 60));
    // The last block takes the rounding remainder: at width 160 the blocks are 53, 53 and 54 wide.
    painter.fillRect(QRect(2 * width / 3, 0, width - 2 * width / 3, height / 2), QColor(40, 60, 200));
    if (withTransparency) {
        // Source mode overwrites the pixels; with the default mode, painting a transparent colour
        // would change nothing.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(QRect(width / 2, height / 2, width - width / 2, height - height / 2), Qt::transparent);
    }
    return image;
}

int colorDistance(QColor a, QColor b)
{
    return qMax(qMax(qAbs(a.red() - b.red()), qAbs(a.green() - b.green())),
                qMax(qAbs(a.blue() - b.blue()), qAbs(a.alpha() - b.alpha())));
}

bool hasTool(const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); }

bool runTool(const QString& program, const QStringList& arguments, QByteArray* stdOut, int timeoutMs)
{
    QProcess process;
    process.start(program, arguments);
    // Also false when the program could not be started, not just on a timeout. In both cases
    // stdOut is left untouched.
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (stdOut)
        *stdOut = process.readAllStandardOutput();
    // The exit code means nothing after a crash, so the exit status is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning().noquote() << program << arguments.join(' ') << "failed:" << process.readAllStandardError();
        return false;
    }
    return true;
}
