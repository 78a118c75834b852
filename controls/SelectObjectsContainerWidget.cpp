// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SelectObjectsContainerWidget.h"

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECAppearanceHelper.h"
#include "platform/foundation/StringTables.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QThreadPool>

#include <algorithm>

namespace {

// With several artboards to choose, every press toggles one, also the second of a double
// click, which the list would otherwise take for a double click and leave alone.
class EveryPressToggles : public QObject {
public:
    using QObject::QObject;

protected:
    // Replaces a double click by a plain press sent to the same widget, so two quick clicks on an
    // item toggle it twice. Sending the press runs this filter again, but its type is no longer a
    // double click, so it takes the first branch and goes on to the list. Returning true keeps the
    // original event from being handled as well.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return QObject::eventFilter(watched, event);
        const auto* click = static_cast<QMouseEvent*>(event);
        // Position, button and modifiers are carried over so that the press hits the same item in
        // the same way. sendEvent delivers before it returns, so an event on the stack is enough.
        QMouseEvent press(QEvent::MouseButtonPress, click->position(), click->scenePosition(), click->globalPosition(),
                          click->button(), click->buttons(), click->modifiers(), click->pointingDevice());
        QCoreApplication::sendEvent(watched, &press);
        return true;
    }
};

} // namespace

SelectObjectsContainerWidgetCollectionViewItem::SelectObjectsContainerWidgetCollectionViewItem(
    SelectObjectsContainerWidget* widget)
    : QAbstractListModel(widget)
    , m_widget(widget)
{
}

int SelectObjectsContainerWidgetCollectionViewItem::rowCount(const QModelIndex& parent) const
{
    // The list is flat: only the invisible root has rows, and an item has no children.
    return parent.isValid() ? 0 : int(m_widget->objectsContainers().size());
}

QVariant SelectObjectsContainerWidgetCollectionViewItem::data(const QModelIndex& index, int role) const
{
    const QList<ECObjectsContainer*> containers = m_widget->objectsContainers();
    // The container itself may still be null here, when its artboard has been destroyed. Its row
    // stays and shows an empty title, because row numbers tie containers, images and the selection
    // together.
    if (!index.isValid() || index.row() >= containers.size())
        return {};
    ECObjectsContainer* container = containers.at(index.row());
    if (role == Qt::DisplayRole)
        return container ? container->userReadableTitleOrPlaceholderInDocument(m_widget->document()) : QString();
    if (role == Qt::DecorationRole) {
        const QList<QImage> images = m_widget->objectContainerImages();
        // Images are appended in row order, so the count tells which rows are ready: with two
        // images, rows 0 and 1 have a picture and row 2 returns an empty value until its own
        // arrives.
        return index.row() < images.size() ? QVariant(images.at(index.row())) : QVariant();
    }
    return {};
}

void SelectObjectsContainerWidgetCollectionViewItem::imageDidArrive(int row)
{
    // Naming the decoration role tells the view that the title has not changed. The image must
    // already be in the widget's list, since the view fetches it through data().
    emit dataChanged(index(row), index(row), { Qt::DecorationRole });
}

void SelectObjectsContainerWidgetCollectionViewItemView::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                                               const QModelIndex& index) const
{
    // The view uses one painter for its items, so the hint and the pen set here must not leak into
    // the next one.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = QRectF(option.rect).adjusted(2, 2, -2, -2);
    if (option.state & QStyle::State_Selected) {
        QColor plate = ECAppearanceHelper::sharedAppearanceHelper()->invertedOpaqueBackgroundColor();
        plate.setAlphaF(0.25);
        QPainterPath path;
        path.addRoundedRect(bounds, 6, 6);
        painter->fillPath(path, plate);
    }
    // An item of 150 by 130 leaves bounds of 146 by 126 and an image area of 134 by 98.
    // thumbnailSize() comes to the same 134 by 98, so change the insets in both places together.
    const QRectF imageArea(bounds.left() + 6, bounds.top() + 6, bounds.width() - 12, bounds.height() - titleHeight - 8);
    const QImage image = index.data(Qt::DecorationRole).value<QImage>();
    if (!image.isNull()) {
        // The size in logical units: 268 by 196 pixels at a device pixel ratio of 2 count as 134
        // by 98.
        QSizeF size = image.deviceIndependentSize();
        // Bounding the area by the image's own size means it can shrink but not grow. An image of
        // 60 by 40 stays as it is, while one of 268 by 98 becomes 134 by 49.
        size.scale(imageArea.size().boundedTo(size), Qt::KeepAspectRatio);
        const QRectF target(imageArea.center().x() - size.width() / 2, imageArea.center().y() - size.height() / 2,
                            size.width(), size.height());
        painter->drawImage(target, image);
    }
    const QRectF titleArea(bounds.left() + 4, bounds.bottom() - titleHeight, bounds.width() - 8, titleHeight);
    painter->setPen(option.palette.color(QPalette::Text));
    const QString title = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideMiddle,
                                                        int(titleArea.width()));
    painter->drawText(titleArea, Qt::AlignCenter, title);
    painter->restore();
}

QSize SelectObjectsContainerWidgetCollectionViewItemView::sizeHint(const QStyleOptionViewItem&,
                                                                   const QModelIndex&) const
{
    return { itemWidth, itemHeight };
}

SelectObjectsContainerWidget::SelectObjectsContainerWidget(const QList<ECObjectsContainer*>& containers,
                                                           const QList<ECObjectsContainer*>& selected,
                                                           ECDocument* document, bool allowsMultipleSelection,
                                                           QObject* parent)
    : BaseFloatingWidget(parent)
    , m_document(document)
    , m_initiallySelected(selected)
    , m_allowsMultiSelection(allowsMultipleSelection)
{
    setObjectName(QStringLiteral("SelectObjectsContainerWidget"));
    // Held through QPointer, so an artboard destroyed while the widget is open turns into a null
    // entry and does not dangle.
    for (ECObjectsContainer* container : containers)
        m_containers.append(container);
}

SelectObjectsContainerWidget::~SelectObjectsContainerWidget() = default;

QList<ECObjectsContainer*> SelectObjectsContainerWidget::objectsContainers() const
{
    QList<ECObjectsContainer*> list;
    // Null entries are kept on purpose: the result has one entry per row, and the model indexes it
    // by row.
    for (const QPointer<ECObjectsContainer>& container : m_containers)
        list.append(container.data());
    return list;
}

void SelectObjectsContainerWidget::initialize()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("SelectObjectsContainerWidgetContent"));
    m_collectionView = new QListView(content);
    m_collectionView->setObjectName(QStringLiteral("collectionView"));
    m_collectionView->setViewMode(QListView::IconMode);
    m_collectionView->setMovement(QListView::Static);
    m_collectionView->setResizeMode(QListView::Adjust);
    m_collectionView->setUniformItemSizes(true);
    m_collectionView->setSelectionMode(m_allowsMultiSelection ? QAbstractItemView::MultiSelection
                                                              : QAbstractItemView::SingleSelection);
    // A view does not take ownership of its delegate, so the list is passed as the parent that
    // deletes it.
    m_collectionView->setItemDelegate(new SelectObjectsContainerWidgetCollectionViewItemView(m_collectionView));
    m_model = new SelectObjectsContainerWidgetCollectionViewItem(this);
    m_collectionView->setModel(m_model);
    // Up to three columns and two rows are shown without scrolling. Five artboards give 3 columns
    // and (5 + 2) / 3 = 2 rows, so 474 by 272. Ten would need 4 rows and are held to 2; an empty
    // list still gets room for one item.
    const int columns = qBound(1, int(m_containers.size()), 3);
    const int rows = qBound(1, int((m_containers.size() + columns - 1) / columns), 2);
    const QSize size(columns * SelectObjectsContainerWidgetCollectionViewItemView::itemWidth + 24,
                     rows * SelectObjectsContainerWidgetCollectionViewItemView::itemHeight + 12);
    content->resize(size);
    m_collectionView->setGeometry(0, 0, size.width(), size.height());
    content->setMinimumSize(size);
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_collectionView);
    // The selection model exists only after setModel. The initial rows are selected before
    // selectionChanged is connected, so the commit button gets its first state from the
    // updateButtons() call that ends makeBottomButtons().
    for (int row = 0; row < m_containers.size(); ++row) {
        // The initially selected pointers are only compared by address here, not dereferenced.
        if (m_initiallySelected.contains(m_containers.at(row).data()))
            m_collectionView->selectionModel()->select(m_model->index(row), QItemSelectionModel::Select);
    }
    connect(m_collectionView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { updateButtons(); });
    // Mouse events reach the viewport, not the list itself, so the filter has to sit there. The
    // list owns the filter.
    if (m_allowsMultiSelection)
        m_collectionView->viewport()->installEventFilter(new EveryPressToggles(m_collectionView));
    if (!m_allowsMultiSelection) {
        connect(m_collectionView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& index) {
            if (!index.isValid())
                return;
            // Selects the clicked row alone before committing, so selectedObjectsContainers()
            // already answers with exactly that artboard when commit runs.
            m_collectionView->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect);
            commit(m_collectionView);
        });
    }
    BaseFloatingWidget::initialize();
    setContentView(content);
    // Content made in code: the buttons are added here rather than after an interface file.
    makeBottomButtons();
}

void SelectObjectsContainerWidget::makeBottomButtons()
{
    m_cancelButton = new QPushButton(localized(QStringLiteral("_SelectObjectsContainerWidget_Cancel")));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
    m_commitButton = new QPushButton(localized(QStringLiteral("_SelectObjectsContainerWidget_Choose")));
    m_commitButton->setObjectName(QStringLiteral("commitButton"));
    m_commitButton->setDefault(true);
    connect(m_commitButton, &QPushButton::clicked, this, [this] { commit(m_commitButton); });
    addBottomButton(m_cancelButton);
    addBottomButton(m_commitButton);
    // Needs the list and its selection model, so the buttons have to be made after them.
    updateButtons();
}

QList<ECObjectsContainer*> SelectObjectsContainerWidget::selectedObjectsContainers() const
{
    QList<ECObjectsContainer*> list;
    // Before initialize() there is no list yet, which counts as nothing selected.
    if (!m_collectionView)
        return list;
    QList<int> rows;
    for (const QModelIndex& index : m_collectionView->selectionModel()->selectedIndexes())
        rows.append(index.row());
    // The selection model returns indexes in no promised order. Picking row 2 and then row 0 still
    // yields 0, 2 after this.
    std::sort(rows.begin(), rows.end());
    for (int row : rows) {
        // An artboard destroyed since it was selected is left out, so the result can be shorter
        // than the visible selection, or empty.
        if (row < m_containers.size() && m_containers.at(row))
            list.append(m_containers.at(row).data());
    }
    return list;
}

QStringList SelectObjectsContainerWidget::selectedObjectsContainerIdentifiers() const
{
    QStringList identifiers;
    for (ECObjectsContainer* container : selectedObjectsContainers()) {
        if (!container->uniqueIdentifier().isEmpty())
            identifiers.append(container->uniqueIdentifier());
    }
    return identifiers;
}

void SelectObjectsContainerWidget::updateButtons()
{
    // Nothing can be committed without a selection. Both pointers are checked because this is
    // public and may be called before initialize() has made them.
    if (m_commitButton)
        m_commitButton->setEnabled(m_collectionView && m_collectionView->selectionModel()->hasSelection());
}

QSize SelectObjectsContainerWidget::thumbnailSize() const
{
    return { SelectObjectsContainerWidgetCollectionViewItemView::itemWidth - 16,
             SelectObjectsContainerWidgetCollectionViewItemView::itemHeight
                 - SelectObjectsContainerWidgetCollectionViewItemView::titleHeight - 12 };
}

void SelectObjectsContainerWidget::widgetDidOpen() { generateNextObjectContainerImage(); }

// Starts one rendering, and imageDidArrive() calls back here for the next until every row has had
// its turn. The m_rendering check keeps a further call from starting a second rendering beside the
// first, which could deliver images out of row order.
void SelectObjectsContainerWidget::generateNextObjectContainerImage()
{
    if (m_rendering || m_nextImageIndex >= m_containers.size())
        return;
    // The index moves on before the outcome is known, and each index leads to one imageDidArrive()
    // call, so the position in m_images equals the row.
    const int index = m_nextImageIndex++;
    ECObjectsContainer* live = m_containers.at(index);
    // The copy is made here, where the artboard lives; the worker only ever sees the copy.
    ECObjectsContainer* copy = live ? live->copy() : nullptr;
    if (!copy) {
        // A destroyed artboard or a failed copy still takes its slot with a null image; skipping
        // it would shift the later thumbnails to the wrong rows. The call also goes on to the next
        // row.
        imageDidArrive(QImage());
        return;
    }
    // Gives up the copy's tie to this thread so that the worker can use and delete it. Qt lets
    // only the owning thread do this, so it has to happen before the job starts.
    copy->moveToThread(nullptr);
    const QSizeF size = thumbnailSize();
    // Size, scale and renderer are gathered here, so the worker needs nothing from the widget.
    const double scale = m_collectionView ? m_collectionView->devicePixelRatioF() : qApp->devicePixelRatio();
    m_rendering = true;
    // The widget may be deleted while the worker renders. The worker only passes this pointer
    // along; it is tested back on the interface thread.
    QPointer<SelectObjectsContainerWidget> self(this);
    ThumbnailRenderer renderer = m_renderer;
    QThreadPool::globalInstance()->start([copy, size, scale, self, renderer] {
        const QImage image = renderer
            ? renderer(copy, size, scale)
            : ECCompositor::imageFromObjectsContainer(copy, size, scale, true, true).createCGImageRef();
        // The worker owns the copy from here on and frees it once the image is made.
        delete copy;
        // Queued to the application object, which outlives the widget, so the result is handled on
        // the interface thread. If the widget has gone by then, the image is dropped.
        QMetaObject::invokeMethod(
            qApp,
            [self, image] {
                if (self)
                    self->imageDidArrive(image);
            },
            Qt::QueuedConnection);
    });
}

void SelectObjectsContainerWidget::imageDidArrive(const QImage& image)
{
    // Cleared first, otherwise the call at the end would return at once and the remaining
    // thumbnails would not be made.
    m_rendering = false;
    // Appended before the model is told, because the model reads the image from this list. A null
    // image is added too and simply draws nothing.
    m_images.append(image);
    if (m_model)
        m_model->imageDidArrive(int(m_images.size()) - 1);
    generateNextObjectContainerImage();
}
