// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startup/StartupWindowControllerSections.h"

#include "core/support/ECDrawingContextProvider.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QScreen>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <exception>

// Renders the missing thumbnails of a tab's tiles in parallel. startQueryingImages collects the
// items that need one, prepares them on the main thread and hands them to a QtConcurrent map,
// whose workers render each item and announce the change. The watcher then calls queryFinished on
// the main thread, which clears m_isQueryingThumbnails. That flag allows one query at a time,
// since the map and the watcher work on the single list m_queried.
Q_LOGGING_CATEGORY(startupSections, "emblara.startupwindow.sections")

StartupWindowControllerSection::StartupWindowControllerSection()
{
    m_retryTimer = new QTimer(this);
    m_retryTimer->setSingleShot(true);
    m_retryTimer->setInterval(500);
    connect(m_retryTimer, &QTimer::timeout, this, &StartupWindowControllerSection::startQueryingImages);
    m_watcher = new QFutureWatcher<void>(this);
    connect(m_watcher, &QFutureWatcher<void>::finished, this, &StartupWindowControllerSection::queryFinished);
}

StartupWindowControllerSection::~StartupWindowControllerSection()
{
    m_retryTimer->stop();
    // The workers hold the items they render; the section only waits for its own map, and
    // only for the renders under way: a window closing with many still to go (or the
    // application quitting) would otherwise wait for all of them.
    m_watcher->disconnect(this);
    m_watcher->cancel();
    // The map walks m_queried in place, so the member may not be destroyed before the last running
    // render returns.
    m_watcher->waitForFinished();
}

void StartupWindowControllerSection::stopQueryingImages()
{
    m_retryTimer->stop();
    // Does not wait: the watcher still reports finished once the running renders end, and
    // queryFinished then resets the flag.
    m_watcher->cancel();
}

void StartupWindowControllerSection::addSubSection(StartupWindowControllerSubSection* subSection)
{
    subSection->setParent(this);
    m_subSections.append(subSection);
}

bool StartupWindowControllerSection::hasDocuments() const
{
    for (const StartupWindowControllerSubSection* subSection : m_subSections)
        if (!subSection->documents().isEmpty())
            return true;
    return false;
}

float StartupWindowControllerSection::largestScreenScale()
{
    float scale = 1.0f;
    // Starts from 1, so no screens still gives a usable scale. With screens at 1 and 2 the result
    // is 2, and a 174 × 134 thumbnail is rendered for 348 × 268 pixels.
    for (const QScreen* screen : QGuiApplication::screens())
        scale = std::max(scale, float(screen->devicePixelRatio()));
    return scale;
}

void StartupWindowControllerSection::startQueryingImages()
{
    if (m_isQueryingThumbnails) {
        // Restarting the single-shot timer folds repeated requests into one retry, which collects
        // the missing items afresh.
        m_retryTimer->start();
        return;
    }
    QList<StartupWindowDocumentPointer> missing;
    for (const StartupWindowControllerSubSection* subSection : std::as_const(m_subSections))
        for (const StartupWindowDocumentPointer& document : subSection->documents())
            if (document->needsThumbnail())
                missing.append(document);
    if (missing.isEmpty())
        return;
    m_isQueryingThumbnails = true;
    m_queryTime.start();
    const float scale = m_contentsScale > 0 ? m_contentsScale : largestScreenScale();
    for (const StartupWindowDocumentPointer& document : std::as_const(missing))
        document->prepareThumbnailGeneration();
    // Kept as a member because the map refers to the list instead of copying it; it must stay
    // unchanged until queryFinished.
    m_queried = missing;
    QThreadPool* pool = m_pool ? m_pool.data() : QThreadPool::globalInstance();
    // The lambda's copies of the pointers keep each item alive until its render ends.
    m_watcher->setFuture(QtConcurrent::map(pool, m_queried, [scale](const StartupWindowDocumentPointer& document) {
        ECDrawingCallScope scope;
        if (!scope)
            return;
        // An exception leaving the lambda would be stored in the future and thrown again from
        // waitForFinished, which the destructor calls.
        try {
            document->generateThumbnailWithSize(StartupWindowControllerSection::thumbnailSize(), scale, QColorSpace());
        } catch (const std::exception& exception) {
            qCWarning(startupSections) << "Rendering a thumbnail failed:" << exception.what();
        } catch (...) {
            qCWarning(startupSections) << "Rendering a thumbnail failed";
        }
        document->announceThumbnailChange();
    }));
}

void StartupWindowControllerSection::queryFinished()
{
    qCInfo(startupSections, "Took %.2f to render %d sampled documents", m_queryTime.elapsed() / 1000.0,
           int(m_queried.size()));
    m_queried.clear();
    m_isQueryingThumbnails = false;
    emit thumbnailQueryFinished();
}
