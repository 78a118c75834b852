// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_SVGNodePainter.h"

#include "core/import/ECSVGNodePainter.h"

#include <QPainter>
#include <QProcess>

// Supplies both sides of a rendering comparison and the measure between them. One image is painted
// straight from the parsed nodes, the other comes from running rsvg-convert on the file, and
// `meanDifference` reduces the pair to one number.
QImage paintSVGDocument(const ECSVGDocument& document, const QSize& size)
{
    return ECSVGNodePainter::paintDocument(document, size);
}

QImage renderWithRsvg(const QString& path, const QSize& size)
{
    QProcess process;
    process.start(QStringLiteral("rsvg-convert"),
                  { QStringLiteral("-w"), QString::number(size.width()), QStringLiteral("-h"),
                    QString::number(size.height()), path });
    // A tool that cannot start, runs past 30 seconds or reports an error gives a null image.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QImage::fromData(process.readAllStandardOutput(), "PNG")
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

double meanDifference(const QImage& a, const QImage& b)
{
    // Images of unequal size count as entirely different, since 255 is the largest possible mean.
    if (a.size() != b.size())
        return 255;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* px = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* py = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            total += std::abs(qRed(px[col]) - qRed(py[col])) + std::abs(qGreen(px[col]) - qGreen(py[col]))
                + std::abs(qBlue(px[col]) - qBlue(py[col])) + std::abs(qAlpha(px[col]) - qAlpha(py[col]));
    }
    // Four channels per pixel: one channel off by 8 everywhere gives 2.
    return total / (4.0 * x.width() * x.height());
}
