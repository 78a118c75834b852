// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/export/writers/ECPNGLayersWriter.h"

#include "core/export/writers/ECPNGWriter.h"
#include "core/export/writers/ECWriterSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

// Saves each layer as a PNG of the full canvas size, so the files line up when stacked. write has
// prepareFolder check the size and the folder, then paints one layer at a time on a transparent
// canvas and passes it to ECPNGWriter. fileNameForLayer puts a number before the cleaned layer
// name, which keeps equal names apart: index 2 of 12 layers, named "Back/Front", becomes "03
// Back_Front.png". The first failure stops the run and leaves the files already written.
QString ECPNGLayersWriter::fileNameForLayer(int index, int layerCount, const QString& layerName)
{
    // At least two digits, more when the count needs them: 120 layers give 001 to 120.
    const int digits = qMax(2, int(QString::number(qMax(1, layerCount)).size()));
    QString name;
    for (const QChar c : layerName.simplified()) {
        // Keep the name readable but never a path or a control sequence.
        const bool forbidden = c.category() == QChar::Other_Control || c == u'/' || c == u'\\' || c == u':' || c == u'*'
            || c == u'?' || c == u'"' || c == u'<' || c == u'>' || c == u'|';
        name.append(forbidden ? QChar(u'_') : c);
    }
    // Trimmed again because the cut can leave a space at the end.
    name = name.left(100).trimmed();
    while (name.startsWith(u'.'))
        name.remove(0, 1);
    const QString number = QStringLiteral("%1").arg(index + 1, digits, 10, QChar(u'0'));
    // A name of nothing but dots ends up empty, and the number alone then names the file.
    return name.isEmpty() ? number + QStringLiteral(".png") : number + u' ' + name + QStringLiteral(".png");
}

bool ECPNGLayersWriter::prepareFolder(const QString& folderPath, const QSize& canvasSize, QString* errorMessage)
{
    // Checked first, so an impossible size leaves no new folder behind.
    if (!ECWriterSupport::isSizeAllowed(canvasSize))
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("Layers of %1 × %2 pixels cannot be made.")
                                         .arg(canvasSize.width())
                                         .arg(canvasSize.height()));
    if (folderPath.isEmpty())
        return ECWriterSupport::fail(errorMessage, QStringLiteral("No folder was given to write the layers to."));
    const QFileInfo folderInfo(folderPath);
    if (folderInfo.exists() && !folderInfo.isDir())
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("“%1” is a file, not a folder.").arg(folderInfo.fileName()));
    QDir folder(folderPath);
    if (!folder.exists() && !QDir().mkpath(folderPath))
        return ECWriterSupport::fail(errorMessage,
                                     QStringLiteral("The folder “%1” cannot be created.").arg(folderInfo.fileName()));
    return true;
}

bool ECPNGLayersWriter::write(const QString& folderPath, const QSize& canvasSize, const QList<ECExportLayer>& layers,
                              qreal dpi, QStringList* writtenFiles, QString* errorMessage)
{
    // Cleared first, so after a failure the list holds just this call's files.
    if (writtenFiles)
        writtenFiles->clear();
    if (!prepareFolder(folderPath, canvasSize, errorMessage))
        return false;
    QDir folder(folderPath);
    for (int i = 0; i < layers.size(); ++i) {
        const ECExportLayer& layer = layers.at(i);
        QImage canvas(canvasSize, QImage::Format_ARGB32_Premultiplied);
        if (canvas.isNull())
            return ECWriterSupport::fail(errorMessage,
                                         QStringLiteral("There is not enough memory for the layer images."));
        canvas.fill(Qt::transparent);
        // A layer without an image still gets its transparent PNG, so the numbering has no gaps.
        // Parts outside the canvas are cut off.
        if (!layer.image.isNull()) {
            QPainter painter(&canvas);
            painter.drawImage(layer.position, layer.image);
        }
        const QString path = folder.absoluteFilePath(fileNameForLayer(i, int(layers.size()), layer.name));
        if (!ECPNGWriter::writeImage(canvas, path, dpi, errorMessage))
            return false;
        if (writtenFiles)
            writtenFiles->append(path);
    }
    return true;
}
