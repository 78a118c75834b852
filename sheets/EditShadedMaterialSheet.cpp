// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditShadedMaterialSheet.h"

#include "controls/BackgroundView.h"
#include "controls/BaseFloatingWidget.h"
#include "controls/ObjectPreviewView.h"
#include "controls/colorpicker/ColorPickerControlView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialFilter.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "core/model/ECBaseObject.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/Beep.h"
#include "propertyeditor/PropertyEditorView.h"
#include "sheets/EditShadedMaterialPreviewView.h"

#include <QAbstractListModel>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>
#include <memory>

// Runs a sheet that edits a shaded material's lights and background colour, with a lit sphere and
// an object as previews. Edits change the material at once, inside one undo group opened by the
// constructor; teardown keeps that group or discards it on cancel. The material's notification
// drives the refresh: first the light rows, then, through a zero-length timer, the object preview.
// m_selectionOrder holds the selected lights in the order they were picked, and the last one feeds
// the property editor. A filter given before loading is held back from updates until teardown.
const QString EditShadedMaterialSheet::UndoGroupName = QStringLiteral("Edit Shaded Materials Sheet");

// The material's lights, following its notification. The rows are rebuilt only when the
// list itself changes, so a drag that aims a light keeps the selection.
class EditShadedMaterialLightsModel : public QAbstractListModel {
public:
    explicit EditShadedMaterialLightsModel(ECShadedMaterial* material, QObject* parent)
        : QAbstractListModel(parent)
        , m_material(material)
    {
        // No view is attached yet, so no reset needs announcing.
        reload();
    }

    // Answers whether the rows were rebuilt.
    bool materialChanged()
    {
        // Compares the lights by pointer and order. A deleted light has become null in m_lights,
        // so it also counts as a difference.
        if (currentLights() != m_lights) {
            beginResetModel();
            reload();
            endResetModel();
            return true;
        }
        // The same lights may have new colours, so only the decoration is announced; a reset here
        // would drop the list's selection on every drag step. With no lights there is no valid
        // index range to announce.
        if (!m_lights.isEmpty())
            emit dataChanged(index(0), index(int(m_lights.size()) - 1), { Qt::DecorationRole });
        return false;
    }

    // A row out of range gives nullptr.
    ECShadedMaterialLight* lightAtRow(int row) const { return m_lights.value(row); }
    int rowOfLight(const ECShadedMaterialLight* light) const
    {
        // Gives -1 for a light that has no row; selectLights relies on this to skip it. The cast
        // is only there to search a list of non-const pointers.
        return int(m_lights.indexOf(const_cast<ECShadedMaterialLight*>(light)));
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_lights.size()); }
    QVariant data(const QModelIndex& index, int role) const override
    {
        ECShadedMaterialLight* light = index.isValid() ? m_lights.value(index.row()) : nullptr;
        if (!light)
            return {};
        // The number comes from the row, not from the light: row 0 is shown as 1, and lights below
        // a removed one are renumbered.
        if (role == Qt::DisplayRole)
            return localized(QStringLiteral("_EditShadedMaterialSheet_LightName")).arg(index.row() + 1);
        if (role == Qt::DecorationRole)
            return light->color();
        return {};
    }

private:
    QList<QPointer<ECShadedMaterialLight>> currentLights() const
    {
        QList<QPointer<ECShadedMaterialLight>> lights;
        if (m_material)
            for (ECShadedMaterialLight* light : m_material->lights())
                lights.append(light);
        return lights;
    }
    void reload() { m_lights = currentLights(); }

    QPointer<ECShadedMaterial> m_material;
    QList<QPointer<ECShadedMaterialLight>> m_lights;
};

EditShadedMaterialSheet::EditShadedMaterialSheet(ECShadedMaterial* shadedMaterial)
    : m_material(shadedMaterial)
{
    // Changes that arrive within one pass of the event loop restart the timer and so end in a
    // single preview refresh.
    m_refreshTimer.setSingleShot(true);
    m_refreshTimer.setInterval(0);
    connect(&m_refreshTimer, &QTimer::timeout, this, [this] {
        // A drag posts on every step; its release posts once more and refreshes then.
        if (m_materialPreviewView && m_materialPreviewView->isDraggingLight())
            return;
        refreshObjectPreview();
    });
    if (m_material) {
        m_undoStack = m_material->undoManager();
        if (m_undoStack) {
            // Opened before any control exists, so that every edit falls inside the group.
            // m_groupOpen makes teardown end it once, and only if it was opened.
            KTUndoManagerHelper::beginUndoGroup(m_undoStack, UndoGroupName);
            m_groupOpen = true;
        }
        m_observation = NotificationCenter::defaultCenter().addObserver(
            ECShadedMaterialChangedNotificationName, m_material,
            [this](const Notification&) {
                // Remembered for teardown, which announces the material once more when the
                // held-back filter has missed something.
                if (m_filterHeldBack)
                    m_changedWhileHeldBack = true;
                // The model is updated before anything else reads rows. It is still null until
                // buildContent has made it, hence the test.
                if (m_lightsModel && m_lightsModel->materialChanged())
                    lightsDidChange();
                shadedMaterialChanged();
            },
            this);
    }
    // Comes last, because the sphere view and the lights model take the material from this sheet
    // while they are built.
    buildContent();
}

EditShadedMaterialSheet::~EditShadedMaterialSheet()
{
    // Does nothing if the sheet was already torn down; otherwise the undo group and the held-back
    // filter are released here.
    EditShadedMaterialSheet::teardown();
    // Both copies belong to this sheet. They are watched through pointers that turn null, so
    // deleting one that has already gone does nothing.
    delete m_objectToPreview.data();
    delete m_shownPreviewCopy.data();
}

QString EditShadedMaterialSheet::title() const { return localized(QStringLiteral("_EditShadedMaterialSheet_Title")); }

ECShadedMaterial* EditShadedMaterialSheet::shadedMaterial() const { return m_material; }

void EditShadedMaterialSheet::buildContent()
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("EditShadedMaterialSheetContentView"));
    content->setFixedSize(ContentWidth, ContentHeight);

    auto* background = new BackgroundView(content);
    background->setObjectName(QStringLiteral("backgroundView"));
    background->setGeometry(16, 16, 560, 380);
    // Asks this sheet for its material at once, so m_material must already be set.
    auto* sphere = new EditShadedMaterialPreviewView(this);
    sphere->setGeometry(20, 40, 300, 300);
    background->addSubview(sphere);
    auto* objectPreview = new ObjectPreviewView;
    objectPreview->setObjectName(QStringLiteral("objectPreviewView"));
    objectPreview->setGeometry(340, 70, 200, 240);
    background->addSubview(objectPreview);

    auto* colourLabel = new QLabel(localized(QStringLiteral("_EditShadedMaterialSheet_BackgroundColor")), content);
    colourLabel->setGeometry(16, 410, 160, 26);
    auto* colourWell = new ColorPickerControlView(QRect(180, 408, 60, 28), nullptr, content);
    colourWell->setObjectName(QStringLiteral("backgroundColorPickerControlView"));

    const int column = 592, columnWidth = ContentWidth - column - 16;
    auto* lightsLabel = new QLabel(localized(QStringLiteral("_EditShadedMaterialSheet_Lights")), content);
    lightsLabel->setGeometry(column, 12, columnWidth, 24);
    auto* list = new QListView(content);
    list->setObjectName(QStringLiteral("lightsListView"));
    list->setGeometry(column, 38, columnWidth, 130);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lightsModel = new EditShadedMaterialLightsModel(m_material, this);
    // Setting a model gives the list a new selection model, so the connection below has to come
    // after it.
    list->setModel(m_lightsModel);
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { lightsSelectionChanged(); });

    // Three buttons share the column with two gaps of 8, hence the 16.
    const int buttonWidth = (columnWidth - 16) / 3;
    auto* add = new QPushButton(localized(QStringLiteral("_EditShadedMaterialSheet_AddLight")), content);
    add->setGeometry(column, 174, buttonWidth, 28);
    auto* remove = new QPushButton(localized(QStringLiteral("_EditShadedMaterialSheet_RemoveLight")), content);
    remove->setGeometry(column + buttonWidth + 8, 174, buttonWidth, 28);
    auto* duplicate = new QPushButton(localized(QStringLiteral("_EditShadedMaterialSheet_DuplicateLight")), content);
    duplicate->setGeometry(column + 2 * (buttonWidth + 8), 174, buttonWidth, 28);
    // An auto-default button would take the Return key when focused; this leaves it to OK.
    for (QPushButton* button : { add, remove, duplicate })
        button->setAutoDefault(false);

    auto* scroll = new QScrollArea(content);
    scroll->setObjectName(QStringLiteral("propertyScrollArea"));
    scroll->setGeometry(column, 210, columnWidth, 186);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* editor = new PropertyEditorView;
    editor->setObjectName(QStringLiteral("propertyEditorView"));
    editor->setDelegate(this);
    // The height is only a start value; frameOfPropertyEditorViewNeedsToChange sets the real size
    // once there is content.
    editor->resize(columnWidth, 10);
    scroll->setWidget(editor);
    // The light's settings shown before the sheet is on screen take the list's width once
    // the scroll area has its own.
    scroll->viewport()->installEventFilter(this);

    auto* cancel = new QPushButton(localized(QStringLiteral("_Common_Cancel")), content);
    cancel->setObjectName(QStringLiteral("cancelButton"));
    cancel->setAutoDefault(false);
    // Counted from the right edge: a margin of 16, two buttons of 100 and a gap of 8. Cancel thus
    // starts 224 from the edge and OK 116.
    cancel->setGeometry(ContentWidth - 16 - 2 * 100 - 8, ContentHeight - 16 - 30, 100, 30);
    auto* ok = new QPushButton(localized(QStringLiteral("_Common_OK")), content);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setDefault(true);
    ok->setGeometry(ContentWidth - 16 - 100, ContentHeight - 16 - 30, 100, 30);

    connect(add, &QPushButton::clicked, this, [this] { addLight(); });
    connect(remove, &QPushButton::clicked, this, [this] { removeLight(); });
    connect(duplicate, &QPushButton::clicked, this, [this] { duplicateLight(); });
    connect(cancel, &QPushButton::clicked, this, [this] { this->cancel(); });
    connect(ok, &QPushButton::clicked, this, [this] { save(); });

    // These members are filled last. A selection signal during the building would find
    // m_lightsListView null and be ignored.
    m_content = content;
    m_backgroundView = background;
    m_materialPreviewView = sphere;
    m_objectPreviewView = objectPreview;
    m_backgroundColorPickerControlView = colourWell;
    m_lightsListView = list;
    m_addButton = add;
    m_removeButton = remove;
    m_propertyScrollArea = scroll;
    m_propertyEditorView = editor;
    m_okButton = ok;
    m_cancelButton = cancel;
    setContentView(content);
}

void EditShadedMaterialSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    if (m_backgroundView)
        m_backgroundView->setBackgroundMode(2);
    if (m_backgroundColorPickerControlView && m_material)
        m_backgroundColorPickerControlView->setColorHandle(m_material->backgroundColorHandle());
    // Only a shaded material filter can be held back; with another kind, or none, m_filterHeldBack
    // stays false and teardown leaves the filter alone.
    if (auto* shaded = qobject_cast<ECShadedMaterialFilter*>(m_filter.data())) {
        shaded->setDisableUpdatesFromShadedMaterial(true);
        m_filterHeldBack = true;
    }
    // Opens on the first light with its settings shown, as the list's highlight says.
    if (m_material && !m_material->lights().isEmpty() && selectedLights().isEmpty())
        setSelectedLight(m_material->lights().first());
    else
        lightsSelectionChanged();
    // Called directly so the preview is filled without waiting for the timer; it also stops a
    // refresh already pending from the calls above.
    refreshObjectPreview();
}

void EditShadedMaterialSheet::setObjectToPreview(ECBaseObject* object)
{
    // The sheet works on its own copy, so neither the rotation below nor the material set later
    // touches the caller's object. A null object clears the preview source.
    delete m_objectToPreview.data();
    m_objectToPreview = object ? object->copy() : nullptr;
    // Upright, so the preview shows the material as the sphere does.
    if (m_objectToPreview)
        m_objectToPreview->setRotation(0);
    shadedMaterialChanged();
}

void EditShadedMaterialSheet::setIndexOfShaderBasedFilterInObjectToPreview(int index)
{
    // The index is not checked here; refreshObjectPreview ignores one that is negative or past the
    // end.
    m_indexOfShaderBasedFilter = index;
    shadedMaterialChanged();
}

// Only stores the filter. Holding it back happens in interfaceDidLoad, so the filter has to be set
// before the sheet loads.
void EditShadedMaterialSheet::setFilterToDisableChangesForShadedMaterial(ECBaseFilter* filter) { m_filter = filter; }

void EditShadedMaterialSheet::shadedMaterialChanged()
{
    // Nothing is scheduled until the sheet exists or once it is torn down; interfaceDidLoad makes
    // the first refresh itself.
    if (!m_tornDown && m_objectToPreview && m_objectPreviewView && sheet())
        m_refreshTimer.start();
}

void EditShadedMaterialSheet::refreshObjectPreview()
{
    // A direct call replaces a refresh that is still waiting.
    m_refreshTimer.stop();
    if (m_tornDown || !m_objectToPreview || !m_objectPreviewView || !m_material || !sheet())
        return;
    const QList<ECBaseFilter*> filters = m_objectToPreview->filters();
    // If the index does not lead to a shaded material filter, the object is still shown, with its
    // filters as they are.
    if (m_indexOfShaderBasedFilter >= 0 && m_indexOfShaderBasedFilter < filters.size())
        if (auto* filter = qobject_cast<ECShadedMaterialFilter*>(filters.at(m_indexOfShaderBasedFilter))) {
            // The preview's filter is handed a copy rather than the material under edit.
            const std::unique_ptr<ECShadedMaterial> copy(m_material->copy());
            filter->setShadedMaterial(copy.get());
        }
    // A new object each time: the preview view keeps its image for the same object.
    ECBaseObject* fresh = m_objectToPreview->copy();
    // The view is switched to the new object before the old one is deleted, so it is never left
    // with a deleted object.
    m_objectPreviewView->setObjectToPreview(fresh);
    delete m_shownPreviewCopy.data();
    m_shownPreviewCopy = fresh;
}

ECShadedMaterialLight* EditShadedMaterialSheet::selectedLight() const
{
    const QList<ECShadedMaterialLight*> lights = selectedLights();
    // The most recent pick wins when several lights are selected.
    return lights.isEmpty() ? nullptr : lights.last();
}

QList<ECShadedMaterialLight*> EditShadedMaterialSheet::selectedLights() const
{
    QList<ECShadedMaterialLight*> lights;
    // Lights that were deleted or have left the material are passed over. If A, C and B were
    // picked in that order and C is removed, the result is A, B.
    for (const QPointer<ECShadedMaterialLight>& light : m_selectionOrder)
        if (light && m_material && m_material->lights().contains(light.data()))
            lights.append(light);
    return lights;
}

void EditShadedMaterialSheet::setSelectedLight(ECShadedMaterialLight* light)
{
    selectLights(light ? QList<ECShadedMaterialLight*> { light } : QList<ECShadedMaterialLight*>());
}

void EditShadedMaterialSheet::selectLights(const QList<ECShadedMaterialLight*>& lights)
{
    if (!m_lightsListView || !m_lightsModel)
        return;
    QItemSelectionModel* selection = m_lightsListView->selectionModel();
    // Each select call below emits selectionChanged. Without this flag lightsSelectionChanged
    // would rebuild m_selectionOrder and the property editor from a half-made selection.
    m_restoringSelection = true;
    m_selectionOrder.clear();
    selection->clearSelection();
    QModelIndex last;
    for (ECShadedMaterialLight* light : lights) {
        const int row = m_lightsModel->rowOfLight(light);
        if (row < 0)
            continue;
        // The order of the given list becomes the picking order, so its last light with a row ends
        // up as selectedLight().
        last = m_lightsModel->index(row);
        selection->select(last, QItemSelectionModel::Select);
        m_selectionOrder.append(light);
    }
    // NoUpdate moves the current row without altering the selection just made.
    if (last.isValid())
        selection->setCurrentIndex(last, QItemSelectionModel::NoUpdate);
    m_restoringSelection = false;
    // One pass, after the flag is down, brings the editor and the sphere in line with the finished
    // selection.
    lightsSelectionChanged();
}

void EditShadedMaterialSheet::lightsSelectionChanged()
{
    if (m_restoringSelection || !m_lightsListView || !m_lightsModel)
        return;
    // Keeps the order in which the user selected the lights.
    QList<ECShadedMaterialLight*> selected;
    // The order of selectedIndexes() says nothing about the order of picking, so that order is
    // rebuilt below from m_selectionOrder.
    for (const QModelIndex& index : m_lightsListView->selectionModel()->selectedIndexes())
        if (ECShadedMaterialLight* light = m_lightsModel->lightAtRow(index.row()))
            selected.append(light);
    QList<QPointer<ECShadedMaterialLight>> order;
    for (const QPointer<ECShadedMaterialLight>& light : std::as_const(m_selectionOrder))
        if (light && selected.contains(light.data()))
            order.append(light);
    // Newly selected lights have no known order among themselves, so they follow the earlier ones
    // by row. If light 3 was selected and the range grows to 1, 3 and 4, the order becomes 3, 1, 4
    // and the editor shows light 4.
    std::sort(selected.begin(), selected.end(), [this](ECShadedMaterialLight* a, ECShadedMaterialLight* b) {
        return m_lightsModel->rowOfLight(a) < m_lightsModel->rowOfLight(b);
    });
    for (ECShadedMaterialLight* light : std::as_const(selected))
        if (!order.contains(light))
            order.append(light);
    m_selectionOrder = order;

    if (m_propertyEditorView) {
        ECShadedMaterialLight* light = selectedLight();
        m_propertyEditorView->rebuildForValueDescriptionProperties(
            light ? light->propertyEditDictionaries() : QVariantList(), light, false);
        // Another light may need another height, so the editor is sized again after every rebuild.
        frameOfPropertyEditorViewNeedsToChange(m_propertyEditorView, false);
    }
    if (m_materialPreviewView)
        m_materialPreviewView->update();
}

// A model reset clears the list's selection without emitting selectionChanged, so m_selectionOrder
// still holds the earlier picks and selectedLights() can filter them.
void EditShadedMaterialSheet::lightsDidChange()
{
    // The rows were rebuilt: the lights still there stay selected.
    selectLights(selectedLights());
}

void EditShadedMaterialSheet::addLight(QObject*)
{
    if (!m_material || m_tornDown)
        return;
    auto* light = new ECShadedMaterialLight(m_material);
    m_material->addLight(light);
    // Whether the light was taken is read from the material's list; a refused one is still owned
    // here and must be deleted.
    if (!m_material->lights().contains(light)) {
        // The material holds no more lights.
        delete light;
        beep();
        return;
    }
    // Finds the light only if the material's notification has already rebuilt the rows; a light
    // without a row would leave the selection empty.
    setSelectedLight(light);
}

void EditShadedMaterialSheet::removeLight(QObject*)
{
    if (!m_material || m_tornDown)
        return;
    // Walks a list of its own: each removal can rebuild the rows and change m_selectionOrder
    // during the loop.
    for (ECShadedMaterialLight* light : selectedLights())
        m_material->removeLight(light);
}

void EditShadedMaterialSheet::duplicateLight(QObject*)
{
    if (!m_material || m_tornDown)
        return;
    // Taken before the first copy is added, so the copies are not duplicated in turn.
    const QList<ECShadedMaterialLight*> originals = selectedLights();
    if (originals.isEmpty())
        return;
    ECShadedMaterialLight* lastCopy = nullptr;
    for (ECShadedMaterialLight* original : originals) {
        auto* copy = new ECShadedMaterialLight(m_material);
        copy->restoreFromArchive(original->archive());
        m_material->addLight(copy);
        // Copies made before the material was full are kept. With two lights selected and room for
        // one, the first is copied and selected, and the second only beeps.
        if (!m_material->lights().contains(copy)) {
            delete copy;
            beep();
            break;
        }
        lastCopy = copy;
    }
    if (lastCopy)
        setSelectedLight(lastCopy);
}

// The edits are already in the material; saving only decides that the undo group is kept.
void EditShadedMaterialSheet::save(QObject*) { finish(false); }

void EditShadedMaterialSheet::cancel(QObject*) { finish(true); }

void EditShadedMaterialSheet::finish(bool revert)
{
    // Must be set before the sheet closes, because teardown reads it to choose between keeping and
    // discarding the group.
    m_revertOnTeardown = revert;
    // An open colour popover ends its own group before the sheet ends its group.
    BaseFloatingWidget::closeCurrentlyOpenWidgets();
    // A sheet that is not open has nothing to close, so its undo group and filter are released
    // directly.
    if (isOpen())
        close(this);
    else
        teardown();
}

void EditShadedMaterialSheet::teardown()
{
    if (m_tornDown)
        return;
    // Set first: from here on refreshes and the add, remove and duplicate actions do nothing, even
    // if a later step triggers them.
    m_tornDown = true;
    m_refreshTimer.stop();
    // Released before the notification posted below, so the sheet does not react to its own last
    // announcement.
    m_observation.release();
    // The sphere view holds a plain pointer to this sheet, which must not outlive it.
    if (m_materialPreviewView)
        m_materialPreviewView->setSheet(nullptr);
    if (m_filterHeldBack) {
        m_filterHeldBack = false;
        // The filter is let go before the material is announced; the other way round it would miss
        // that notification as well.
        if (auto* shaded = qobject_cast<ECShadedMaterialFilter*>(m_filter.data()))
            shaded->setDisableUpdatesFromShadedMaterial(false);
        // Letting go announces nothing by itself: without this the canvas would keep
        // drawing the material as it was.
        if (m_changedWhileHeldBack && m_material)
            m_material->postShadedMaterialChangedNotification();
    }
    if (m_groupOpen) {
        m_groupOpen = false;
        if (m_undoStack) {
            // Cancelled work leaves nothing to redo: the stack is as it was before.
            if (m_revertOnTeardown)
                KTUndoManagerHelper::endAndDiscardUndoGroup(m_undoStack);
            else
                KTUndoManagerHelper::endUndoGroup(m_undoStack, UndoGroupName);
        }
    }
    // Comes after the undo group has ended, so the editors stay in place while it is kept or
    // discarded.
    if (m_propertyEditorView)
        m_propertyEditorView->teardown();
}

// Does nothing, because the sheet refreshes from the material's notification and not from the
// editor's calls.
void EditShadedMaterialSheet::valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString&) { }

bool EditShadedMaterialSheet::eventFilter(QObject* watched, QEvent* event)
{
    // The viewport also resizes when the vertical scroll bar comes or goes, and the editor has to
    // take the new width then.
    if (event->type() == QEvent::Resize && m_propertyScrollArea && watched == m_propertyScrollArea->viewport())
        frameOfPropertyEditorViewNeedsToChange(m_propertyEditorView, false);
    return BaseSheet::eventFilter(watched, event);
}

void EditShadedMaterialSheet::frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool)
{
    if (!view || !m_propertyScrollArea)
        return;
    const int width = m_propertyScrollArea->viewport()->width();
    // The editor fills at least the viewport: a required height of 120 in a viewport of 186 gives
    // 186, while 400 stays 400 and scrolls.
    view->resize(width, std::max(view->requiredHeightForWidth(width), m_propertyScrollArea->viewport()->height()));
}
