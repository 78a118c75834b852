// SPDX-License-Identifier: GPL-3.0-or-later
// Writing and reading a document of 10,000 objects: 9,000 shapes of three kinds in 1,000 groups;
// opening and drawing a document of one long text (its letters laid out when read).
#include "core/model/ECBaseObject.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/model/objects/ECTextObject.h"
#include "core/model/shapes/ECEllipseObject.h"
#include "core/model/shapes/ECRectObject.h"
#include "core/model/shapes/ECStarObject.h"
#include "core/render/ECObjectRenderer.h"
#include "core/support/ECUndo.h"

#include <QImage>
#include <QPainter>
#include <QUndoStack>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Builds documents in memory and measures how long it takes to archive them, to read them back
// and, for long texts, to draw them. The large document is made by one helper, which both the
// writing and the reading benchmark call before their timed loops. The long text benchmark builds
// its own document, archives it once and then reads and draws it in each iteration. Reading or
// drawing a document that failed to open stops the benchmark with an error instead of giving a
// time.
constexpr int groupCount = 1000;
// Nine shapes give three of each kind in a group, and with the group itself ten objects: 1,000 ×
// (9 + 1) = 10,000.
constexpr int shapesPerGroup = 9;

std::unique_ptr<ECDocument> makeLargeDocument()
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* container = document->primaryObjectsContainer();
    container->setSize(QSizeF(4000, 4000));
    auto* label = new ECLabel();
    label->setTitle(QStringLiteral("Marked"));
    container->addLabel(label);
    for (int g = 0; g < groupCount; ++g) {
        auto* group = new ECGroupObject(container);
        container->addObject(group);
        for (int s = 0; s < shapesPerGroup; ++s) {
            ECBaseObject* shape = nullptr;
            switch (s % 3) {
            case 0:
                shape = new ECRectObject(container);
                break;
            case 1:
                shape = new ECEllipseObject(container);
                break;
            default:
                shape = new ECStarObject(container);
                break;
            }
            // Groups lie in rows of 40, 100 apart, and the shapes of a group are shifted by 5
            // each. Group 85, shape 2 gets x = 5 × 100 + 10 = 510, y = 2 × 100 + 10 = 210 and a
            // size of 42 × 32.
            shape->setFrame(QRectF((g % 40) * 100 + s * 5, (g / 40) * 100 + s * 5, 40 + s, 30 + s));
            shape->setRotation(s * 10);
            // Runs from 0.5 for the first shape to 0.9 for the ninth, so it stays below full
            // opacity.
            shape->setOpacity(0.5 + s * 0.05);
            shape->setUserName(QStringLiteral("Shape %1.%2").arg(g).arg(s));
            group->addSubObject(shape);
            // One shape in each group carries the label, which makes 1,000 labelled objects.
            if (s == 0)
                label->assignLabelToObject(shape);
        }
    }
    // Building the document leaves undo steps behind. The open group is closed first and the
    // history then cleared, so that the caller gets a document without them.
    ECUndo::closeImplicitGroup(document->undoManager());
    document->undoManager()->clear();
    return document;
}

void archiveLargeDocument(benchmark::State& state)
{
    const std::unique_ptr<ECDocument> document = makeLargeDocument();
    // Groups count as objects beside their shapes, hence the + 1. The check keeps a time from
    // being reported for a document of another size.
    if (document->primaryObjectsContainer()->allObjectsIncludingSubObjects().size()
        != groupCount * (shapesPerGroup + 1)) {
        state.SkipWithError("the document does not hold 10,000 objects");
        return;
    }
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = ECDocument::archiveDocument(document.get());
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    // The size comes from the last iteration; it is the same document each time.
    state.counters["bytes"] = double(size);
}
BENCHMARK(archiveLargeDocument)->Unit(benchmark::kMillisecond);

void unarchiveLargeDocument(benchmark::State& state)
{
    // The temporary document lives until the end of this statement, so it is there while it is
    // archived and gone before the timing starts.
    const QByteArray bytes = ECDocument::archiveDocument(makeLargeDocument().get());
    for (auto _ : state) {
        // The document is destroyed at the end of each iteration, so the measured time includes
        // freeing its objects as well as reading them.
        std::unique_ptr<ECDocument> document(ECDocument::unarchiveDocumentWithData(bytes));
        if (!document) {
            state.SkipWithError("the document did not open");
            return;
        }
        benchmark::DoNotOptimize(document.get());
    }
}
BENCHMARK(unarchiveLargeDocument)->Unit(benchmark::kMillisecond);

// A text of state.range(0) letters on one line: too long to keep its layout in the file, so
// opening lays it out; then the artboard is drawn at 800 × 600. With state.range(1) every
// letter has a transform of its own and is placed alone.
void openAndDrawLongText(benchmark::State& state)
{
    std::unique_ptr<ECDocument> document(ECDocument::configuredDocumentWithEmptyObjectsContainer());
    ECObjectsContainer* container = document->primaryObjectsContainer();
    auto* text = new ECTextObject(container);
    container->addObject(text);
    // The phrase has 12 letters, and the extra repeat makes up for the division rounding down:
    // 10,000 / 12 + 1 = 834 repeats give 10,008 letters, which are cut to 10,000.
    text->textContainer()->setText(
        QStringLiteral("A long text ").repeated(int(state.range(0) / 12 + 1)).left(int(state.range(0))));
    if (state.range(1)) {
        QVariantList transforms;
        // The shifts cycle through 0 to 6 and the rotations through 0 to 12, so a pair of values
        // comes back only after 91 letters.
        for (int i = 0; i < state.range(0); ++i)
            transforms.append(QVariantMap { { QStringLiteral("dy"), double(i % 7) },
                                            { QStringLiteral("rotation"), double(i % 13) } });
        text->textContainer()->setLetterTransforms(transforms);
    }
    const QByteArray bytes = ECDocument::archiveDocument(document.get());
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        std::unique_ptr<ECDocument> read(ECDocument::unarchiveDocumentWithData(bytes));
        // An empty artboard is refused too, since the drawing loop would then do nothing and the
        // time would mean little.
        if (!read || read->primaryObjectsContainer()->objects().isEmpty()) {
            state.SkipWithError("the document did not open");
            return;
        }
        image.fill(Qt::white);
        // Declared inside the loop so that painting on the image ends before the next iteration
        // fills it again.
        QPainter painter(&image);
        for (const ECBaseObject* object : read->primaryObjectsContainer()->objects())
            ECObjectRenderer::drawObject(&painter, object, {});
    }
}
BENCHMARK(openAndDrawLongText)
    ->Args({ 10000, 0 })
    ->Args({ 40000, 0 })
    ->Args({ 10000, 1 })
    ->Args({ 40000, 1 })
    ->Unit(benchmark::kMillisecond);

} // namespace
