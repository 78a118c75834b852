// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/CombinePreviewWidget.h"

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/model/ECGroupObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QPainter>
#include <QPainterPath>
#include <QSet>
#include <QStyle>
#include <QThread>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {
// Offers ways of combining objects as a grid of rendered thumbnails and puts the chosen result
// into the document. Construction filters the objects and collects suggestions, interfaceDidLoad
// fills and sizes the browser, and widgetDidOpen asks for the images. The browser then calls back
// to render, to draw and to report clicks. Thumbnails may be rendered on workers that copy a
// suggestion's group, so teardownBrowser has to come before a group enters the document or the
// widget goes. A click ends in applySuggestion, which swaps originals for the result in one undo
// step.
QRectF cellBackgroundRect(const QRectF& bounds) { return bounds.adjusted(2, 2, -2, -2); }

// At 0.9 the veil leaves a tenth of the checkerboard visible: under a white veil its greys 204 and
// 153 become about 250 and 245. contrastingBackdrop is given the same colour as the background to
// compare with.
QColor cellVeil()
{
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    QColor veil = appearance ? appearance->lineArtworkBackgroundColor() : QColor(Qt::white);
    veil.setAlphaF(0.9f);
    return veil;
}

// The weights add up to 1, so the result runs from 0 for black to 1 for white. The components are
// used as stored, without linearising: a grey of 128 gives about 0.5.
double luminance(const QColor& color)
{
    return 0.2126 * color.redF() + 0.7152 * color.greenF() + 0.0722 * color.blueF();
}
}

// --- Suggestion

CombinePreviewWidgetCombineSuggestion::CombinePreviewWidgetCombineSuggestion(ECGroupObject* resultGroup,
                                                                             const QString& title,
                                                                             bool isCurrentStateOfObjects)
    : m_resultGroup(resultGroup)
    , m_title(title)
    , m_isCurrentStateOfObjects(isCurrentStateOfObjects)
{
}

// The suggestion owns its group until takeResultGroup has emptied the pointer. A QObject should be
// deleted on its own thread, so from another one the deletion is queued there.
CombinePreviewWidgetCombineSuggestion::~CombinePreviewWidgetCombineSuggestion()
{
    if (!m_resultGroup)
        return;
    // The last reference may go on a thumbnail worker.
    if (QThread::currentThread() == m_resultGroup->thread())
        delete m_resultGroup;
    else
        m_resultGroup->deleteLater();
}

ECGroupObject* CombinePreviewWidgetCombineSuggestion::takeResultGroup()
{
    // Ownership passes to the caller. The emptied suggestion gives null previews from then on, and
    // applySuggestion refuses it.
    return std::exchange(m_resultGroup, nullptr);
}

QImage CombinePreviewWidgetCombineSuggestion::createPreviewImageWithColorSpace(const QColorSpace& colorSpace) const
{
    if (!m_resultGroup)
        return {};
    // Private to this call: a copy in a scratch artboard.
    auto container = std::make_unique<ECObjectsContainer>(nullptr);
    // Only the copy enters the scratch container, so the group itself stays free to be inserted
    // into the document later.
    ECBaseObject* copy = m_resultGroup->copy();
    if (!copy)
        return {};
    container->addObject(copy);
    container->sizeToFit();
    const double side = CombinePreviewWidget::PreviewSide;
    ECCompositorImage rendered
        = ECCompositor::imageFromObjectsContainer(container.get(), QSizeF(side, side), 1.0, false, true, colorSpace);
    // The image is taken out before the rendered result and then the container are torn down.
    QImage image = rendered.createCGImageRef();
    rendered.teardown();
    container->teardown();
    return image;
}

// --- Widget

void CombinePreviewWidget::registerInterface()
{
    // The constructor calls this for each widget, but the builder is registered only once.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<CombinePreviewWidget>(
        QStringLiteral("CombinePreviewWidget"), [](CombinePreviewWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("CombinePreviewWidgetContentView"));
            // Room for a single cell with its spacing; interfaceDidLoad sets the real size once
            // the suggestions are counted.
            const int side = CellSide + 2 * CellSpacing;
            content->resize(side, side);
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* scrollView = new VibrancyScrollView(content);
            scrollView->setFrameShape(QFrame::NoFrame);
            scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            auto* browser = new ImageBrowserView(QRect(0, 0, side, side));
            scrollView->setWidget(browser);
            layout->addWidget(scrollView);
            // interfaceDidLoad and teardownBrowser work through these members, so the builder has
            // to fill them in.
            owner->m_scrollView = scrollView;
            owner->m_imageBrowserView = browser;
            return content;
        });
}

CombinePreviewWidget::CombinePreviewWidget(ECObjectsContainer* objectsContainer,
                                           ECDocumentCanvasView* documentCanvasView,
                                           ECBaseObject* objectToSuggestCombines)
    : CombinePreviewWidget(objectsContainer, documentCanvasView,
                           combineObjectsForSingleSelectedObject(objectToSuggestCombines, objectsContainer))
{
    // Assigned in the body because a delegating constructor cannot initialise members itself.
    m_objectToSuggestCombines = objectToSuggestCombines;
}

CombinePreviewWidget::CombinePreviewWidget(ECObjectsContainer* objectsContainer,
                                           ECDocumentCanvasView* documentCanvasView,
                                           const QList<ECBaseObject*>& objectsToCombine)
    : m_objectsContainer(objectsContainer)
    , m_documentCanvasView(documentCanvasView)
{
    // Filtering comes first so that the suggestions and the stored list speak of the same objects,
    // which applySuggestion relies on when it removes the originals.
    const QList<ECBaseObject*> suitable
        = eliminateUnsuitableObjectsFromSuggestedObjects(objectsToCombine, objectsContainer);
    // Stored as guarded pointers: an object deleted while the widget is open reads as null instead
    // of dangling.
    for (ECBaseObject* object : suitable)
        m_objectsToCombine.append(object);
    if (objectsContainer)
        m_combineSuggestions = suggestCombinesForObjects(suitable, objectsContainer);
    registerInterface();
}

CombinePreviewWidget::~CombinePreviewWidget()
{
    // No thumbnail may still be copying a group once the suggestions go.
    teardownBrowser();
}

void CombinePreviewWidget::teardownBrowser()
{
    // applySuggestion calls this and the destructor calls it again, so the browser's teardown has
    // to bear a second call.
    if (!m_imageBrowserView)
        return;
    m_imageBrowserView->teardown();
    m_imageBrowserView->setDelegate(nullptr);
}

QList<ECBaseObject*> CombinePreviewWidget::objectsToCombine() const
{
    QList<ECBaseObject*> list;
    // Deleted objects are skipped, so the result can be shorter than the stored list;
    // applySuggestion compares the two sizes to notice that.
    for (const QPointer<ECBaseObject>& object : m_objectsToCombine) {
        if (object)
            list.append(object);
    }
    return list;
}

void CombinePreviewWidget::initialize()
{
    BaseFloatingWidget::initialize();
    loadInterfaceAndCreateViewsNow();
}

void CombinePreviewWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    if (!m_imageBrowserView)
        return;
    m_imageBrowserView->setDelegate(this);
    m_imageBrowserView->setCellSize(QSizeF(CellSide, CellSide));
    m_imageBrowserView->setCellSpacing(CellSpacing);
    m_imageBrowserView->setInnerCellPadding(InnerCellPadding);
    rebuildImageBrowserViewItems();

    // Up to four thumbnails a row, up to three rows before it scrolls.
    const int count = int(m_combineSuggestions.size());
    // Six suggestions give 4 columns and (6 + 3) / 4 = 2 rows. With none, the clamp to 1 avoids a
    // division by zero and the row count is raised to 1.
    const int columns = std::clamp(count, 1, 4);
    int width = columns * CellSide + (columns + 1) * CellSpacing;
    const int rows = std::max(1, (count + columns - 1) / columns);
    // A scroll bar that takes room (not an overlay one) must not push the last column out.
    auto* scrollView = qobject_cast<VibrancyScrollView*>(m_scrollView.data());
    if (rows > 3 && scrollView && !scrollView->usesOverlayScrollers())
        width += scrollView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollView);
    // Measured for the width without the scroll bar, as that is what the cells really get.
    const double required
        = m_imageBrowserView->requiredSizeForEverythingVisibleForWidth(columns * CellSide + (columns + 1) * CellSpacing)
              .height();
    // Takes the share of the rows that may show: five rows needing 500 pixels give 500 * 3 / 5 =
    // 300. The height never drops below one cell with its spacing.
    const int height = int(std::ceil(required * std::min(rows, 3) / rows));
    resizeToSize(QSize(width, std::max(height, CellSide + 2 * CellSpacing)));
}

void CombinePreviewWidget::widgetDidOpen()
{
    BaseFloatingWidget::widgetDidOpen();
    // Thumbnails are asked for once the popover shows.
    if (m_imageBrowserView) {
        m_imageBrowserView->suspendCheckForMissingImages();
        m_imageBrowserView->checkForMissingImages();
    }
}

void CombinePreviewWidget::rebuildImageBrowserViewItems()
{
    QList<ImageBrowserBaseItemPtr> items;
    for (const CombineSuggestionPtr& suggestion : std::as_const(m_combineSuggestions)) {
        ImageBrowserItemPtr item = ImageBrowserItem::create();
        // The item holds a shared reference, so a suggestion outlives its removal from
        // m_combineSuggestions for as long as an item or a worker still uses it.
        item->setRepresentedObject(QVariant::fromValue(suggestion));
        item->setDisplayName(suggestion->title());
        // The address is unique among living suggestions, and the item keeps its own alive, so the
        // identifier cannot be reused while the item exists.
        item->setIdentifier(QString::number(quintptr(suggestion.data())));
        items.append(item);
    }
    if (m_imageBrowserView)
        m_imageBrowserView->setItems(items);
}

void CombinePreviewWidget::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                          ImageBrowserItemView*)
{
    if (!item)
        return;
    const CombineSuggestionPtr suggestion = item->representedObject().value<CombineSuggestionPtr>();
    // A suggestion that was already applied has left the list, so another click on its thumbnail
    // does nothing.
    if (suggestion && m_combineSuggestions.contains(suggestion))
        applySuggestion(suggestion);
}

QImage CombinePreviewWidget::imageBrowserViewRequestsImageForItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                                  double)
{
    // May run on a worker, so it reads only the item and its suggestion and none of the widget's
    // members.
    const CombineSuggestionPtr suggestion
        = item ? item->representedObject().value<CombineSuggestionPtr>() : CombineSuggestionPtr();
    return suggestion ? suggestion->createPreviewImageWithColorSpace() : QImage();
}

QImage CombinePreviewWidget::checkerboardImage()
{
    // Two dark squares on the diagonal of a light tile; repeated as a brush, the tile continues
    // the pattern without a seam.
    QImage tile(32, 32, QImage::Format_ARGB32_Premultiplied);
    tile.fill(QColor(204, 204, 204));
    QPainter painter(&tile);
    const QColor dark(153, 153, 153);
    painter.fillRect(QRect(0, 0, 16, 16), dark);
    painter.fillRect(QRect(16, 16, 16, 16), dark);
    return tile;
}

bool CombinePreviewWidget::drawBackgroundOfItem(const ImageBrowserItemPtr&, QPainter* painter, const QRectF& inBounds,
                                                ImageBrowserView*, bool, bool)
{
    static const QImage checkerboard = checkerboardImage();
    const QRectF rect = cellBackgroundRect(inBounds);
    QPainterPath rounded;
    rounded.addRoundedRect(rect, 12, 12);
    ECAppearanceHelper* appearance = ECAppearanceHelper::sharedAppearanceHelper();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(rounded, Qt::IntersectClip);
    painter->fillRect(rect, QBrush(checkerboard));
    painter->fillRect(rect, cellVeil());
    painter->restore();
    // The border is drawn after the clip is lifted: its 2-pixel pen is centred on the path, so the
    // clip would cut off the outer half. The inset of cellBackgroundRect leaves room for it.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(appearance ? appearance->contentBorderSeparatorColor() : QColor(Qt::gray), 2));
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(rounded);
    painter->restore();
    return true;
}

// Picks a plain colour to put behind a drawing that would hardly stand out from the background; an
// invalid colour means that none is needed.
QColor CombinePreviewWidget::contrastingBackdrop(const QImage& preview, const QColor& background)
{
    if (preview.isNull())
        return {};
    // The lightness of what is drawn, each pixel weighed by its cover.
    const QImage image = preview.convertToFormat(QImage::Format_ARGB32);
    double covered = 0;
    double light = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // ARGB32 holds colours that are not premultiplied, so weighing by alpha here counts a
            // pixel's cover exactly once.
            const double alpha = qAlpha(line[x]) / 255.0;
            covered += alpha;
            light += alpha * luminance(QColor::fromRgb(line[x]));
        }
    }
    // Less than one opaque pixel's worth of drawing is too little to judge, and the check also
    // keeps the division below from dividing by zero.
    if (covered < 1)
        return {};
    const double drawing = light / covered;
    const double behind = luminance(background);
    // Black on a white veil differs by 1 and needs nothing. White on white differs by 0 and gets
    // the dark grey, while a drawing of 0.2 on a background of 0.1 gets the light one.
    if (std::abs(drawing - behind) >= 0.3)
        return {};
    return drawing >= 0.5 ? QColor(72, 72, 72) : QColor(232, 232, 232);
}

bool CombinePreviewWidget::drawImage(const QImage& image, const ImageBrowserItemPtr&, QPainter* painter,
                                     const QRectF& inViewBounds, const QRectF& proposed, bool, bool)
{
    // Scanning the pixels on each repaint would be slow, so the answer is kept per image. The test
    // is for the key, not for a valid colour, because "no backdrop needed" is an answer worth
    // keeping too.
    const qint64 key = image.cacheKey();
    if (!m_backdrops.contains(key))
        m_backdrops.insert(key, contrastingBackdrop(image, cellVeil()));
    const QColor backdrop = m_backdrops.value(key);
    painter->setRenderHint(QPainter::Antialiasing);
    if (backdrop.isValid()) {
        QPainterPath rounded;
        // The same shape as in drawBackgroundOfItem, so the backdrop replaces the veil and
        // checkerboard inside the rounded cell.
        rounded.addRoundedRect(cellBackgroundRect(inViewBounds), 12, 12);
        painter->fillPath(rounded, backdrop);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    painter->drawImage(proposed, image);
    return true;
}

void CombinePreviewWidget::applySuggestion(const CombineSuggestionPtr& suggestion)
{
    // No worker may still copy the group once it enters the document.
    teardownBrowser();
    const QList<ECBaseObject*> objects = objectsToCombine();
    ECObjectsContainer* container = m_objectsContainer;
    // If an original has died since the suggestions were made, the sizes differ and the result no
    // longer matches the document, so the widget closes without changing anything.
    if (!suggestion || !suggestion->resultGroup() || !container || objects.isEmpty()
        || objects.size() != m_objectsToCombine.size()) {
        close();
        return;
    }
    // Originals and members of the result are matched by identifier; an original that the result
    // does not contain stays in the document.
    QSet<QString> identifiers;
    for (ECBaseObject* member : suggestion->resultGroup()->subObjects())
        identifiers.insert(member->uniqueIdentifier());

    // The place is read before anything is removed: removing the first object would move it.
    ECBaseObject* first = objects.first();
    ECGroupObject* parent = first->enclosingGroupObject();
    // A list of its own, so the positions looked up below are those from before the removals.
    const QList<ECBaseObject*> siblings = parent ? parent->subObjects() : container->objects();
    const qsizetype index = siblings.indexOf(first);
    if (index < 0) {
        close();
        return;
    }
    qsizetype removedBelow = 0;
    {
        // The removals and the insertion share one undo step, which ends with this block, before
        // the widget closes.
        KTUndoGroupGuard undoGroup(container->undoManager(),
                                   localized(QStringLiteral("_CombinePreviewWidget_Undo_Combine")));
        for (ECBaseObject* object : objects) {
            if (!identifiers.contains(object->uniqueIdentifier()))
                continue;
            // Removing a lower sibling shifts the target down. In A B C D with C first and A, C
            // and D removed, index 2 less one gives 1, just after B. An object in another group is
            // not found here and shifts nothing.
            const qsizetype at = siblings.indexOf(object);
            if (at >= 0 && at < index)
                ++removedBelow;
            container->removeObject(object);
        }
        // Taken out of the suggestion before the insertion, since the suggestion's destructor
        // would otherwise delete a group that is in the document.
        ECGroupObject* group = suggestion->takeResultGroup();
        m_combineSuggestions.removeAll(suggestion);
        container->insertObject(group, parent, int(index - removedBelow));
        if (m_documentCanvasView)
            m_documentCanvasView->setSelectedObjects({ group });
    }
    close();
}
