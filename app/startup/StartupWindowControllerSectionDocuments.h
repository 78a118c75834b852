// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColorSpace>
#include <QDateTime>
#include <QImage>
#include <QMutex>
#include <QObject>
#include <QSharedPointer>
#include <QSizeF>

#include <atomic>
#include <functional>
#include <memory>

class ECBaseConfigurableObjectsContainerPreset;
class ECObjectsContainer;
class QMenu;
class QWidget;

// One tile's item of the startup window: it opens itself and renders its thumbnail. The
// thumbnail is written on worker threads under the item's lock; "thumbnail" is announced
// with valueChanged on the main thread.
class StartupWindowControllerSectionBaseDocument : public QObject {
    Q_OBJECT
public:
    using Completion = std::function<void()>;

    StartupWindowControllerSectionBaseDocument();
    ~StartupWindowControllerSectionBaseDocument() override;

    virtual void openWithCompletionHandler(Completion completion);
    bool hasThumbnailImage() const;
    QImage thumbnailImage() const;
    // Whether a query should render this item: no thumbnail yet, and not a file that failed
    // before and has not changed since.
    virtual bool needsThumbnail() const { return !hasThumbnailImage(); }
    // Called by the query on the main thread before the workers start.
    virtual void prepareThumbnailGeneration() { }
    // Worker thread. size in points, contentsScale pixels per point.
    virtual void generateThumbnailWithSize(const QSizeF& size, float contentsScale, const QColorSpace& colorSpace);
    // The tile's right-click menu; nullptr when the item has none. The caller owns it.
    virtual QMenu* contextualMenu(QWidget* parent);

    // Renders made by generateThumbnailWithSize over the run (for tests).
    static int renderCount() { return s_renderCount.load(); }

    // Posts the thumbnail change to the main thread.
    void announceThumbnailChange();

signals:
    void valueChanged(const QString& key);

protected:
    // Renders a container aspect-fitted into size × scale; null on failure.
    static QImage renderContainer(const ECObjectsContainer* container, const QSizeF& size, float contentsScale,
                                  const QColorSpace& colorSpace);
    void setThumbnail(const QImage& image);
    void countRender() { s_renderCount.fetch_add(1); }

    mutable QMutex m_thumbnailLock;
    QImage m_thumbnail; // guarded by m_thumbnailLock

private:
    static std::atomic<int> s_renderCount;
};

using StartupWindowDocumentPointer = QSharedPointer<StartupWindowControllerSectionBaseDocument>;
// Items live until the last holder lets go (a sub-section or a worker); they are deleted
// on their own thread.
StartupWindowDocumentPointer makeStartupWindowDocument(StartupWindowControllerSectionBaseDocument* document);

// A file-backed item: a sample or a recent document.
class StartupWindowControllerSectionFileDocument : public StartupWindowControllerSectionBaseDocument {
    Q_OBJECT
public:
    explicit StartupWindowControllerSectionFileDocument(const QString& path)
        : m_path(path)
    {
    }
    QString path() const { return m_path; }
    QDateTime currentFileChangeDate() const;
    bool needsThumbnail() const override;
    void generateThumbnailWithSize(const QSizeF& size, float contentsScale, const QColorSpace& colorSpace) override;

protected:
    // The recent item draws its name bar over the render.
    virtual QImage decorate(const QImage& render, float contentsScale) const
    {
        Q_UNUSED(contentsScale);
        return render;
    }

    QString m_path;
    QDateTime m_failedFileChangeDate; // guarded by m_thumbnailLock
    bool m_failed = false; // guarded by m_thumbnailLock
};

class StartupWindowControllerSectionSampleDocument : public StartupWindowControllerSectionFileDocument {
    Q_OBJECT
public:
    explicit StartupWindowControllerSectionSampleDocument(const QString& path)
        : StartupWindowControllerSectionFileDocument(path)
    {
    }
    // Opens a copy as an untitled document; the sample itself is never touched.
    void openWithCompletionHandler(Completion completion) override;
    static QString temporaryFileName() { return QStringLiteral("TempOpen.emblara"); }
};

class StartupWindowControllerSectionRecentDocument : public StartupWindowControllerSectionFileDocument {
    Q_OBJECT
public:
    explicit StartupWindowControllerSectionRecentDocument(const QString& path)
        : StartupWindowControllerSectionFileDocument(path)
    {
    }
    void openWithCompletionHandler(Completion completion) override;
    QMenu* contextualMenu(QWidget* parent) override;
    void removeThumbnailIfOutdated();
    void showInFileManager();
    // Takes the file off the recent list.
    void removeFromRecentDocuments();
    // A file that can't be opened keeps its tile: a card that says why (clicking it opens
    // the file and shows the whole error).
    void generateThumbnailWithSize(const QSizeF& size, float contentsScale, const QColorSpace& colorSpace) override;
    bool needsThumbnail() const override;
    // Why the file can't be opened; empty while it can or before it was tried.
    QString failureReason() const;

protected:
    QImage decorate(const QImage& render, float contentsScale) const override;

private:
    // A warning mark over the text, for a file without a picture.
    QImage failureCard(const QString& text, const QSizeF& size, float contentsScale) const;

    QDateTime m_generatedFileChangeDate; // guarded by m_thumbnailLock
    QString m_failureReason; // guarded by m_thumbnailLock
};

class StartupWindowControllerSectionPresetDocument : public StartupWindowControllerSectionBaseDocument {
    Q_OBJECT
public:
    // Takes the preset.
    explicit StartupWindowControllerSectionPresetDocument(ECBaseConfigurableObjectsContainerPreset* preset);
    ~StartupWindowControllerSectionPresetDocument() override;
    ECBaseConfigurableObjectsContainerPreset* preset() const { return m_preset.get(); }
    void openWithCompletionHandler(Completion completion) override;
    void prepareThumbnailGeneration() override;
    void generateThumbnailWithSize(const QSizeF& size, float contentsScale, const QColorSpace& colorSpace) override;

private:
    std::unique_ptr<ECBaseConfigurableObjectsContainerPreset> m_preset;
    // A copy of the artboard made on the main thread for the worker; guarded by the lock.
    ECObjectsContainer* m_renderCopy = nullptr;
};
