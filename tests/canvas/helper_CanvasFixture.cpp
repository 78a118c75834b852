// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_CanvasFixture.h"

#include "core/canvas/ECObjectsContainerLayer.h"
#include "core/filters/ECFillWithColorFilter.h"

#include <QTest>
#include <QUndoStack>

// Builds a small known scene, shows it in a live canvas and translates between short names,
// objects and view points for the canvas tests. Construction fills the document first, clears its
// undo history, then attaches the canvas and fixes zoom and centring, so a test starts from a
// shown window. The objects hash is the shared state: lookups by name and back go through it.
// Rendering finishes later than the constructor, so a test that reads pictures calls
// waitForRendering first.
ECBaseObject* makeFilledShape(const char* kind, const QRectF& frame, const QColor& color)
{
    ECBaseObject* object = ECBaseObject::createObjectOfKind(QString::fromLatin1(kind));
    object->setFrame(frame);
    auto* fill = new ECFillWithColorFilter();
    fill->setColor(color);
    object->addFilter(fill);
    return object;
}

CanvasFixture::CanvasFixture()
{
    document = ECDocument::configuredDocumentWithEmptyObjectsContainer();
    ECObjectsContainer* container = artboard();
    container->setSize(QSizeF(300, 200));
    container->setBackgroundColor(QColor(255, 255, 240));
    objects.insert(QStringLiteral("L"), makeFilledShape("ECRectObject", QRectF(220, 10, 60, 30), Qt::gray));
    objects.insert(QStringLiteral("A"), makeFilledShape("ECRectObject", QRectF(20, 20, 80, 60), Qt::red));
    objects.insert(QStringLiteral("B"), makeFilledShape("ECEllipseObject", QRectF(60, 40, 80, 60), Qt::blue));
    objects.insert(QStringLiteral("G1"), makeFilledShape("ECRectObject", QRectF(200, 100, 40, 40), Qt::darkGreen));
    objects.insert(QStringLiteral("G2"), makeFilledShape("ECRectObject", QRectF(240, 120, 40, 40), Qt::green));
    auto* group = new ECGroupObject();
    group->addSubObject(objects.value(QStringLiteral("G1")));
    group->addSubObject(objects.value(QStringLiteral("G2")));
    objects.insert(QStringLiteral("G"), group);
    // G1 and G2 are left out because the group already holds them. The order of this list is the
    // stacking order, so changing it changes which object a press hits.
    for (const char* name : { "L", "A", "B", "G" })
        container->addObject(objects.value(QString::fromLatin1(name)));
    objects.value(QStringLiteral("L"))->setLocked(true);
    for (auto it = objects.cbegin(); it != objects.cend(); ++it)
        it.value()->setUserName(it.key());
    document->undoManager()->clear();

    canvas = std::make_unique<ECDocumentCanvasView>();
    canvas->resize(600, 400);
    canvas->setDocument(document);
    canvas->show();
    if (!QTest::qWaitForWindowExposed(canvas.get()))
        qWarning("The canvas window was not exposed");
    canvas->canvasZoom100Percent();
    canvas->canvasCenter();
}

CanvasFixture::~CanvasFixture()
{
    // The canvas goes before the document because it still shows that document; deleting the
    // document first would leave the canvas with a dangling pointer.
    canvas->teardown();
    canvas.reset();
    document->teardown();
    delete document;
}

QList<ECBaseObject*> CanvasFixture::named(const QStringList& names) const
{
    QList<ECBaseObject*> list;
    // An unknown name puts a null pointer into the list, since QHash::value returns a default
    // value for a missing key.
    for (const QString& name : names)
        list.append(objects.value(name));
    return list;
}

QStringList CanvasFixture::namesOf(const QList<ECBaseObject*>& list) const
{
    QStringList names;
    for (ECBaseObject* object : list)
        names.append(objects.key(object, QStringLiteral("?")));
    return names;
}

QPoint CanvasFixture::viewPoint(const QPointF& artboardPoint) const
{
    // The result is rounded to whole pixels. Expectations built on it need a tolerance unless a
    // drag is measured relative to the same rounded point.
    return canvas->convertPointFromDocumentToView(artboardPoint + artboard()->position()).toPoint();
}

void CanvasFixture::waitForRendering() const
{
    ECObjectsContainerLayer* layer = canvas->objectsContainerLayerForObjectsContainer(artboard());
    // On a timeout this macro returns from the helper alone, so the calling test records a failure
    // but runs on.
    QTRY_VERIFY(layer && !layer->cachedImage().isNull() && !canvas->anyObjectContainerLayerCompositorIsRebuilding());
    // For a person to look at: EMBLARA_CANVAS_SNAPSHOT_DIR=/some/folder keeps each picture.
    if (qEnvironmentVariableIsSet("EMBLARA_CANVAS_SNAPSHOT_DIR")) {
        // The counter lasts for the whole process, so data rows that share a test function name
        // still write different files.
        static int counter = 0;
        canvas->grab().save(QStringLiteral("%1/%2-%3.png")
                                .arg(qEnvironmentVariable("EMBLARA_CANVAS_SNAPSHOT_DIR"),
                                     QString::fromLatin1(QTest::currentTestFunction()))
                                .arg(++counter));
    }
}
