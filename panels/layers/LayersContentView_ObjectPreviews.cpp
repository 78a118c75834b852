// SPDX-License-Identifier: GPL-3.0-or-later
// Row previews: rendered one at a time on a worker from detached copies, visible rows
// first, and cached so that unchanged content is never rendered twice.
#include "panels/layers/LayersContentView.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECBackgroundObject.h"
#include "core/render/ECCompositor.h"
#include "panels/layers/LayersContentViewRowsContainerView.h"

#include <QCoreApplication>
#include <QPainter>
#include <QScreen>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

QString LayersContentView::previewIdentifierForObject(QObject* object)
{
    if (auto* base = qobject_cast<ECBaseObject*>(object))
        return base->uniqueIdentifier();
    if (auto* container = qobject_cast<ECObjectsContainer*>(object))
        return container->uniqueIdentifier();
    return {};
}

quint64 LayersContentView::previewContentNumberForObject(QObject* object)
{
    if (auto* base = qobject_cast<ECBaseObject*>(object))
        return base->contentIsDirtyMagicNumber();
    if (auto* container = qobject_cast<ECObjectsContainer*>(object))
        return container->contentIsDirtyMagicNumber();
    return 0;
}

void LayersContentView::collectObjectsToInvalidateForObject(ECBaseObject* object, QSet<ECBaseObject*>& set)
{
    // The object and its groups, then whatever shows one of them, and so on: an instance of
    // a group holding an instance of the object changes with it.
    QList<ECBaseObject*> pending;
    if (object)
        pending.append(object);
    while (!pending.isEmpty()) {
        ECBaseObject* current = pending.takeFirst();
        if (set.contains(current))
            continue;
        set.insert(current);
        for (ECGroupObject* group : current->allEnclosingGroupObjects())
            if (!set.contains(group))
                pending.append(group);
        for (ECBaseObject* instance : current->recursivelyCollectAllReferencingInstanceObjects())
            if (!set.contains(instance))
                pending.append(instance);
    }
}

bool LayersContentView::hasCachedPreviewForObject(QObject* object) const
{
    return m_objectIdentifierToPreviewImageMap.contains(previewIdentifierForObject(object));
}

void LayersContentView::invalidatePreviewCacheForObject(QObject* object)
{
    const QString identifier = previewIdentifierForObject(object);
    if (!identifier.isEmpty()) {
        m_objectIdentifierToPreviewImageMap.remove(identifier);
        ++m_previewInvalidations[identifier];
    }
    // A row in view keeps its old picture until the new one is ready: a row cleared on every
    // change blinks while the user edits. One out of view has nobody to blink for; it drops
    // the picture and asks again when it comes back.
    if (LayersContentViewBaseRowView* row = findRowForObject(object); row && row->parentWidget() != m_rowsContainerView)
        row->setPreviewImage(QImage());
}

void LayersContentView::invalidatePreviewCache()
{
    for (auto it = m_objectIdentifierToPreviewImageMap.cbegin(); it != m_objectIdentifierToPreviewImageMap.cend(); ++it)
        ++m_previewInvalidations[it.key()];
    m_objectIdentifierToPreviewImageMap.clear();
}

void LayersContentView::addObjectToCalculatePreview(QObject* object)
{
    if (!object || isTornDown())
        return;
    LayersContentViewBaseRowView* row = findRowForObject(object);
    if (!row)
        return;
    // A picture of this very content at this size is served at once.
    const QString identifier = previewIdentifierForObject(object);
    if (auto it = m_objectIdentifierToPreviewImageMap.find(identifier);
        it != m_objectIdentifierToPreviewImageMap.end()) {
        if (it->contentNumber == previewContentNumberForObject(object)
            && it->requestedSize == row->previewImageSizeToRequest()) {
            row->setPreviewImage(it->image);
            return;
        }
        m_objectIdentifierToPreviewImageMap.erase(it);
    }
    if (m_queuedPreviewObjects.contains(object))
        return;
    // Rows outside the view tree wait until they are scrolled near; a document of thousands
    // of objects would otherwise render (and keep) a preview for every row.
    if (!m_rowsContainerView || row->parentWidget() != m_rowsContainerView)
        return;
    m_objectsToCalculatePreviews.append({ object, QPointer<QObject>(object) });
    m_queuedPreviewObjects.insert(object);
    beginRebuildPreviewsTimerIfNecessary();
}

void LayersContentView::rowDidEnterRowsContainer(LayersContentViewBaseRowView* row)
{
    if (!row)
        return;
    // A picture kept through a change that was not rendered again (the row left the view
    // first) is old: the cache no longer holds it.
    QObject* object = row->representedObject();
    const auto it = m_objectIdentifierToPreviewImageMap.constFind(previewIdentifierForObject(object));
    const bool current = it != m_objectIdentifierToPreviewImageMap.cend()
        && it->contentNumber == previewContentNumberForObject(object)
        && it->requestedSize == row->previewImageSizeToRequest();
    if (row->previewImage().isNull() || !current)
        addObjectToCalculatePreview(object);
}

void LayersContentView::beginRebuildPreviewsTimerIfNecessary()
{
    if (!isTornDown() && !m_previewInFlight && !m_objectsToCalculatePreviews.isEmpty() && !m_previewTimer.isActive())
        m_previewTimer.start();
}

void LayersContentView::rebuildNextPreview()
{
    if (isTornDown() || m_previewInFlight)
        return;
    // Rows in view first. Queued objects whose rows went (or left the view tree) are
    // dropped: they ask again when they come back.
    qsizetype pick = -1;
    beginCalculatingVisibility();
    for (qsizetype i = 0; i < m_objectsToCalculatePreviews.size();) {
        const auto& [address, queued] = m_objectsToCalculatePreviews.at(i);
        LayersContentViewBaseRowView* row = queued ? findRowForObject(queued) : nullptr;
        if (!row || row->parentWidget() != m_rowsContainerView) {
            m_queuedPreviewObjects.remove(address);
            m_objectsToCalculatePreviews.removeAt(i);
            if (pick > i)
                --pick;
            continue;
        }
        if (pick < 0)
            pick = i;
        if (isRowWithFrameVisible(row->frameFromLastAlign(), false)) {
            pick = i;
            break;
        }
        ++i;
    }
    endCalculatingVisibility();
    if (pick < 0)
        return;
    const auto [address, object] = m_objectsToCalculatePreviews.takeAt(pick);
    m_queuedPreviewObjects.remove(address);
    LayersContentViewBaseRowView* row = object ? findRowForObject(object) : nullptr;

    // The copy is made here, from the live object; nothing live crosses to the worker.
    QObject* copy = nullptr;
    bool isContainer = false;
    if (auto* base = row ? qobject_cast<ECBaseObject*>(object.data()) : nullptr) {
        auto* group = qobject_cast<ECGroupObject*>(base);
        if ((base->hasValidMaskRect() || qobject_cast<ECBackgroundObject*>(base))
            && !(group && group->subObjectsCount() == 0)) {
            ECBaseObject* objectCopy = base->copy();
            if (objectCopy) {
                // Hidden and transparent objects still show in their rows.
                objectCopy->setEnabled(true);
                objectCopy->setOpacity(1.0);
                copy = objectCopy;
            }
        }
    } else if (auto* container = row ? qobject_cast<ECObjectsContainer*>(object.data()) : nullptr) {
        if (container->objectsCount() > 0) {
            copy = container->copy();
            isContainer = true;
        }
    }
    if (!copy) {
        // Nothing to render (an emptied group, an object without extent): the placeholder,
        // then the next one, but not within this call.
        if (row)
            row->setPreviewImage(QImage());
        QMetaObject::invokeMethod(this, &LayersContentView::rebuildNextPreview, Qt::QueuedConnection);
        return;
    }
    const QString identifier = previewIdentifierForObject(object);
    const quint64 contentNumber = previewContentNumberForObject(object);
    const quint64 invalidation = m_previewInvalidations.value(identifier);
    const QSize size = row->previewImageSizeToRequest();
    if (m_lastKnownBackingStoreScale == 0)
        m_lastKnownBackingStoreScale = devicePixelRatioF();
    const double scale = std::max<qreal>(1.0, m_lastKnownBackingStoreScale);

    m_previewInFlight = true;
    copy->moveToThread(nullptr); // adopted by the worker
    QPointer<LayersContentView> guard(this);
    const QColor rowBackground = palette().color(QPalette::Window);
    QThreadPool::globalInstance()->start(
        [copy, isContainer, size, scale, guard, object = object, identifier, contentNumber, invalidation,
         rowBackground]() {
            copy->moveToThread(QThread::currentThread());
            QImage image;
            // Drawn as the canvas draws them: an unstyled shape in its own grey, not in the
            // interface's text colour.
            if (isContainer)
                image = ECCompositor::imageFromObjectsContainer(static_cast<ECObjectsContainer*>(copy), QSizeF(size),
                                                                scale, true, false)
                            .createCGImageRef();
            else
                image = previewOnContrastingBackdrop(
                    ECCompositor::imageFromObject(static_cast<ECBaseObject*>(copy), QSizeF(size), scale, false, false)
                        .createCGImageRef(),
                    rowBackground);
            delete copy;
            if (!image.isNull())
                image.setDevicePixelRatio(scale);
            // qApp lives on the interface thread; the guard is checked there.
            QMetaObject::invokeMethod(
                qApp,
                [guard, object, identifier, contentNumber, invalidation, size, image]() {
                    if (guard)
                        guard->previewDidFinish(object, identifier, contentNumber, invalidation, size, image);
                },
                Qt::QueuedConnection);
        },
        -1);
}

QImage LayersContentView::previewOnContrastingBackdrop(const QImage& image, const QColor& rowBackground)
{
    if (image.isNull() || image.width() < 4 || image.height() < 4)
        return image;
    // The lightness of the ink, each pixel by its coverage.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    double weight = 0, lightness = 0;
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            if (alpha == 0)
                continue;
            weight += alpha;
            lightness += alpha * (0.299 * qRed(line[x]) + 0.587 * qGreen(line[x]) + 0.114 * qBlue(line[x])) / 255.0;
        }
    }
    if (weight < 255)
        return image;
    lightness /= weight;
    const QColor behind = rowBackground.toRgb();
    const double background = (0.299 * behind.red() + 0.587 * behind.green() + 0.114 * behind.blue()) / 255.0;
    if (std::abs(lightness - background) >= 0.3)
        return image;
    // A dark card under light ink, a light one under dark ink; the object sits inside it, so
    // that a shape filling its picture still shows its edge.
    const QColor card = lightness > 0.5 ? QColor(72, 72, 76) : QColor(236, 236, 238);
    // Painted in pixels; the ratio is set once done.
    QImage result(image.size(), QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF whole(QPointF(0, 0), QSizeF(image.size()));
    const double radius = std::min(whole.width(), whole.height()) * 0.18;
    painter.setPen(Qt::NoPen);
    painter.setBrush(card);
    painter.drawRoundedRect(whole, radius, radius);
    const double inset = std::min(whole.width(), whole.height()) * 0.12;
    painter.drawImage(whole.adjusted(inset, inset, -inset, -inset), argb);
    painter.end();
    result.setDevicePixelRatio(image.devicePixelRatio());
    return result;
}

void LayersContentView::previewDidFinish(const QPointer<QObject>& object, const QString& identifier,
                                         quint64 contentNumber, quint64 invalidation, const QSize& size,
                                         const QImage& image)
{
    m_previewInFlight = false;
    if (isTornDown())
        return;
    // Filed under the content the copy was made from, and only when nothing invalidated
    // the object meanwhile (its new content is queued and comes next).
    const bool current = object && m_previewInvalidations.value(identifier) == invalidation
        && previewContentNumberForObject(object) == contentNumber;
    if (current) {
        if (!image.isNull())
            m_objectIdentifierToPreviewImageMap.insert(identifier, { image, contentNumber, size });
        // No picture (drawing refused, nothing visible) shows the placeholder.
        if (LayersContentViewBaseRowView* row = findRowForObject(object);
            row && row->previewImageSizeToRequest() == size)
            row->setPreviewImage(image);
    }
    // One rendering per timer tick, so that editing stays smooth while rows catch up.
    beginRebuildPreviewsTimerIfNecessary();
}

void LayersContentView::backingStoreScaleMayHaveChanged()
{
    if (!isTornDown())
        backingStoreScaleDidChangeToForObjectPreviews(devicePixelRatioF());
}

void LayersContentView::watchScreenForBackingStoreScale(QScreen* screen)
{
    for (const QMetaObject::Connection& connection : std::as_const(m_screenScaleConnections))
        disconnect(connection);
    m_screenScaleConnections.clear();
    if (!screen)
        return;
    // The scale of a screen changes with its resolution or its dots per inch; the window's
    // ratio follows once the screen's change is through, hence queued.
    m_screenScaleConnections = {
        connect(screen, &QScreen::logicalDotsPerInchChanged, this, &LayersContentView::backingStoreScaleMayHaveChanged,
                Qt::QueuedConnection),
        connect(screen, &QScreen::physicalDotsPerInchChanged, this, &LayersContentView::backingStoreScaleMayHaveChanged,
                Qt::QueuedConnection),
        connect(screen, &QScreen::geometryChanged, this, &LayersContentView::backingStoreScaleMayHaveChanged,
                Qt::QueuedConnection),
    };
}

void LayersContentView::backingStoreScaleDidChangeToForObjectPreviews(qreal scale)
{
    if (qFuzzyCompare(scale, m_lastKnownBackingStoreScale))
        return;
    const bool first = m_lastKnownBackingStoreScale == 0;
    m_lastKnownBackingStoreScale = scale;
    invalidatePreviewCache();
    if (!first)
        objectsDidChange({}, nullptr);
}
