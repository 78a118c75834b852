// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/imaging/ECImageSegmentationMaskGenerator.h"

#include "core/imaging/ECImagingModule.h"
#include "core/support/ECGuardedDelegate.h"

#include <QFuture>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <array>
#include <atomic>
#include <climits>
#include <cmath>
#include <deque>
#include <limits>
#include <map>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// Edge length in pixels of the square blocks that history and value ranges work in. A stroke
// stores just the blocks it touches, so a small edit of a large mask costs a few kilobytes rather
// than a full copy. A full block is 128 × 128 = 16384 bytes, and blocks at the right and bottom
// edges may be smaller.
constexpr int TileSize = 128;

using Lab = ECSegmentationLab;
using LabelLevel = ECSegmentationLevel;
using Prepared = ECSegmentationLevels;

float labDistance(const Lab& x, const Lab& y) { return ecSegmentationLabDistance(x, y); }

// One block of the mask on both sides of a stroke. Keeping both lets undo and redo copy bytes
// without replaying the operation.
struct TileBackup {
    int index = 0;
    QByteArray before;
    QByteArray after;
};

// What one undo or redo moves: the union of its block rectangles, the blocks, and their size
// counting both sides. A full block adds 32768 to bytes.
struct UndoStep {
    QRect rect;
    std::vector<TileBackup> tiles;
    qint64 bytes = 0;
};

// Brings a supplied mask to one byte per pixel at exactly the image size, ignoring its aspect
// ratio. The other methods index the mask with image coordinates, so a different size would break
// them.
QImage greyMaskOfSize(const QImage& source, const QSize& size)
{
    QImage grey;
    if (source.hasAlphaChannel()) {
        // Transparent parts of a mask given with alpha count as hidden.
        QImage flat(source.size(), QImage::Format_RGB32);
        // A new QImage has undefined pixels, so the black base must be laid down first. White at
        // half alpha then ends up as mid grey.
        flat.fill(Qt::black);
        QPainter painter(&flat);
        painter.drawImage(0, 0, source);
        painter.end();
        grey = flat.convertToFormat(QImage::Format_Grayscale8);
    } else {
        grey = source.convertToFormat(QImage::Format_Grayscale8);
    }
    // Smooth scaling produces in-between greys along hard edges, so a scaled mask can hold partly
    // visible pixels.
    if (grey.size() != size)
        grey = grey.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return grey.copy();
}

// Sets every pixel of `mask` inside `rect` (image pixels) that belongs to `label` on the level.
void paintLabel(QImage& mask, const LabelLevel& level, int label, const QRect& rect, uchar value)
{
    const int w = mask.width(), h = mask.height();
    const bool sameGrid = level.width == w && level.height == h;
    std::vector<int> columns;
    // The label grid may be coarser than the image. The column for each x is worked out once per
    // call instead of once per pixel. With a 100-wide grid and a 400-wide image, x = 6 maps to
    // int(6.5 * 0.25) = 1 and x = 399 to 99.
    if (!sameGrid) {
        columns.resize(size_t(rect.width()));
        for (int x = rect.left(); x <= rect.right(); ++x)
            columns[size_t(x - rect.left())] = std::min(level.width - 1, int((x + 0.5) * level.width / w));
    }
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        // Sampling at the pixel centre, as for the columns, keeps both axes aligned. The min
        // guards the last row against rounding past the grid.
        const int ly = sameGrid ? y : std::min(level.height - 1, int((y + 0.5) * level.height / h));
        const quint16* labels = level.labels.data() + size_t(ly) * level.width;
        uchar* row = mask.scanLine(y);
        if (sameGrid) {
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (labels[x] == label)
                    row[x] = value;
        } else {
            for (int x = rect.left(); x <= rect.right(); ++x)
                if (labels[columns[size_t(x - rect.left())]] == label)
                    row[x] = value;
        }
    }
}

// A label box in image pixels.
QRect imageRectOfBox(const LabelLevel& level, const QRect& box, const QSize& imageSize)
{
    // On equal grids the box is already exact and needs no margin.
    if (level.width == imageSize.width() && level.height == imageSize.height())
        return box;
    const double sx = double(imageSize.width()) / level.width, sy = double(imageSize.height()) / level.height;
    // The box is scaled outwards with a spare pixel, so rounding cannot cut off pixels that
    // paintLabel would assign to the label. At a scale of 4, columns 10 to 19 cover image pixels
    // 40 to 79, and the result spans 39 to 80. Extra pixels do no harm, because paintLabel checks
    // the label of each one.
    const int left = std::max(0, int(std::floor(box.left() * sx)) - 1);
    const int top = std::max(0, int(std::floor(box.top() * sy)) - 1);
    const int right = std::min(imageSize.width() - 1, int(std::ceil((box.right() + 1) * sx)));
    const int bottom = std::min(imageSize.height() - 1, int(std::ceil((box.bottom() + 1) * sy)));
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Smallest rectangle holding all differing pixels, or an empty one if the images match. Both
// images must have the same size and one byte per pixel, since the rows of b are read with the
// width of a.
QRect differenceRect(const QImage& a, const QImage& b)
{
    int top = -1, bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
        const uchar* ra = a.constScanLine(y);
        const uchar* rb = b.constScanLine(y);
        // Comparing whole rows first skips unchanged ones cheaply. It covers the pixel width
        // alone, so padding at the end of a scan line does not matter.
        if (std::equal(ra, ra + a.width(), rb))
            continue;
        if (top < 0)
            top = y;
        bottom = y;
        int x0 = 0;
        while (x0 < a.width() && ra[x0] == rb[x0])
            ++x0;
        int x1 = a.width() - 1;
        // The row is known to differ, so x0 stops on a differing pixel and this scan can end there
        // at the latest.
        while (x1 > x0 && ra[x1] == rb[x1])
            --x1;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    if (top < 0)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

// State shared by strokes, history and previews. A change runs backup, then writes the pixels,
// then calls changed, which refreshes the block ranges and queues one notification. Worker jobs
// get copies of their input and hand results back through queued calls, so the mask is not written
// from the pool.
struct ECImageSegmentationMaskGenerator::Private {
    std::shared_ptr<const ECImageDescriptor> image;
    QImage mask; // Grayscale8, image-sized, 255 = visible
    int tilesX = 0;
    int tilesY = 0;
    // Lowest and highest mask value of each block, indexed like the blocks. They answer questions
    // about the whole mask without scanning its pixels, and hold as long as each write is followed
    // by changed.
    std::vector<uchar> tileMin;
    std::vector<uchar> tileMax;

    // Preparation.
    QThreadPool pool;
    QFuture<void> preparation;
    // Shared ownership lets the preparation job hold the flag by itself, while teardown sets it to
    // stop the work.
    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<Prepared> prepared;
    bool started = false;
    bool tornDown = false;
    // Highest progress passed on so far. Reports at or below it are dropped, so the delegate sees
    // rising values.
    double lastProgress = 0;

    ECGuardedDelegate<ECImageSegmentationGeneratorDelegate> delegate;

    // Strokes and history.
    int strokeDepth = 0;
    bool implicitStroke = false;
    // First-seen bytes of each block touched by the open stroke, keyed by block index. Closing the
    // stroke compares them with the mask, and discarding it writes them back.
    std::map<int, QByteArray> strokeBefore;
    std::deque<UndoStep> undo;
    std::deque<UndoStep> redo;
    // Sum of the steps in undo alone. Steps move out of it on undo and back in on redo, so the
    // redo list does not count against the limit.
    qint64 undoBytes = 0;

    // Preview mode.
    bool inPreview = false;
    QImage snapshot;
    // Raised by each new preview request and by a reset, a discard, a teardown or the end of the
    // mode. A result whose number no longer matches is dropped.
    quint64 serial = 0;
    // Number of the request whose result has not been applied yet, or 0 for none. It stops a
    // result from being applied twice, as one can arrive by queued call and by waiting.
    quint64 pendingSerial = 0;
    QFuture<QImage> pending;
    mutable bool differenceDirty = true;
    mutable std::shared_ptr<const ECImageDescriptor> difference;

    // Results.
    bool notificationScheduled = false;
    QRect dirty;

    // Block index to image rectangle, counted row by row and cut at the mask edge. In a 300 × 200
    // image there are 3 × 2 blocks, and index 5 is column 2, row 1: origin (256, 128), size 44 ×
    // 72.
    QRect tileRect(int index) const
    {
        const int tx = index % tilesX, ty = index / tilesX;
        return QRect(tx * TileSize, ty * TileSize, TileSize, TileSize).intersected(mask.rect());
    }
    // Packs the rows without scan line padding, so an edge block of 44 × 72 takes 3168 bytes and
    // two copies can be compared directly.
    QByteArray readTile(int index) const
    {
        const QRect r = tileRect(index);
        QByteArray bytes(qsizetype(r.width()) * r.height(), Qt::Uninitialized);
        for (int y = 0; y < r.height(); ++y)
            memcpy(bytes.data() + qsizetype(y) * r.width(), mask.constScanLine(r.top() + y) + r.left(),
                   size_t(r.width()));
        return bytes;
    }
    // Counterpart of readTile. The bytes must come from the same block index, because the row
    // length is taken from that block's own width. It does not refresh the ranges, so callers
    // follow it with changed.
    void writeTile(int index, const QByteArray& bytes)
    {
        const QRect r = tileRect(index);
        for (int y = 0; y < r.height(); ++y)
            memcpy(mask.scanLine(r.top() + y) + r.left(), bytes.constData() + qsizetype(y) * r.width(),
                   size_t(r.width()));
    }
    // Calls f with the index of each block the rectangle meets. Clipping first keeps the indices
    // in range and makes a null mask a no-op. Columns 100 to 299 touch blocks 0, 1 and 2 of a row.
    template <class F> void forTilesIn(const QRect& rect, F f) const
    {
        const QRect r = rect.intersected(mask.rect());
        if (r.isEmpty())
            return;
        for (int ty = r.top() / TileSize; ty <= r.bottom() / TileSize; ++ty)
            for (int tx = r.left() / TileSize; tx <= r.right() / TileSize; ++tx)
                f(ty * tilesX + tx);
    }
    // Keeps the bytes of every tile of the rectangle before the stroke first changes it.
    void backup(const QRect& rect)
    {
        forTilesIn(rect, [this](int index) {
            // A block already kept must not be read again, or a second change in the same stroke
            // would replace the original bytes with altered ones.
            if (!strokeBefore.count(index))
                strokeBefore.emplace(index, readTile(index));
        });
    }
    void updateTileRange(const QRect& rect)
    {
        // Whole blocks are scanned even when a small part changed, because overwriting the lowest
        // or highest pixel can move the range either way.
        forTilesIn(rect, [this](int index) {
            const QRect r = tileRect(index);
            uchar lo = 255, hi = 0;
            for (int y = r.top(); y <= r.bottom(); ++y) {
                const uchar* row = mask.constScanLine(y);
                const auto [mn, mx] = std::minmax_element(row + r.left(), row + r.right() + 1);
                lo = std::min(lo, *mn);
                hi = std::max(hi, *mx);
            }
            tileMin[size_t(index)] = lo;
            tileMax[size_t(index)] = hi;
        });
    }
    void trimHistory()
    {
        // Oldest steps go first until both limits hold. A single step larger than the byte limit
        // is removed too, leaving the history empty.
        while (!undo.empty() && (int(undo.size()) > MaximumUndoSteps || undoBytes > MaximumUndoBytes)) {
            undoBytes -= undo.front().bytes;
            undo.pop_front();
        }
    }
};

// Leaves the mask null and the block lists empty. Editing methods return early in that state, and
// the mask counts as completely opaque because there is no block to say otherwise.
ECImageSegmentationMaskGenerator::ECImageSegmentationMaskGenerator(QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
{
}

// Starts from the given mask or, without one, from a fully visible mask. A missing or null image
// leaves the object in the same empty state as the plain constructor, apart from the number of
// detail levels.
ECImageSegmentationMaskGenerator::ECImageSegmentationMaskGenerator(
    const std::shared_ptr<const ECImageDescriptor>& image, const std::shared_ptr<const ECImageDescriptor>& mask,
    int detailLevels, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Private>())
    , m_detailLevels(std::clamp(detailLevels, 1, int(ecSegmentationRegionSizes.size())))
{
    d->pool.setMaxThreadCount(2);
    if (!image || image->isNull())
        return;
    d->image = image;
    const QSize size = image->size();
    if (mask && !mask->isNull()) {
        d->mask = greyMaskOfSize(mask->image(), size);
    } else {
        d->mask = QImage(size, QImage::Format_Grayscale8);
        d->mask.fill(255);
    }
    // Rounds up so a partial block at the edge gets its own index: a width of 300 gives (300 +
    // 127) / 128 = 3.
    d->tilesX = (size.width() + TileSize - 1) / TileSize;
    d->tilesY = (size.height() + TileSize - 1) / TileSize;
    d->tileMin.assign(size_t(d->tilesX) * d->tilesY, 255);
    d->tileMax.assign(size_t(d->tilesX) * d->tilesY, 255);
    d->updateTileRange(d->mask.rect());
}

ECImageSegmentationMaskGenerator::~ECImageSegmentationMaskGenerator() { ECImageSegmentationMaskGenerator::teardown(); }

void ECImageSegmentationMaskGenerator::setDelegate(ECImageSegmentationGeneratorDelegate* delegate)
{
    d->delegate.set(delegate);
}

ECImageSegmentationGeneratorDelegate* ECImageSegmentationMaskGenerator::delegate() const { return d->delegate.live(); }

// MARK: - Preparation

void ECImageSegmentationMaskGenerator::startWithCompletionBlock(std::function<void()> completion)
{
    // Preparation runs at most once per object; later calls return without calling their
    // completion.
    if (d->started || d->tornDown)
        return;
    d->started = true;
    QPointer<ECImageSegmentationMaskGenerator> guard(this);
    auto cancelled = d->cancelled;
    // Without an image there is nothing to prepare, but the completion still comes through the
    // event loop, so callers see it after this method has returned, as in the normal case.
    if (!d->image) {
        QMetaObject::invokeMethod(
            this,
            [guard, completion] {
                if (guard && !guard->d->tornDown && completion)
                    completion();
            },
            Qt::QueuedConnection);
        return;
    }
    const QImage original = d->image->image();
    const int levels = m_detailLevels;
    // The pool gets room for the preparation and a preview request.
    d->pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));

    // Runs on the worker, so it touches no member state there and posts to the object's own
    // thread. The checks are repeated on arrival, because the object may have been torn down while
    // the call was queued.
    auto report = [this, guard, cancelled](double progress) {
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [guard, progress] {
                if (!guard || guard->d->tornDown || progress <= guard->d->lastProgress)
                    return;
                guard->d->lastProgress = progress;
                if (auto* delegate = guard->delegate())
                    delegate->imageSegmentationGeneratorRenderProgressChangedTo(guard.data(), progress);
            },
            Qt::QueuedConnection);
    };

    // The job may use this as the target of its queued calls because teardown, which the
    // destructor runs, waits for the pool. If there is no module or no result, the job ends
    // without posting, so isPrepared stays false and the completion does not run.
    d->preparation = QtConcurrent::run(&d->pool, [this, guard, cancelled, original, levels, report, completion] {
        const ECImagingModule::Functions* module = ECImagingModule::functions();
        if (!module)
            return;
        auto prepared = module->segmentationLevels(original, levels, MaximumWorkingPixels, MaximumLabelPixels,
                                                   *cancelled, report);
        if (!prepared)
            return;
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(
            this,
            [guard, prepared, completion] {
                if (!guard || guard->d->tornDown)
                    return;
                // The levels become visible to other methods here, on the object's own thread and
                // before the completion, so the completion can already use them.
                guard->d->prepared = prepared;
                // Guarantees a closing 1.0 even if the worker's last report was lower, and avoids
                // sending it twice.
                if (guard->d->lastProgress < 1.0) {
                    guard->d->lastProgress = 1.0;
                    if (auto* delegate = guard->delegate())
                        delegate->imageSegmentationGeneratorRenderProgressChangedTo(guard.data(), 1.0);
                }
                if (completion)
                    completion();
                // The completion may have destroyed or torn down the generator, so both are
                // checked again before it is used.
                if (guard && !guard->d->tornDown)
                    guard->scheduleResultNotification();
            },
            Qt::QueuedConnection);
    });
}

bool ECImageSegmentationMaskGenerator::isPrepared() const { return d->prepared != nullptr; }

// Safe to repeat: later calls return at once. The flags are set before the wait so that running
// work can stop early and calls already queued do nothing when they arrive. It blocks until the
// pool is idle, after which no job refers to this object.
void ECImageSegmentationMaskGenerator::teardown()
{
    if (d->tornDown)
        return;
    d->tornDown = true;
    d->cancelled->store(true);
    ++d->serial;
    d->pool.waitForDone();
    d->delegate.set(nullptr);
}

// Gives 0 before preparation has finished and for a level out of range.
int ECImageSegmentationMaskGenerator::labelCountAtLevel(int level) const
{
    if (!d->prepared || level < 0 || level >= int(d->prepared->levels.size()))
        return 0;
    return d->prepared->levels[size_t(level)].count();
}

// MARK: - Answers

std::shared_ptr<const ECImageDescriptor> ECImageSegmentationMaskGenerator::imageDescriptor() const { return d->image; }

std::shared_ptr<const ECImageDescriptor> ECImageSegmentationMaskGenerator::maskImageDescriptor() const
{
    if (d->mask.isNull())
        return nullptr;
    return std::make_shared<const ECImageDescriptor>(d->mask);
}

QImage ECImageSegmentationMaskGenerator::maskImageInRect(const QRect& rect) const
{
    return d->mask.copy(rect.intersected(d->mask.rect()));
}

const QImage& ECImageSegmentationMaskGenerator::mask() const { return d->mask; }

// Looks at one byte per block: if each block's lowest value is 255, so is each pixel.
bool ECImageSegmentationMaskGenerator::maskIsCompletelyOpaque() const
{
    return std::all_of(d->tileMin.begin(), d->tileMin.end(), [](uchar v) { return v == 255; });
}

bool ECImageSegmentationMaskGenerator::canUndo() const { return !d->undo.empty() && !d->inPreview; }
bool ECImageSegmentationMaskGenerator::canRedo() const { return !d->redo.empty() && !d->inPreview; }
bool ECImageSegmentationMaskGenerator::canResetMask() const { return !maskIsCompletelyOpaque(); }

// Needs hidden pixels to take colours from, visible ones left to hide, and the prepared labels to
// compare.
bool ECImageSegmentationMaskGenerator::canSelectSimilarColors() const { return canExpandContract() && d->prepared; }

// Splits the greys at 128: a pixel of 127 counts as hidden and one of 128 as visible. Both kinds
// must occur, or there is no border to move.
bool ECImageSegmentationMaskGenerator::canExpandContract() const
{
    const bool hidden = std::any_of(d->tileMin.begin(), d->tileMin.end(), [](uchar v) { return v < 128; });
    const bool visible = std::any_of(d->tileMax.begin(), d->tileMax.end(), [](uchar v) { return v >= 128; });
    return hidden && visible;
}

bool ECImageSegmentationMaskGenerator::isInPreviewMode() const { return d->inPreview; }

int ECImageSegmentationMaskGenerator::undoStepCount() const { return int(d->undo.size()); }

// MARK: - Results

void ECImageSegmentationMaskGenerator::changed(const QRect& rect)
{
    const QRect r = rect.intersected(d->mask.rect());
    if (r.isEmpty())
        return;
    // The ranges are refreshed at once, so the can... answers are right even before the delegate
    // hears of the change.
    d->updateTileRange(r);
    d->differenceDirty = true;
    // Rectangles add up until the next delivery, which reports their union.
    d->dirty |= r;
    scheduleResultNotification();
}

void ECImageSegmentationMaskGenerator::scheduleResultNotification()
{
    if (d->notificationScheduled || d->tornDown)
        return;
    d->notificationScheduled = true;
    QPointer<ECImageSegmentationMaskGenerator> guard(this);
    QMetaObject::invokeMethod(
        this,
        [guard] {
            if (guard)
                guard->deliverResult();
        },
        Qt::QueuedConnection);
}

void ECImageSegmentationMaskGenerator::deliverResult()
{
    // Cleared before the delegate runs, so a change it makes in its callback queues another
    // delivery. The dirty rectangle is emptied first for the same reason.
    d->notificationScheduled = false;
    if (d->tornDown)
        return;
    m_lastUpdatedRect = d->dirty;
    d->dirty = QRect();
    if (auto* delegate = this->delegate())
        delegate->imageSegmentationGeneratorDidUpdateResult(this);
}

// MARK: - Strokes and history

void ECImageSegmentationMaskGenerator::startManipulatingMaskBytes()
{
    // Strokes nest, and only the outermost start clears the kept blocks. Anything backed up before
    // that call is lost, so a stroke must be open before backup runs.
    if (d->strokeDepth++ == 0)
        d->strokeBefore.clear();
}

// Closes one nesting level; the outermost close turns the stroke into an undo step or, with
// discard, restores its blocks. A call without an open stroke does nothing.
void ECImageSegmentationMaskGenerator::doneManipulatingMaskBytes(bool discard)
{
    if (d->strokeDepth == 0)
        return;
    if (--d->strokeDepth > 0)
        return;
    UndoStep step;
    for (auto& [index, before] : d->strokeBefore) {
        if (discard) {
            d->writeTile(index, before);
            step.rect |= d->tileRect(index);
            continue;
        }
        QByteArray after = d->readTile(index);
        // Blocks are kept for the whole area an operation might touch, so many may be unchanged
        // and are left out. If none changed, no step is added and the redo list survives.
        if (after == before)
            continue;
        step.rect |= d->tileRect(index);
        step.bytes += before.size() + after.size();
        step.tiles.push_back({ index, before, after });
    }
    d->strokeBefore.clear();
    if (discard) {
        changed(step.rect);
        return;
    }
    if (step.tiles.empty())
        return;
    d->undoBytes += step.bytes;
    d->undo.push_back(std::move(step));
    // A new step starts from a mask the undone steps were not made for, so they can no longer be
    // applied.
    d->redo.clear();
    d->trimHistory();
}

namespace {
// Runs one change as its own undo step unless a stroke is open.
struct ChangeScope {
    ECImageSegmentationMaskGenerator* generator;
    bool own;
    explicit ChangeScope(ECImageSegmentationMaskGenerator* g, bool inStroke)
        : generator(g)
        , own(!inStroke)
    {
        if (own)
            generator->startManipulatingMaskBytes();
    }
    ~ChangeScope()
    {
        if (own)
            generator->doneManipulatingMaskBytes(false);
    }
};
} // namespace

// Refused during a stroke, whose kept bytes would no longer match the mask, and during a preview,
// which holds such a stroke open.
void ECImageSegmentationMaskGenerator::undo()
{
    if (d->undo.empty() || d->strokeDepth > 0 || d->inPreview)
        return;
    UndoStep step = std::move(d->undo.back());
    d->undo.pop_back();
    d->undoBytes -= step.bytes;
    for (const auto& tile : step.tiles)
        d->writeTile(tile.index, tile.before);
    changed(step.rect);
    d->redo.push_back(std::move(step));
}

void ECImageSegmentationMaskGenerator::redo()
{
    if (d->redo.empty() || d->strokeDepth > 0 || d->inPreview)
        return;
    UndoStep step = std::move(d->redo.back());
    d->redo.pop_back();
    for (const auto& tile : step.tiles)
        d->writeTile(tile.index, tile.after);
    changed(step.rect);
    d->undoBytes += step.bytes;
    d->undo.push_back(std::move(step));
    // Returning the step's bytes can exceed the limit again, so the oldest steps may be dropped
    // here.
    d->trimHistory();
}

void ECImageSegmentationMaskGenerator::resetMask()
{
    if (d->mask.isNull() || maskIsCompletelyOpaque() || d->inPreview)
        return;
    ChangeScope scope(this, d->strokeDepth > 0);
    QRect touched;
    for (int index = 0; index < int(d->tileMin.size()); ++index) {
        // A lowest value of 255 means the block is already fully visible, so it needs neither a
        // backup nor a write.
        if (d->tileMin[size_t(index)] == 255)
            continue;
        const QRect r = d->tileRect(index);
        d->backup(r);
        for (int y = r.top(); y <= r.bottom(); ++y)
            memset(d->mask.scanLine(y) + r.left(), 255, size_t(r.width()));
        touched |= r;
    }
    changed(touched);
}

void ECImageSegmentationMaskGenerator::discardLastUndoStep()
{
    if (d->inPreview) {
        // The open preview step: drop whatever is still running, back to the snapshot.
        ++d->serial;
        if (d->strokeDepth > 0) {
            // Collapses nested strokes to one level, so a single close restores the blocks from
            // before the preview.
            d->strokeDepth = 1;
            doneManipulatingMaskBytes(true);
        }
        return;
    }
    if (d->strokeDepth > 0 || d->undo.empty())
        return;
    undo();
    // undo has just moved the step to the redo list; removing it there makes the discard final.
    if (!d->redo.empty())
        d->redo.pop_back();
}

// MARK: - Wand, brush and shapes

void ECImageSegmentationMaskGenerator::addLabelsAtPointsToMask(const QList<QPointF>& points, int radius,
                                                               int detailLevel)
{
    applyLabels(points, radius, detailLevel, 0);
}

void ECImageSegmentationMaskGenerator::removeLabelsAtPointsFromMask(const QList<QPointF>& points, int radius,
                                                                    int detailLevel)
{
    applyLabels(points, radius, detailLevel, 255);
}

// Collects the labels under the discs around the points, then writes the value to each label's
// entire area, even far outside the disc. The value 0 hides and 255 shows.
void ECImageSegmentationMaskGenerator::applyLabels(const QList<QPointF>& points, int radius, int detailLevel,
                                                   uchar value)
{
    if (!d->prepared || d->mask.isNull() || points.isEmpty())
        return;
    const int levelIndex = std::clamp(detailLevel, 0, int(d->prepared->levels.size()) - 1);
    const LabelLevel& level = d->prepared->levels[size_t(levelIndex)];
    if (level.labels.empty())
        return;
    const QSize size = d->mask.size();
    const double sx = double(level.width) / size.width(), sy = double(level.height) / size.height();
    const double r = std::max(1, radius);
    std::vector<int> touched;
    std::vector<char> seen(size_t(level.count()), 0);
    for (const QPointF& p : points) {
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            continue;
        // The disc on the label grid (pixel centres within the radius), plus the pixel under the point.
        const double cx = p.x() * sx, cy = p.y() * sy, rx = std::max(0.5, r * sx), ry = std::max(0.5, r * sy);
        const int x0 = std::max(0, int(std::floor(cx - rx))), x1 = std::min(level.width - 1, int(std::ceil(cx + rx)));
        const int y0 = std::max(0, int(std::floor(cy - ry))), y1 = std::min(level.height - 1, int(std::ceil(cy + ry)));
        auto take = [&](int x, int y) {
            const int label = level.labels[size_t(y) * level.width + x];
            // Neighbouring grid pixels and overlapping discs often share a label; the flag makes
            // sure each is painted once.
            if (!seen[size_t(label)]) {
                seen[size_t(label)] = 1;
                touched.push_back(label);
            }
        };
        // With the smallest radius a disc can miss all pixel centres: at (12.1, 12.1) both offsets
        // are 0.4 / 0.5 = 0.8, and 0.64 + 0.64 exceeds 1. Taking this pixel separately makes a
        // click inside the grid hit something.
        const int px = int(std::floor(cx)), py = int(std::floor(cy));
        if (px >= 0 && px < level.width && py >= 0 && py < level.height)
            take(px, py);
        for (int y = y0; y <= y1; ++y) {
            const double dy = (y + 0.5 - cy) / ry;
            for (int x = x0; x <= x1; ++x) {
                const double dx = (x + 0.5 - cx) / rx;
                if (dx * dx + dy * dy <= 1.0)
                    take(x, y);
            }
        }
    }
    if (touched.empty())
        return;
    ChangeScope scope(this, d->strokeDepth > 0);
    QRect changedRect;
    for (int label : touched) {
        const QRect box = imageRectOfBox(level, level.boxes[size_t(label)], size);
        if (box.isEmpty())
            continue;
        d->backup(box);
        paintLabel(d->mask, level, label, box, value);
        changedRect |= box;
    }
    changed(changedRect);
}

// Draws a round-ended line from one point to the other by measuring each pixel's distance to the
// segment. Equal points give a disc.
void ECImageSegmentationMaskGenerator::brushWithTargetPointFromPoint(const QPointF& target, const QPointF& from,
                                                                     int radius, bool makeTransparent)
{
    if (d->mask.isNull() || !std::isfinite(target.x()) || !std::isfinite(target.y()) || !std::isfinite(from.x())
        || !std::isfinite(from.y()))
        return;
    const double r = std::max(1, radius);
    // The extra pixel beyond the radius leaves room for the soft edge, which ends at r + 0.5.
    const QRectF bounds = QRectF(target, from).normalized().adjusted(-r - 1, -r - 1, r + 1, r + 1);
    const QRect rect = bounds.toAlignedRect().intersected(d->mask.rect());
    if (rect.isEmpty())
        return;
    ChangeScope scope(this, d->strokeDepth > 0);
    d->backup(rect);
    const double ax = from.x(), ay = from.y();
    const double bx = target.x() - ax, by = target.y() - ay;
    const double lengthSquared = bx * bx + by * by;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        uchar* row = d->mask.scanLine(y);
        const double py = y + 0.5 - ay;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const double px = x + 0.5 - ax;
            // Position of the nearest point along the segment, held between 0 and 1 so the ends
            // are rounded. A segment of no length uses its start, which avoids dividing by zero.
            const double t = lengthSquared > 0 ? std::clamp((px * bx + py * by) / lengthSquared, 0.0, 1.0) : 0.0;
            const double dx = px - t * bx, dy = py - t * by;
            const double distance = std::sqrt(dx * dx + dy * dy);
            // A one-pixel soft edge centred on the radius.
            const double coverage = std::clamp(r + 0.5 - distance, 0.0, 1.0);
            if (coverage <= 0)
                continue;
            // With r = 5, a distance of 4.5 or less gives 255, 5 gives 128 and 5.5 gives nothing.
            const int a = int(std::lround(coverage * 255));
            // Taking the minimum or maximum, not a blend, means passing over the same edge again
            // does not build it up. At a = 128, hiding caps the pixel at 127 and showing raises it
            // to at least 128.
            row[x] = makeTransparent ? uchar(std::min<int>(row[x], 255 - a)) : uchar(std::max<int>(row[x], a));
        }
    }
    changed(rect);
}

// Shape 0 is a rectangle and 1 an ellipse, both set by two opposite corners in any order; shape 2
// is a polygon of at least three points. Mode 0 hides the inside, mode 1 hides the outside and
// mode 2 shows the inside. One non-finite point rejects the whole call.
void ECImageSegmentationMaskGenerator::createShapeWithPoints(const QList<QPointF>& points, int shapeType,
                                                             int combineMode)
{
    if (d->mask.isNull() || points.size() < 2 || combineMode < 0 || combineMode > 2)
        return;
    for (const QPointF& p : points)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return;
    QPainterPath path;
    if (shapeType == 0 || shapeType == 1) {
        const QRectF r = QRectF(points[0], points[1]).normalized();
        if (shapeType == 0)
            path.addRect(r);
        else
            path.addEllipse(r);
    } else if (shapeType == 2) {
        if (points.size() < 3)
            return;
        // QPainterPath fills by the odd-even rule unless told otherwise, so areas a polygon
        // crosses twice stay outside the shape.
        path.addPolygon(QPolygonF(QList<QPointF>(points)));
        path.closeSubpath();
    } else {
        return;
    }
    // One pixel of margin catches antialiased edges just outside the exact bounds.
    const QRect inside = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1).intersected(d->mask.rect());
    // Hiding everything outside reaches the whole image.
    const QRect rect = combineMode == 1 ? d->mask.rect() : inside;
    if (rect.isEmpty())
        return;
    // A QImage of empty size would be null, so a shape entirely off the image gets a one-pixel
    // dummy. It is not read, because rowInside is then false.
    QImage coverage(inside.isEmpty() ? QSize(1, 1) : inside.size(), QImage::Format_Alpha8);
    coverage.fill(0);
    if (!inside.isEmpty()) {
        QPainter painter(&coverage);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-inside.topLeft());
        painter.fillPath(path, Qt::black);
    }
    ChangeScope scope(this, d->strokeDepth > 0);
    d->backup(rect);
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        uchar* row = d->mask.scanLine(y);
        const bool rowInside = y >= inside.top() && y <= inside.bottom() && !inside.isEmpty();
        const uchar* cov = rowInside ? coverage.constScanLine(y - inside.top()) : nullptr;
        for (int x = rect.left(); x <= rect.right(); ++x) {
            // Pixels beyond the drawn area count as not covered, which in mode 1 sets them to 0.
            const int a = (cov && x >= inside.left() && x <= inside.right()) ? cov[x - inside.left()] : 0;
            // For an edge pixel with a = 200, mode 0 caps the mask at 55, mode 1 caps it at 200
            // and mode 2 raises it to at least 200.
            switch (combineMode) {
            case 0:
                row[x] = uchar(std::min(int(row[x]), 255 - a));
                break;
            case 1:
                row[x] = uchar(std::min(int(row[x]), a));
                break;
            default:
                row[x] = uchar(std::max(int(row[x]), a));
                break;
            }
        }
    }
    changed(rect);
}

// MARK: - Preview mode

void ECImageSegmentationMaskGenerator::startPreviewMode()
{
    if (d->inPreview || d->mask.isNull())
        return;
    // Open strokes are finished as their own steps first, so ending the preview later cannot undo
    // them.
    while (d->strokeDepth > 0)
        doneManipulatingMaskBytes(false);
    d->inPreview = true;
    d->snapshot = d->mask.copy();
    d->differenceDirty = true;
    // This stroke stays open for the preview, so however many requests are tried, keeping them
    // gives at most one undo step.
    startManipulatingMaskBytes();
}

void ECImageSegmentationMaskGenerator::resetMaskBytesToStartOfPreviewMode()
{
    if (!d->inPreview)
        return;
    // Drops a request still running, whose result would otherwise overwrite the restored mask. The
    // kept blocks stay in place, as the preview's stroke is still open.
    ++d->serial;
    QRect touched;
    for (const auto& [index, before] : d->strokeBefore) {
        d->writeTile(index, before);
        touched |= d->tileRect(index);
    }
    changed(touched);
}

void ECImageSegmentationMaskGenerator::selectSimilarColorsWithThreshold(double threshold)
{
    if (!d->inPreview || !d->prepared || d->prepared->levels.empty())
        return;
    // Non-finite thresholds become 0; others are held between 0 and 50 in units of labDistance.
    const double limit = std::isfinite(threshold) ? std::clamp(threshold, 0.0, 50.0) : 0.0;
    auto prepared = d->prepared;
    const QImage original = d->image->image();
    // The job captures its data by value and does not touch the generator's state, since it runs
    // on a pool thread.
    runPreviewRequest([prepared, original, limit](const QImage& input) -> QImage {
        QImage mask = input;
        // Sample the hidden pixels' colours.
        const qint64 pixels = qint64(mask.width()) * mask.height();
        // Samples on a grid aimed at about 40000 points, whatever the image size. For 4000 × 3000
        // pixels, sqrt(12000000 / 40000) is 17.3, so every 17th pixel of every 17th row is looked
        // at.
        const int step = std::max(1, int(std::sqrt(double(pixels) / 40000.0)));
        std::vector<QRgb> samples;
        for (int y = 0; y < mask.height(); y += step) {
            const uchar* row = mask.constScanLine(y);
            for (int x = 0; x < mask.width(); x += step)
                if (row[x] < 128)
                    samples.push_back(original.pixel(x, y));
        }
        if (samples.empty())
            return mask;
        const ECImagingModule::Functions* module = ECImagingModule::functions();
        if (!module)
            return mask;
        const std::vector<Lab> centreColors = module->typicalColors(samples, 8);
        const LabelLevel& finest = prepared->levels.back();
        for (int label = 0; label < finest.count(); ++label) {
            float best = std::numeric_limits<float>::max();
            for (const Lab& c : centreColors)
                best = std::min(best, labDistance(c, finest.means[size_t(label)]));
            // Judged by the distance from the label's mean colour to the nearest of the typical
            // colours. A label that passes is hidden whole, including parts that were visible.
            if (best > limit)
                continue;
            const QRect box = imageRectOfBox(finest, finest.boxes[size_t(label)], mask.size());
            if (!box.isEmpty())
                paintLabel(mask, finest, label, box, 0);
        }
        return mask;
    });
}

namespace {
QImage growOrShrink(const QImage& input, int pixels, bool grow)
{
    const ECImagingModule::Functions* module = ECImagingModule::functions();
    // Without the module the input comes back unchanged, so applying it finds no difference and
    // leaves the mask alone.
    return module ? module->grownMask(input, pixels, grow) : input;
}
} // namespace

void ECImageSegmentationMaskGenerator::expandMaskByPixels(int pixels)
{
    if (!d->inPreview || pixels <= 0)
        return;
    runPreviewRequest([pixels](const QImage& input) { return growOrShrink(input, pixels, true); });
}

void ECImageSegmentationMaskGenerator::contractMaskByPixels(int pixels)
{
    if (!d->inPreview || pixels <= 0)
        return;
    runPreviewRequest([pixels](const QImage& input) { return growOrShrink(input, pixels, false); });
}

// Works on a copy of the current mask, so requests build on what has been applied; for a fresh
// start, the preview must be reset first. A newer request makes an unfinished one void, and that
// one's effect is then not part of the new input.
void ECImageSegmentationMaskGenerator::runPreviewRequest(std::function<QImage(const QImage&)> work)
{
    if (d->tornDown)
        return;
    const quint64 serial = ++d->serial;
    const QImage input = d->mask.copy();
    QPointer<ECImageSegmentationMaskGenerator> guard(this);
    d->pendingSerial = serial;
    d->pending = QtConcurrent::run(&d->pool, [this, guard, serial, input, work]() -> QImage {
        QImage result = work(input);
        QMetaObject::invokeMethod(
            this,
            [guard, serial, result] {
                if (guard)
                    guard->applyPreviewResult(serial, result);
            },
            Qt::QueuedConnection);
        // The result is also returned through the future, so waitForPendingPreviewRequest can
        // fetch it without the event loop having to run.
        return result;
    });
}

void ECImageSegmentationMaskGenerator::applyPreviewResult(quint64 serial, const QImage& result)
{
    // Only the newest request counts, and only once; a reset, discard or teardown since drops it.
    if (d->tornDown || !d->inPreview || serial != d->serial || serial != d->pendingSerial)
        return;
    d->pendingSerial = 0;
    if (result.size() != d->mask.size())
        return;
    const QRect rect = differenceRect(d->mask, result);
    if (rect.isEmpty())
        return;
    // Backing up precedes the copy, so the preview's stroke still knows the blocks as they were at
    // its start.
    d->backup(rect);
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        memcpy(d->mask.scanLine(y) + rect.left(), result.constScanLine(y) + rect.left(), size_t(rect.width()));
    changed(rect);
}

// Blocks until the newest request is done and applies it directly. The queued call that arrives
// later finds pendingSerial at 0 and does nothing. If the request was made void in the meantime,
// there is no wait.
void ECImageSegmentationMaskGenerator::waitForPendingPreviewRequest()
{
    if (d->pendingSerial == 0 || d->pendingSerial != d->serial)
        return;
    d->pending.waitForFinished();
    if (d->pending.isValid() && d->pending.resultCount() > 0)
        applyPreviewResult(d->pendingSerial, d->pending.result());
}

std::shared_ptr<const ECImageDescriptor> ECImageSegmentationMaskGenerator::previewMaskDifferenceMask() const
{
    if (!d->inPreview)
        return nullptr;
    // The picture is rebuilt only after a change to the mask; repeated calls return the cached
    // one. A null result means the mask equals the snapshot.
    if (d->differenceDirty) {
        d->differenceDirty = false;
        d->difference = nullptr;
        const QRect rect = differenceRect(d->mask, d->snapshot);
        if (!rect.isEmpty()) {
            QImage difference(d->mask.size(), QImage::Format_Grayscale8);
            difference.fill(0);
            for (int y = rect.top(); y <= rect.bottom(); ++y) {
                const uchar* a = d->mask.constScanLine(y);
                const uchar* b = d->snapshot.constScanLine(y);
                uchar* out = difference.scanLine(y);
                // Marks any difference fully, so a change from 255 to 254 also shows as 255.
                for (int x = rect.left(); x <= rect.right(); ++x)
                    out[x] = a[x] != b[x] ? 255 : 0;
            }
            d->difference = std::make_shared<const ECImageDescriptor>(difference);
        }
    }
    return d->difference;
}

void ECImageSegmentationMaskGenerator::doneWithPreviewModeAndKeepChanges(bool keep)
{
    if (!d->inPreview)
        return;
    if (keep) {
        // Keep what the user last saw requested.
        waitForPendingPreviewRequest();
        // Must follow the wait: applying a result requires preview mode to be on and the serial to
        // be unchanged.
        ++d->serial;
        d->inPreview = false;
        while (d->strokeDepth > 0)
            doneManipulatingMaskBytes(false);
    } else {
        ++d->serial;
        d->inPreview = false;
        if (d->strokeDepth > 0) {
            // As when discarding a preview step, one close then rolls everything back and leaves
            // no undo step.
            d->strokeDepth = 1;
            doneManipulatingMaskBytes(true);
        }
    }
    d->snapshot = QImage();
    d->difference = nullptr;
    d->differenceDirty = true;
    // The preview flash goes away with the mode.
    d->dirty |= QRect(QPoint(0, 0), d->mask.size());
    scheduleResultNotification();
}
