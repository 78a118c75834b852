// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCborMap>
#include <QColor>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QStringList>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

class ECBaseExportControllerJobDelegate;
class ECDocument;
class ECObjectsContainer;

/*
 * ECBaseExportControllerJob — the settings of one export (format, location, artboards,
 * labels, background, scale) and the rendering of them into a file. Jobs are stored per
 * export mode in the document and archived by class name with their stored properties.
 *
 * Rendering happens on a snapshot: `makeSnapshotForDocument` (main thread) copies the job
 * and the artboards to export; the snapshot then renders on any thread.
 */
class ECBaseExportControllerJob : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl urlToFinallySaveTo READ urlToFinallySaveTo WRITE setUrlToFinallySaveTo)
    Q_PROPERTY(QStringList objectContainerIdentifiersToExport READ objectContainerIdentifiersToExport WRITE
                   setObjectContainerIdentifiersToExport)
    // nil (allLabelsEnabled) = every label; otherwise only objects whose label is listed.
    Q_PROPERTY(bool allLabelsEnabled READ allLabelsEnabled WRITE setAllLabelsEnabled)
    Q_PROPERTY(
        QStringList enabledLabelsIdentifiers READ enabledLabelsIdentifiersList WRITE setEnabledLabelsIdentifiersList)
    Q_PROPERTY(bool showBackgroundObjects READ showBackgroundObjects WRITE setShowBackgroundObjects)
    Q_PROPERTY(int backgroundColorMode READ backgroundColorMode WRITE setBackgroundColorMode)
    Q_PROPERTY(
        QColor platformCustomBackgroundColor READ platformCustomBackgroundColor WRITE setPlatformCustomBackgroundColor)
    Q_PROPERTY(double zoomFactor READ zoomFactor WRITE setZoomFactor)
    Q_PROPERTY(double previewZoomFactor READ previewZoomFactor WRITE setPreviewZoomFactor)
    Q_PROPERTY(int previewBackgroundMode READ previewBackgroundMode WRITE setPreviewBackgroundMode)
    // Archived values of settings this build does not know; kept so that nothing is lost.
    Q_PROPERTY(QCborMap unknownArchiveValues READ unknownArchiveValues WRITE setUnknownArchiveValues STORED false)

public:
    enum BackgroundColorMode { BackgroundTransparent = 0, BackgroundArtboardColor = 1, BackgroundCustomColor = 2 };

    explicit ECBaseExportControllerJob(QObject* parent = nullptr);
    ~ECBaseExportControllerJob() override;

    // What the class stands for (class-level answers; also in the class registry's info).
    virtual QString jobDisplayName() const = 0;
    virtual QString resultPathExtension() const = 0; // empty for a folder
    virtual QImage jobPlatformIcon() const;
    virtual bool supportsMultipleObjectsContainerInSingleExportPass() const { return false; }
    virtual int exportControllerMode() const = 0;
    // Whether the writer makes pixels (size from zoom × dpi / 72) rather than vectors.
    virtual bool producesRasterImage() const { return true; }

    // Settings copied, delegates and the temporary result not.
    ECBaseExportControllerJob* copy() const;

    void addDelegate(ECBaseExportControllerJobDelegate* delegate);
    void removeDelegate(ECBaseExportControllerJobDelegate* delegate);
    QList<ECBaseExportControllerJobDelegate*> delegates() const { return m_delegates; }

    QUrl urlToFinallySaveTo() const { return m_url; }
    void setUrlToFinallySaveTo(const QUrl& url);
    // The parent folder exists and is writable, and an existing target is writable.
    bool checkIfURLToFinallySaveToIsWriteable() const;
    // Another job (never this one) saves to the same normalised path.
    bool urlToFinallySaveToIsDuplicateInAllJobs(const QList<ECBaseExportControllerJob*>& jobs) const;
    static QString normalizedPathOfURL(const QUrl& url);

    QString infoStringForUserDisplayForDocument(const ECDocument* document) const;

    QStringList objectContainerIdentifiersToExport() const { return m_containerIdentifiers; }
    void setObjectContainerIdentifiersToExport(const QStringList& identifiers);
    // The selected artboards in document order; with none selected (or none left), the
    // primary artboard when asked for a replacement. Formats of one artboard per file answer
    // only the first.
    QList<ECObjectsContainer*> objectsContainersToExportInDocument(const ECDocument* document,
                                                                   bool returnReplacementIfNoneSelected) const;
    ECObjectsContainer* objectsContainerToExportInDocument(const ECDocument* document,
                                                           bool returnReplacementIfNoneSelected) const;

    std::optional<QStringList> enabledLabelsIdentifiers() const;
    void setEnabledLabelsIdentifiers(const std::optional<QStringList>& identifiers);
    bool allLabelsEnabled() const { return m_allLabelsEnabled; }
    void setAllLabelsEnabled(bool flag);
    QStringList enabledLabelsIdentifiersList() const { return m_enabledLabels; }
    void setEnabledLabelsIdentifiersList(const QStringList& identifiers);

    bool showBackgroundObjects() const { return m_showBackgroundObjects; }
    void setShowBackgroundObjects(bool flag);
    int backgroundColorMode() const { return m_backgroundColorMode; }
    virtual void setBackgroundColorMode(int mode); // clamped to 0..2
    QColor platformCustomBackgroundColor() const { return m_customBackgroundColor; }
    void setPlatformCustomBackgroundColor(const QColor& color);
    // The colour under the artboard's objects; invalid = transparent.
    QColor backgroundColorForObjectsContainer(const ECObjectsContainer* container) const;

    double zoomFactor() const { return m_zoomFactor; }
    void setZoomFactor(double zoom); // clamped to 0.01..100
    double previewZoomFactor() const { return m_previewZoomFactor; }
    void setPreviewZoomFactor(double zoom);
    int previewBackgroundMode() const { return m_previewBackgroundMode; }
    void setPreviewBackgroundMode(int mode); // 0..3

    QCborMap unknownArchiveValues() const { return m_unknown; }
    void setUnknownArchiveValues(const QCborMap& values) { m_unknown = values; }

    // Raster density in dots per inch (72 where the format has none).
    virtual double resolutionDPI() const { return 72.0; }
    // Output pixels per point, supersampling excluded.
    double pixelsPerPoint() const { return zoomFactor() * resolutionDPI() / 72.0; }
    // The size of the output for an artboard: pixels (clamped to the pixel limit) for raster
    // formats, points for vector formats.
    QSizeF outputSizeForObjectsContainer(const ECObjectsContainer* container) const;
    QSize pixelSizeForObjectsContainer(const ECObjectsContainer* container) const;

    // Where the controller writes this job's result before it moves it into place (a file,
    // or a folder for PNG layers) in the core's temporary folder, and its size in bytes (a
    // folder counts its files; 0 when there is none).
    QUrl temporaryURLToSaveExecuteWithDocumentResultTo() const;
    qint64 byteSizeOfTemporaryResult() const;

    // A detached copy of the job and of the artboards it exports, with the objects it leaves
    // out (hidden labels, background objects) removed. Main thread.
    struct Snapshot {
        std::shared_ptr<ECBaseExportControllerJob> job;
        QList<std::shared_ptr<ECObjectsContainer>> containers;
        // The document's name: the title of files that carry one.
        QString title;
        // Set by the run: writers stop between strips, layers and pages once it turns true.
        std::shared_ptr<const std::atomic_bool> cancelled;
        bool isCancelled() const { return cancelled && cancelled->load(); }
    };
    Snapshot makeSnapshotForDocument(const ECDocument* document) const;
    // Renders a snapshot into path (file or folder); any thread. False with a reason.
    virtual bool writeSnapshot(const Snapshot& snapshot, const QString& path, QString* errorMessage) const = 0;

signals:
    void valueChanged(const QString& key);

protected:
    enum class ChangeKind { Compositor, Compression, URLs };
    // Emits the key and tells the delegates.
    void didChange(const QString& key, ChangeKind kind);
    // The settings several formats share, clamped to their ranges; a value that is not a
    // number gives the setting's default.
    static double clampedDpi(double value); // 1..65535, 72
    static double clampedSupersamplingFactor(double value); // 1..8, 1 (anti-aliasing, layer scale)
    static double clampedCompression(double value); // 0..1, 0.8
    static double clampedImageScaleFactor(double value); // (0, 1000), 2 (images in vector files)
    template <typename T>
    void setSetting(const char* key, T& member, const T& value, ChangeKind kind = ChangeKind::Compositor)
    {
        if (member == value)
            return;
        member = value;
        didChange(QString::fromLatin1(key), kind);
    }

private:
    QList<ECBaseExportControllerJobDelegate*> m_delegates;
    QUrl m_url;
    QStringList m_containerIdentifiers;
    bool m_allLabelsEnabled = true;
    QStringList m_enabledLabels;
    bool m_showBackgroundObjects = true;
    int m_backgroundColorMode = BackgroundTransparent;
    QColor m_customBackgroundColor { Qt::white };
    double m_zoomFactor = 1.0;
    double m_previewZoomFactor = 1.0;
    int m_previewBackgroundMode = 0;
    QCborMap m_unknown;
    mutable QString m_temporaryPath;
};
