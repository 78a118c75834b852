// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/suggest/ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager.h"

#include "core/content/ECFilterPreset.h"
#include "core/filters/ECFillWithColorFilter.h"
#include "core/filters/ECGradient.h"
#include "core/filters/ECStrokeFilter.h"
#include "core/filters/effects/ECBevelFilter.h"
#include "core/filters/effects/ECDropShadowFilter.h"
#include "core/filters/effects/ECInnerShadowFilter.h"
#include "core/filters/effects/ECLongShadowFilter.h"
#include "core/filters/effects/ECOuterGlowFilter.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/suggest/ECDrawingBuilder.h"

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <memory>

using Manager = ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager;

namespace {

// The objects a variant changes: every drawn object, not the groups that hold them.
QList<ECBaseObject*> drawnObjects(ECObjectsContainer* board)
{
    // The container's list holds groups as well as their members. Dropping the groups keeps an
    // effect from being applied once to a group and again to each object inside it. The pointers
    // still belong to the board.
    QList<ECBaseObject*> objects;
    for (ECBaseObject* object : board->allObjectsIncludingSubObjects())
        if (!qobject_cast<ECGroupObject*>(object))
            objects << object;
    return objects;
}

// Takes the first solid colour in filter order. An object without one, for example filled only by
// a gradient, counts as black.
QColor firstFillColor(const ECBaseObject* object)
{
    for (QObject* filter : object->filters())
        if (auto* fill = qobject_cast<ECFillWithColorFilter*>(filter))
            return fill->color();
    return QColor(Qt::black);
}

// The base's look at a small size, to tell variants apart.
QImage look(const ECObjectsContainer* board)
{
    // Runs on worker threads, one call per board, so it only reads the board. Two variants whose
    // difference does not show at 96 × 96 count as the same look.
    return ECCompositor::imageFromObjectsContainer(board, QSizeF(96, 96), 1, false, false).createCGImageRef();
}

} // namespace

Manager::ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager(
    const ECTypographyResultPtr& baseResult, QObject* parent)
    : QObject(parent)
    , m_base(baseResult)
{
}

Manager::~ECObjectsContainerNameTypographySuggestionsGeneratorFilterSuggestionsManager() { teardown(); }

// Each recipe edits a board in place, and list order matters: when two variants look alike,
// looksRendered() keeps the earlier one.
QList<Manager::Recipe> Manager::recipes() const
{
    QList<Recipe> list;
    // Changes nothing and must stay first, so that the untouched look is the one later variants
    // are compared against.
    list << Recipe { QStringLiteral("base"), [](ECObjectsContainer*) {} };
    list << Recipe { QStringLiteral("drop shadow"), [](ECObjectsContainer* board) {
                        for (ECBaseObject* object : drawnObjects(board))
                            ECDrawingBuilder::lightEffect<ECDropShadowFilter>(object, QColor(0, 0, 0), 0.45, 6, 300, 5);
                    } };
    list << Recipe { QStringLiteral("long shadow"), [](ECObjectsContainer* board) {
                        for (ECBaseObject* object : drawnObjects(board)) {
                            auto* filter = new ECLongShadowFilter();
                            // darker(260) divides the HSV value by 2.6, so a value of 255 drops to
                            // about 98. The hue stays, which ties the shadow to the object's own
                            // colour.
                            QColor shade = firstFillColor(object).darker(260);
                            shade.setAlphaF(0.35);
                            filter->setColor(shade);
                            filter->setAngle(315);
                            filter->setLength(18);
                            object->insertFilter(filter, 0);
                        }
                    } };
    list << Recipe { QStringLiteral("outline"), [](ECObjectsContainer* board) {
                        for (ECBaseObject* object : drawnObjects(board)) {
                            // Read before the filters are flushed; afterwards no fill would be
                            // found and every outline would come out black.
                            const QColor ink = firstFillColor(object);
                            object->flushFilters();
                            // Alpha 0 makes the inside see-through, leaving just the stroke in the
                            // former fill colour.
                            ECDrawingBuilder::fill(object, QColor(255, 255, 255, 0));
                            ECDrawingBuilder::stroke(object, ink, 2.5);
                        }
                    } };
    list << Recipe { QStringLiteral("gradient"), [](ECObjectsContainer* board) {
                        for (ECBaseObject* object : drawnObjects(board)) {
                            // Shapes keep their fill; only the lettering gets the gradient.
                            if (!qobject_cast<ECTextObject*>(object))
                                continue;
                            const QColor ink = firstFillColor(object);
                            object->flushFilters();
                            // lighter(190) multiplies the HSV value by 1.9, so 100 becomes 190.
                            // Black has value 0 and stays black at both stops.
                            ECDrawingBuilder::gradient(object, { { 0.0, ink.lighter(190) }, { 1.0, ink } });
                        }
                    } };
    list << Recipe { QStringLiteral("embossed"), [](ECObjectsContainer* board) {
                        for (ECBaseObject* object : drawnObjects(board)) {
                            ECDrawingBuilder::bevel(object, 6, 0.8);
                            ECDrawingBuilder::lightEffect<ECInnerShadowFilter>(object, QColor(0, 0, 0), 0.5, 3, 270, 2);
                        }
                    } };
    list << Recipe { QStringLiteral("glow"), [](ECObjectsContainer* board) {
                        for (ECBaseObject* object : drawnObjects(board))
                            ECDrawingBuilder::glow(object, firstFillColor(object).lighter(160), 0.8, 12);
                    } };
    static const QStringList presetCategories { QStringLiteral("Shadows"), QStringLiteral("Outlines"),
                                                QStringLiteral("Gradients"), QStringLiteral("Glows") };
    // These texts come from the base and serve only to ask whether a preset fits. The recipe later
    // works on the objects of its own copy. Without a base or without text, no preset is offered.
    QList<ECBaseObject*> texts;
    if (m_base && m_base->resultObjectsContainer())
        for (ECBaseObject* object : drawnObjects(m_base->resultObjectsContainer()))
            if (qobject_cast<ECTextObject*>(object))
                texts << object;
    // Looping over categories outside and presets inside groups the variants in the order of
    // presetCategories, whatever order the presets are stored in.
    for (const QString& category : presetCategories) {
        for (const ECFilterPresetRef& preset : ECFilterPreset::builtInFilterPresets()) {
            if (!preset || preset->categoryName() != category || texts.isEmpty() || !preset->isValidForObjects(texts))
                continue;
            list << Recipe { preset->name(), [preset](ECObjectsContainer* board) {
                                for (ECBaseObject* object : drawnObjects(board)) {
                                    // Taken before the preset is applied, because the preset may
                                    // replace the filters that hold the colour.
                                    const QColor ink = firstFillColor(object);
                                    preset->applyToObject(object);
                                    // A preset of effects only keeps the letters' colour.
                                    bool fills = false;
                                    // Matches on the class name's prefix, so any kind of fill
                                    // counts, not just a solid colour. A fill class named
                                    // differently would be missed here and get a second fill.
                                    for (QObject* filter : object->filters())
                                        fills = fills
                                            || QByteArray(filter->metaObject()->className()).startsWith("ECFillWith");
                                    if (!fills) {
                                        auto* fill = new ECFillWithColorFilter();
                                        fill->setColor(ink);
                                        object->insertFilter(fill, 0);
                                    }
                                }
                            } };
        }
    }
    return list;
}

void Manager::generateWithCompletionHandler(CompletionHandler handler)
{
    if (m_tornDown)
        return;
    // Stored before the check for a running job, so a second call swaps the handler without
    // restarting the work, and the earlier handler is never called.
    m_handler = std::move(handler);
    // A run has two phases: the timer is active while boards are being made, and m_watcher is set
    // while their looks render.
    if ((m_timer && m_timer->isActive()) || m_watcher)
        return;
    m_results.clear();
    m_names.clear();
    qDeleteAll(std::exchange(m_boards, {}));
    // Without a base the run still goes through with no recipes, so the handler gets an empty
    // list.
    m_pending = m_base && m_base->resultObjectsContainer() ? recipes() : QList<Recipe>();
    if (!m_timer) {
        m_timer = new QTimer(this);
        m_timer->setSingleShot(true);
        // A zero interval returns to the event loop between slices, so the interface can respond.
        m_timer->setInterval(0);
        connect(m_timer, &QTimer::timeout, this, &Manager::runSlice);
    }
    m_timer->start();
}

bool Manager::isGenerating() const { return (m_timer && m_timer->isActive()) || m_watcher; }

void Manager::runSlice()
{
    if (m_tornDown)
        return;
    QElapsedTimer clock;
    clock.start();
    // Applying filters is quick; rendering the looks that tell variants apart is not (a long
    // shadow takes a tenth of a second), so that runs on worker threads.
    while (!m_pending.isEmpty() && clock.elapsed() < 12) {
        // Time is checked only before a recipe starts, so a slice can pass 12 ms. With 5 ms
        // recipes, starts fall at 0, 5 and 10, and the slice ends at 15.
        const Recipe recipe = m_pending.takeFirst();
        ECObjectsContainer* board = m_base->resultObjectsContainer()->copy();
        recipe.apply(board);
        // Boards and names grow together; looksRendered() pairs them by index.
        m_boards << board;
        m_names << recipe.name;
    }
    m_longestSlice = std::max(m_longestSlice, clock.elapsed());
    if (!m_pending.isEmpty()) {
        m_timer->start();
        return;
    }
    QList<const ECObjectsContainer*> boards;
    for (ECObjectsContainer* board : std::as_const(m_boards))
        boards << board;
    m_watcher = new QFutureWatcher<QImage>(this);
    // Connected before setFuture() so that a quick finish is not missed.
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &Manager::looksRendered);
    m_watcher->setFuture(QtConcurrent::mapped(boards, look));
}

void Manager::looksRendered()
{
    QFutureWatcher<QImage>* watcher = m_watcher;
    // Cleared before the handler runs, so isGenerating() is already false inside it.
    m_watcher = nullptr;
    if (watcher)
        watcher->deleteLater();
    // Mapped results keep the order of the input, so look i belongs to board i.
    const QList<QImage> looks = watcher ? watcher->future().results() : QList<QImage>();
    const QList<ECObjectsContainer*> boards = std::exchange(m_boards, {});
    const QStringList names = std::exchange(m_names, {});
    if (m_tornDown || looks.size() != boards.size()) {
        qDeleteAll(boards);
        return;
    }
    QList<QImage> seen;
    for (qsizetype i = 0; i < boards.size(); ++i) {
        // A variant that looks like the base or an earlier one is left out.
        if (seen.contains(looks.at(i))) {
            // With looks A, B, A, C, boards 0, 1 and 3 are kept and board 2 is deleted here.
            delete boards.at(i);
            continue;
        }
        seen << looks.at(i);
        m_names << names.at(i);
        // The board passes to the new result; this class no longer frees it.
        m_results << m_base->resultWithObjectsContainer(boards.at(i));
    }
    CompletionHandler handler = std::move(m_handler);
    m_handler = nullptr;
    if (handler)
        handler(m_results);
}

void Manager::teardown()
{
    if (m_watcher) {
        // Renders in flight finish on their own; their boards are released then, also when
        // this manager is gone by that time.
        QFutureWatcher<QImage>* watcher = std::exchange(m_watcher, nullptr);
        // Keeps looksRendered() from being called for an abandoned run.
        watcher->disconnect(this);
        // As a child, the watcher would be deleted along with the manager, and the boards' release
        // with it.
        watcher->setParent(nullptr);
        // Workers may still be reading these boards, so they move into the release step instead of
        // being deleted now.
        const QList<ECObjectsContainer*> boards = std::exchange(m_boards, {});
        // Both the finished signal and the timer below can trigger the release; the shared flag
        // lets only the first one delete the boards.
        auto released = std::make_shared<bool>(false);
        auto release = [watcher, boards, released] {
            if (*released)
                return;
            *released = true;
            qDeleteAll(boards);
            watcher->deleteLater();
        };
        connect(watcher, &QFutureWatcher<QImage>::finished, watcher, release);
        // Covers a future that is already done, where waiting for the signal alone might not be
        // enough.
        if (watcher->future().isFinished())
            QTimer::singleShot(0, watcher, release);
    }
    m_tornDown = true;
    m_handler = nullptr;
    m_pending.clear();
    if (m_timer)
        m_timer->stop();
}
