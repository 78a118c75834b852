// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/startup/StartupWindowControllerSectionDocuments.h"
#include "platform/foundation/ClassRegistry.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>

class QThreadPool;
class QTimer;

// A tab of the startup window.
class StartupWindowControllerBaseSection : public QObject {
    Q_OBJECT
public:
    using Registry = ClassRegistry<StartupWindowControllerBaseSection>;

    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    // The registered class name of the view that shows the section; empty here.
    virtual QString viewClassName() const { return {}; }

private:
    QString m_title;
};

// A titled group of tiles.
class StartupWindowControllerSubSection : public QObject {
    Q_OBJECT
public:
    explicit StartupWindowControllerSubSection(const QString& title = {})
        : m_title(title)
    {
    }
    QString title() const { return m_title; }
    QList<StartupWindowDocumentPointer> documents() const { return m_documents; }
    void addDocument(const StartupWindowDocumentPointer& document) { m_documents.append(document); }
    void removeDocument(const StartupWindowDocumentPointer& document) { m_documents.removeAll(document); }

private:
    QString m_title;
    QList<StartupWindowDocumentPointer> m_documents;
};

// A section of tiles, whose thumbnails it renders in parallel.
class StartupWindowControllerSection : public StartupWindowControllerBaseSection {
    Q_OBJECT
public:
    StartupWindowControllerSection();
    ~StartupWindowControllerSection() override;

    QString viewClassName() const override { return QStringLiteral("StartupWindowControllerSectionContainerView"); }

    QList<StartupWindowControllerSubSection*> subSections() const { return m_subSections; }
    void addSubSection(StartupWindowControllerSubSection* subSection);
    QString noDocumentsPlaceholderString() const { return m_placeholder; }
    void setNoDocumentsPlaceholderString(const QString& text) { m_placeholder = text; }
    bool hasDocuments() const;

    bool isQueryingThumbnails() const { return m_isQueryingThumbnails; }
    // Renders the missing thumbnails; a request while a query runs retries every 0.5 s.
    void startQueryingImages();
    // Renders nothing more: those under way end, the rest are dropped (on quitting).
    void stopQueryingImages();
    // Where the renders run; the startup window controller owns the pool.
    void setThreadPool(QThreadPool* pool) { m_pool = pool; }
    // The thumbnail size in points and the pixels per point for the renders.
    static QSizeF thumbnailSize() { return QSizeF(174, 134); }
    static float largestScreenScale();
    // A fixed scale for the renders (benchmarks); 0 follows the screens.
    void setContentsScale(float scale) { m_contentsScale = scale; }

signals:
    void thumbnailQueryFinished();

private:
    void queryFinished();

    QList<StartupWindowControllerSubSection*> m_subSections;
    QString m_placeholder;
    bool m_isQueryingThumbnails = false;
    QPointer<QThreadPool> m_pool;
    QTimer* m_retryTimer = nullptr;
    QFutureWatcher<void>* m_watcher = nullptr;
    QList<StartupWindowDocumentPointer> m_queried;
    QElapsedTimer m_queryTime;
    float m_contentsScale = 0;
};
