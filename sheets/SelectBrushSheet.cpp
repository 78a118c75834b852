// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/SelectBrushSheet.h"

#include "controls/KTBaseSheetWindow.h"
#include "core/content/ECPathBrushPresets.h"
#include "core/filters/effects/ECPathStrokesBrush.h"
#include "core/support/ECAppearanceHelper.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "sheets/EditPathStrokesBrushSheet.h"

#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

// Lets the user pick a brush on a private copy and writes it to the filters only when applied. A
// click in the grid, the remove button and an accepted editor all go through setCurrentBrush,
// which replaces the sheet's own copy and then refreshes the thumbnail, the buttons and a scratch
// copy of the object. save then writes that brush to the targets, or removes the filters when
// there is none. Grid items carry plain pointers to brushes, so the lists of shared pointers
// behind them must outlive the browser's workers, which fixes the order of steps in teardown.
Q_LOGGING_CATEGORY(selectBrushLog, "emblara.sheets.selectbrush")

namespace {

// Thumbnails are drawn in black; the look's artwork colour keeps them visible on dark cells.
QImage tintedThumbnail(const QImage& image, const QColor& color)
{
    // A null image has no pixels for a QPainter to paint on, so it goes back unchanged.
    if (image.isNull())
        return image;
    // SourceIn needs an alpha channel in the target, which this format guarantees.
    QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&tinted);
    // SourceIn keeps the alpha already in the image and takes only the colour from the fill: a
    // half transparent black pixel becomes a half transparent pixel of the given colour, and an
    // empty one stays empty.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(tinted.rect(), color);
    return tinted;
}

} // namespace

SelectBrushSheet::SelectBrushSheet(ECPathBrushFilter* filter, const QList<ECPathBrushFilter*>& furtherFilters)
    : m_filter(filter)
{
    // Null entries and the main filter itself are dropped here. Duplicates among the rest stay in
    // the list and are only sorted out in save.
    for (ECPathBrushFilter* further : furtherFilters)
        if (further && further != filter)
            m_furtherFilters << further;
    // This observer is what refills the grid when the user presets change; saveAsPreset and
    // contextualMenuRemovePreset don't refresh it themselves.
    m_presetsObservation = NotificationCenter::defaultCenter().addObserver(
        ECPathBrush_UserBrushPresetsChangedNotification, nullptr,
        [this](const Notification&) { rebuildAvailableBrushes(); }, this);
    setContentView(buildContent());
}

// Covers a sheet destroyed without an earlier teardown. After one, m_tornDown turns this call into
// a no-op.
SelectBrushSheet::~SelectBrushSheet() { SelectBrushSheet::teardown(); }

QString SelectBrushSheet::title() const { return localized(QStringLiteral("_SelectBrushSheet_Title")); }

QWidget* SelectBrushSheet::buildContent()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("SelectBrushSheetContentView"));
    root->resize(760, 520);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 8, 12, 12);
    auto* middle = new QHBoxLayout;

    m_browserScrollArea = new QScrollArea(root);
    m_browserScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_browserView = new ImageBrowserView;
    m_browserView->setObjectName(QStringLiteral("browserView"));
    m_browserScrollArea->setWidget(m_browserView);
    middle->addWidget(m_browserScrollArea, 1);

    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(localized(QStringLiteral("_SelectBrushSheet_CurrentBrush")), root));
    // The thumbnail and the "no brush" label share one place.
    auto* current = new QWidget(root);
    current->setFixedSize(300, 60);
    m_currentBrushImageView = new QLabel(current);
    m_currentBrushImageView->setObjectName(QStringLiteral("currentBrushImageView"));
    m_currentBrushImageView->setGeometry(0, 0, 300, 60);
    m_currentBrushImageView->setAlignment(Qt::AlignCenter);
    m_noCurrentBrushLabel = new QLabel(localized(QStringLiteral("_SelectBrushSheet_NoBrush")), current);
    m_noCurrentBrushLabel->setObjectName(QStringLiteral("noCurrentBrushLabel"));
    m_noCurrentBrushLabel->setGeometry(0, 0, 300, 60);
    m_noCurrentBrushLabel->setAlignment(Qt::AlignCenter);
    // Disabled only so that the text is drawn greyed; the label takes no input anyway.
    m_noCurrentBrushLabel->setEnabled(false);
    column->addWidget(current);
    auto* buttons = new QHBoxLayout;
    m_saveAsPresetButton = new QPushButton(localized(QStringLiteral("_SelectBrushSheet_SaveAsPreset")), root);
    m_removeButton = new QPushButton(localized(QStringLiteral("_SelectBrushSheet_Remove")), root);
    m_editButton = new QPushButton(localized(QStringLiteral("_SelectBrushSheet_Edit")), root);
    for (QPushButton* button : { m_saveAsPresetButton.data(), m_removeButton.data(), m_editButton.data() }) {
        // Without this, Enter in a dialog could press one of these buttons when it has the focus.
        button->setAutoDefault(false);
        buttons->addWidget(button);
    }
    column->addLayout(buttons);
    m_objectPreviewView = new ObjectPreviewView(root);
    m_objectPreviewView->setObjectName(QStringLiteral("objectPreviewView"));
    m_objectPreviewView->setMinimumSize(300, 200);
    column->addWidget(m_objectPreviewView, 1);
    middle->addLayout(column);
    layout->addLayout(middle, 1);

    const CancelApplyRow bottom = makeCancelApplyRow(root);
    m_cancelButton = bottom.cancelButton;
    m_applyButton = bottom.applyButton;
    layout->addLayout(bottom.layout);

    connect(m_saveAsPresetButton, &QPushButton::clicked, this, [this] { saveAsPreset(); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { remove(); });
    connect(m_editButton, &QPushButton::clicked, this, [this] { edit(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { close(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { save(); });
    return root;
}

void SelectBrushSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    m_browserView->setDelegate(this);
}

// The cell size is set before the items, since thumbnails are rendered at the size the view
// reports. Setting the brush also brings the label, buttons and preview to their first state, even
// when the filter has no brush.
void SelectBrushSheet::sheetWillAppear()
{
    BaseSheet::sheetWillAppear();
    m_browserView->setCellSize(QSizeF(CellSize));
    rebuildAvailableBrushes();
    setCurrentBrush(m_filter ? m_filter->brush() : nullptr);
}

// Runs once, and the order matters. The observation goes first so that no notification refills the
// grid, then the browser is stopped, and only then are the brushes released that its items point
// to.
void SelectBrushSheet::teardown()
{
    if (m_tornDown)
        return;
    m_tornDown = true;
    m_presetsObservation.release();
    // Waits for workers still drawing thumbnails before their brushes go.
    if (m_browserView)
        m_browserView->teardown();
    // The view lets go of the object before it is deleted, so it is not left with a dangling
    // pointer.
    if (m_objectPreviewView)
        m_objectPreviewView->setObjectToPreview(nullptr);
    delete m_previewObject.data();
    m_availableBrushes.clear();
    m_retiredBrushes.clear();
}

// Takes a fresh snapshot of the presets and builds one item per brush. Items hold raw pointers, so
// the previous snapshot is moved to the retired list rather than freed; that list grows with each
// rebuild and is emptied in teardown.
void SelectBrushSheet::rebuildAvailableBrushes()
{
    if (m_tornDown)
        return;
    m_retiredBrushes += m_availableBrushes;
    m_availableBrushes = ECPathBrushPresets::allPresetBrushes();
    QList<ImageBrowserBaseItemPtr> items;
    for (const std::shared_ptr<ECPathBrush>& brush : m_availableBrushes) {
        ImageBrowserItemPtr item = ImageBrowserItem::create();
        item->setIdentifier(brush->presetIdentifier());
        // Stored as QObject* because brushOfItem reads that exact type back before casting it
        // down.
        item->setRepresentedObject(QVariant::fromValue(static_cast<QObject*>(brush.get())));
        items << item;
    }
    if (m_browserView)
        m_browserView->setItems(items);
}

// Gives nullptr for a null item or one whose object is not a brush, so callers need just one
// check.
ECPathBrush* SelectBrushSheet::brushOfItem(const ImageBrowserItemPtr& item)
{
    return item ? qobject_cast<ECPathBrush*>(item->representedObject().value<QObject*>()) : nullptr;
}

void SelectBrushSheet::setCurrentBrush(const ECPathBrush* brush)
{
    // Passing the current brush again changes nothing. Null is let through even when there is
    // already no brush, because sheetWillAppear relies on the views being refreshed in that case.
    if (brush && brush == m_currentBrush)
        return;
    ECPathBrush* old = m_currentBrush;
    m_currentBrush = brush ? brush->copy(this) : nullptr;
    // Deleted only after the copy is made and the member points to it, so m_currentBrush never
    // refers to a freed brush.
    delete old;
    updateCurrentBrushViews();
    updatePreviewObject();
}

void SelectBrushSheet::updateCurrentBrushViews()
{
    const bool hasBrush = m_currentBrush != nullptr;
    if (m_currentBrushImageView) {
        if (hasBrush) {
            // The thumbnail is rendered in device pixels and then tagged with the ratio. At a
            // ratio of 2 the 300 by 60 label gets an image of up to 600 by 120 pixels, shown at
            // its normal size but sharp.
            const double scale = sheet() ? sheet()->devicePixelRatioF() : 1.0;
            QImage image = tintedThumbnail(
                m_currentBrush->createThumbnailWithMaximumSize(m_currentBrushImageView->size() * scale),
                ECAppearanceHelper::sharedAppearanceHelper()->lineArtworkColor());
            image.setDevicePixelRatio(scale);
            m_currentBrushImageView->setPixmap(QPixmap::fromImage(image));
        } else {
            m_currentBrushImageView->clear();
        }
    }
    if (m_noCurrentBrushLabel)
        m_noCurrentBrushLabel->setVisible(!hasBrush);
    for (QPushButton* button : { m_saveAsPresetButton.data(), m_removeButton.data(), m_editButton.data() })
        if (button)
            button->setEnabled(hasBrush);
}

// Rebuilds the preview from the untouched object each time, so earlier choices leave no trace in
// it and the document's object is never modified.
void SelectBrushSheet::updatePreviewObject()
{
    ECBaseObject* object = m_filter ? m_filter->object() : nullptr;
    if (!object || !m_objectPreviewView || m_tornDown)
        return;
    // The copy has filters of its own, so the matching one is found by its position. If the filter
    // is not in the list, the index is -1, value() yields null and the copy is shown unchanged.
    const int index = int(object->filters().indexOf(m_filter.data()));
    ECBaseObject* copy = object->copy();
    if (!copy)
        return;
    if (auto* filter = qobject_cast<ECPathBrushFilter*>(copy->filters().value(index))) {
        if (m_currentBrush)
            filter->setBrush(m_currentBrush);
        else
            copy->removeFilter(filter);
    }
    // The view gets the new copy before the old one is deleted, so it never shows a freed object.
    m_objectPreviewView->setObjectToPreview(copy);
    delete m_previewObject.data();
    m_previewObject = copy;
}

void SelectBrushSheet::saveAsPreset(QObject*)
{
    if (!m_currentBrush)
        return;
    QString reason;
    if (!ECPathBrushPresets::saveBrushPresetToUserPresets(m_currentBrush, &reason))
        qCWarning(selectBrushLog) << "The brush could not be saved as a preset:" << reason;
}

void SelectBrushSheet::remove(QObject*) { setCurrentBrush(nullptr); }

// Opens the editor on a separate copy, so the current brush stays as it is until sheetWillClose
// takes the result. Does nothing for a brush of another kind, while an editor is already open, or
// without a window to attach to.
void SelectBrushSheet::edit(QObject*)
{
    auto* strokes = qobject_cast<ECPathStrokesBrush*>(m_currentBrush);
    if (!strokes || m_brushEditor || !sheet())
        return;
    auto* editor
        = KTBaseSheet::create<EditPathStrokesBrushSheet>(static_cast<ECPathStrokesBrush*>(strokes->copy(nullptr)));
    editor->setDelegate(this);
    m_brushEditor = editor;
    editor->openAsSheetModalForWindow(sheet());
}

// Called for the closing editor. setCurrentBrush makes its own copy, so the result does not depend
// on how long the editor lives; a cancelled edit leaves the current brush alone.
void SelectBrushSheet::sheetWillClose(KTBaseSheet* closing)
{
    auto* editor = qobject_cast<EditPathStrokesBrushSheet*>(closing);
    if (!editor)
        return;
    if (!editor->hasBeenCanceled())
        setCurrentBrush(editor->brush());
    if (closing == m_brushEditor)
        m_brushEditor = nullptr;
}

void SelectBrushSheet::save(QObject*)
{
    // An open editor may still hold changes that have not come back, so applying waits until it
    // has closed.
    if (m_brushEditor)
        return;
    QList<ECPathBrushFilter*> targets;
    if (m_filter)
        targets << m_filter;
    // Filters deleted while the sheet was open read as null through their QPointer and are
    // skipped, and each remaining one is handled once.
    for (const QPointer<ECPathBrushFilter>& further : m_furtherFilters)
        if (further && !targets.contains(further.data()))
            targets << further;
    // One step for every target: a group on each document involved (normally one).
    QList<QUndoStack*> stacks;
    // Filters sharing a document share its stack, so three filters in one document give one group.
    // A target without a stack is still changed below, just outside any group.
    for (ECPathBrushFilter* target : targets)
        if (QUndoStack* stack = target->undoManager(); stack && !stacks.contains(stack))
            stacks << stack;
    const QString groupName = localized(QStringLiteral("_SelectBrushSheet_UndoApply"));
    for (QUndoStack* stack : stacks)
        KTUndoManagerHelper::beginUndoGroup(stack, groupName);
    for (ECPathBrushFilter* target : targets) {
        if (m_currentBrush) {
            target->setBrush(m_currentBrush);
        } else if (ECBaseObject* object = target->object()) {
            // No brush means no brush stroke.
            object->removeFilter(target);
        }
    }
    for (QUndoStack* stack : stacks)
        KTUndoManagerHelper::endUndoGroup(stack, groupName);
    close();
}

// The brush travels in the action's data. Its pointer holds even if the grid was rebuilt while the
// menu was open, because retired snapshots are kept until teardown.
void SelectBrushSheet::contextualMenuRemovePreset(QObject* sender)
{
    auto* action = qobject_cast<QAction*>(sender);
    auto* brush = action ? qobject_cast<ECPathBrush*>(action->data().value<QObject*>()) : nullptr;
    if (!brush || !brush->isUserPreset())
        return;
    QString reason;
    if (!ECPathBrushPresets::deleteBrushUserPreset(brush, &reason))
        qCWarning(selectBrushLog) << "The brush preset could not be deleted:" << reason;
}

void SelectBrushSheet::imageBrowserViewDidClickOnItem(ImageBrowserView*, const ImageBrowserItemPtr& item,
                                                      ImageBrowserItemView*)
{
    if (ECPathBrush* brush = brushOfItem(item)) {
        setCurrentBrush(brush);
        if (m_browserView)
            m_browserView->setSelectedItems({ item });
    }
}

// The click handler runs first so that save applies the brush just double-clicked and not the
// previous one.
void SelectBrushSheet::imageBrowserViewDidDoubleClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                            ImageBrowserItemView* withView)
{
    if (!brushOfItem(item))
        return;
    imageBrowserViewDidClickOnItem(view, item, withView);
    save();
}

QImage SelectBrushSheet::imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                              double withBackingScaleFactor)
{
    // Worker thread: the snapshot's brushes stay alive until teardown, which waits for us.
    const ECPathBrush* brush = brushOfItem(item);
    if (!brush || !view)
        return {};
    // The factor is held between 1 and 4: with 300 by 50 cells, 2 asks for 600 by 100 pixels, 0.5
    // still for 300 by 50, and 6 for 1200 by 200.
    const QSizeF size = view->cellSize() * std::clamp(withBackingScaleFactor, 1.0, 4.0);
    return brush->createThumbnailWithMaximumSize(size.toSize());
}

// The tint is applied while drawing and not in the thumbnail request, so a change of selection or
// appearance needs no new thumbnail. Selected cells use white in place of the artwork colour.
bool SelectBrushSheet::drawImage(const QImage& image, const ImageBrowserItemPtr&, QPainter* inContext, const QRectF&,
                                 const QRectF& withProposedImageRect, bool, bool isSelected)
{
    const QColor color
        = isSelected ? QColor(Qt::white) : ECAppearanceHelper::sharedAppearanceHelper()->lineArtworkColor();
    inContext->drawImage(withProposedImageRect, tintedThumbnail(image, color));
    return true;
}

// The current brush's pixmap has the old colour baked in and must be made again, while the grid
// cells pick up the new colour just by being redrawn.
void SelectBrushSheet::appearanceChanged()
{
    BaseSheet::appearanceChanged();
    updateCurrentBrushViews();
    if (m_browserView)
        m_browserView->forceRedrawItemViews();
}

// Only user presets can be deleted, so other items get no menu.
QMenu* SelectBrushSheet::contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView*)
{
    ECPathBrush* brush = brushOfItem(item);
    if (!brush || !brush->isUserPreset())
        return nullptr;
    auto* menu = new QMenu;
    QAction* action = menu->addAction(localized(QStringLiteral("_SelectBrushSheet_DeletePresetContextualMenuItem")));
    action->setData(QVariant::fromValue(static_cast<QObject*>(brush)));
    connect(action, &QAction::triggered, this, [this, action] { contextualMenuRemovePreset(action); });
    return menu;
}

TouchBar* SelectBrushSheet::makeTouchBar()
{
    return TouchBar::cancelApplyBar(
        this, [this] { close(); }, [this] { save(); });
}
