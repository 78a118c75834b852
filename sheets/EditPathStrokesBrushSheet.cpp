// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditPathStrokesBrushSheet.h"

#include "core/filters/effects/ECPathStrokesBrushPoint.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/TouchBar.h"
#include "platform/toolkit/TouchBarItem.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

// --- Segments model

EditPathStrokesBrushSheetSegmentsModel::EditPathStrokesBrushSheetSegmentsModel(ECPathStrokesBrush* brush,
                                                                               QObject* parent)
    : QAbstractListModel(parent)
    , m_brush(brush)
{
    // Without a brush the model stays empty and observes nothing.
    if (brush) {
        for (ECPathStrokesBrushSegment* segment : brush->segments())
            m_segments << segment;
        // Limited to this brush, so changes to other brushes do not arrive here. The token is kept
        // because the destructor needs it to end the observation.
        m_observation = NotificationCenter::defaultCenter().addObserver(
            ECPathBrushChangedNotificationName, brush, [this](const Notification&) { brushDidChange(); }, this);
    }
}

// The callback captures this, so the observation is ended before the members it uses are
// destroyed.
EditPathStrokesBrushSheetSegmentsModel::~EditPathStrokesBrushSheetSegmentsModel() { m_observation.release(); }

// Compares the brush's present strokes with the cached list to tell an edit inside a stroke from
// an added, removed or reordered one. The first refreshes titles and keeps the selection; the
// second resets the model.
void EditPathStrokesBrushSheetSegmentsModel::brushDidChange()
{
    QList<QPointer<ECPathStrokesBrushSegment>> now;
    if (m_brush)
        for (ECPathStrokesBrushSegment* segment : m_brush->segments())
            now << segment;
    // Point edits post the same notification; only a changed list resets the view.
    if (now == m_segments) {
        // Titles contain point counts, so all rows are refreshed. An empty list is skipped because
        // it has no valid first and last index.
        if (!m_segments.isEmpty())
            emit dataChanged(index(0), index(int(m_segments.size()) - 1), { Qt::DisplayRole });
        return;
    }
    // The list is swapped between the begin and end calls so views never see a row count that
    // changed unannounced. segmentsChanged comes after the reset because the sheet answers by
    // selecting rows of the new list.
    beginResetModel();
    m_segments = now;
    endResetModel();
    emit segmentsChanged();
}

int EditPathStrokesBrushSheetSegmentsModel::rowCount(const QModelIndex& parent) const
{
    // A flat list: rows exist only under the invalid root index.
    return parent.isValid() ? 0 : int(m_segments.size());
}

QVariant EditPathStrokesBrushSheetSegmentsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_segments.size() || role != Qt::DisplayRole)
        return {};
    const ECPathStrokesBrushSegment* segment = m_segments.at(index.row());
    // A stroke may be deleted before the list is refreshed; its row then has no title.
    if (!segment)
        return {};
    // The first arg is the one-based stroke number and the second its point count, so row 0 with 5
    // points fills in 1 and 5.
    return localized(QStringLiteral("_EditPathStrokesBrushSheet_SegmentTitle"))
        .arg(index.row() + 1)
        .arg(segment->points().size());
}

// Null for a row out of range and also for a stroke that has been deleted, so callers must check
// the result.
ECPathStrokesBrushSegment* EditPathStrokesBrushSheetSegmentsModel::segmentAt(int row) const
{
    return row >= 0 && row < m_segments.size() ? m_segments.at(row).data() : nullptr;
}

// Gives -1 for null or a stroke not in the list. The early return matters because null would
// otherwise match the cleared pointer of a deleted stroke.
int EditPathStrokesBrushSheetSegmentsModel::rowOfSegment(const ECPathStrokesBrushSegment* segment) const
{
    if (!segment)
        return -1;
    for (int row = 0; row < m_segments.size(); ++row)
        if (m_segments.at(row) == segment)
            return row;
    return -1;
}

// --- Sheet

EditPathStrokesBrushSheet::EditPathStrokesBrushSheet(ECPathStrokesBrush* brush)
    : m_brush(brush)
{
    // m_brush is never null after this, and later methods use it unchecked. A brush that already
    // has a parent stays with that owner; one without becomes the sheet's child and is deleted
    // with it.
    if (!m_brush)
        m_brush = new ECPathStrokesBrush(this);
    else if (!m_brush->parent())
        m_brush->setParent(this);
    // Must exist before buildContent, which hands it to the list view.
    m_segmentsModel = new EditPathStrokesBrushSheetSegmentsModel(m_brush, this);
    connect(m_segmentsModel, &EditPathStrokesBrushSheetSegmentsModel::segmentsChanged, this,
            [this] { segmentsChanged(); });
    setContentView(buildContent());
}

EditPathStrokesBrushSheet::~EditPathStrokesBrushSheet() = default;

QString EditPathStrokesBrushSheet::title() const
{
    return localized(QStringLiteral("_EditPathStrokesBrushSheet_Title"));
}

QWidget* EditPathStrokesBrushSheet::buildContent()
{
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("EditPathStrokesBrushSheetContentView"));
    root->resize(700, 440);
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(12, 8, 12, 12);
    auto* middle = new QHBoxLayout;

    auto* column = new QVBoxLayout;
    auto* segmentsLabel = new QLabel(localized(QStringLiteral("_EditPathStrokesBrushSheet_Segments")), root);
    column->addWidget(segmentsLabel);
    m_segmentsListView = new QListView(root);
    m_segmentsListView->setObjectName(QStringLiteral("segmentsListView"));
    // Setting the model also creates the selection model that is connected at the end of this
    // method, so this has to come first.
    m_segmentsListView->setModel(m_segmentsModel);
    // Several rows can be selected, but only one stroke is edited at a time;
    // segmentsSelectionChanged chooses it.
    m_segmentsListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_segmentsListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_segmentsListView->setFixedWidth(220);
    column->addWidget(m_segmentsListView, 1);
    auto* segmentButtons = new QHBoxLayout;
    auto* addSegmentButton = new QPushButton(localized(QStringLiteral("_EditPathStrokesBrushSheet_AddSegment")), root);
    m_removeSegmentButton
        = new QPushButton(localized(QStringLiteral("_EditPathStrokesBrushSheet_RemoveSegment")), root);
    m_duplicateSegmentButton
        = new QPushButton(localized(QStringLiteral("_EditPathStrokesBrushSheet_DuplicateSegment")), root);
    for (QPushButton* button : { addSegmentButton, m_removeSegmentButton.data(), m_duplicateSegmentButton.data() }) {
        // Keeps these buttons from becoming a dialog's default button and taking the Return key.
        button->setAutoDefault(false);
        segmentButtons->addWidget(button);
    }
    column->addLayout(segmentButtons);

    column->addSpacing(8);
    column->addWidget(new QLabel(localized(QStringLiteral("_EditPathStrokesBrushSheet_Point")), root));
    m_pointPropertyEditorView = new PropertyEditorView(root);
    m_pointPropertyEditorView->setObjectName(QStringLiteral("pointPropertyEditorView"));
    m_pointPropertyEditorView->setFixedSize(220, 60);
    column->addWidget(m_pointPropertyEditorView);
    auto* pointButtons = new QHBoxLayout;
    m_addPointButton = new QPushButton(localized(QStringLiteral("_EditPathStrokesBrushSheet_AddPoint")), root);
    m_removePointButton = new QPushButton(localized(QStringLiteral("_EditPathStrokesBrushSheet_RemovePoint")), root);
    for (QPushButton* button : { m_addPointButton.data(), m_removePointButton.data() }) {
        button->setAutoDefault(false);
        pointButtons->addWidget(button);
    }
    column->addLayout(pointButtons);
    middle->addLayout(column);

    m_scrollArea = new QScrollArea(root);
    m_scrollArea->setObjectName(QStringLiteral("editScrollArea"));
    // The edit view keeps its own size and the area scrolls over it, rather than stretching it to
    // the viewport.
    m_scrollArea->setWidgetResizable(false);
    m_editView = new EditPathStrokesBrushSheetEditView;
    m_scrollArea->setWidget(m_editView);
    m_editView->setEnclosingScrollArea(m_scrollArea);
    m_editView->setPointPropertyEditorView(m_pointPropertyEditorView);
    middle->addWidget(m_scrollArea, 1);
    layout->addLayout(middle, 1);

    const CancelApplyRow bottom = makeCancelApplyRow(root);
    m_cancelButton = bottom.cancelButton;
    m_applyButton = bottom.applyButton;
    layout->addLayout(bottom.layout);

    connect(addSegmentButton, &QPushButton::clicked, this, [this] { addSegment(); });
    connect(m_removeSegmentButton, &QPushButton::clicked, this, [this] { removeSegment(); });
    connect(m_duplicateSegmentButton, &QPushButton::clicked, this, [this] { duplicateSegment(); });
    connect(m_addPointButton, &QPushButton::clicked, this, [this] { addPoint(); });
    connect(m_removePointButton, &QPushButton::clicked, this, [this] { removePoint(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
    connect(m_applyButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_segmentsListView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { segmentsSelectionChanged(); });
    return root;
}

void EditPathStrokesBrushSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    // The edit view gets its brush before the selection below passes it one of that brush's
    // strokes.
    m_editView->setCurrentBrush(m_brush);
    // The first selection is delivered at once.
    if (!m_brush->segments().isEmpty())
        selectSegment(m_brush->segments().first());
    else
        segmentsSelectionChanged();
}

// Selects the stroke's row and then runs the selection handler directly, because selectionChanged
// is not emitted when the row was already selected. If the signal fires too, the second run finds
// nothing new and only refreshes the buttons. Null or an unlisted stroke clears the selection.
void EditPathStrokesBrushSheet::selectSegment(ECPathStrokesBrushSegment* segment)
{
    const int row = m_segmentsModel->rowOfSegment(segment);
    if (row < 0) {
        m_segmentsListView->selectionModel()->clearSelection();
        segmentsSelectionChanged();
        return;
    }
    const QModelIndex index = m_segmentsModel->index(row);
    // Makes the row current as well as selected, which is what segmentsSelectionChanged looks at
    // first.
    m_segmentsListView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    segmentsSelectionChanged();
}

void EditPathStrokesBrushSheet::segmentsSelectionChanged()
{
    ECPathStrokesBrushSegment* last = nullptr;
    // The last selected: the current index when it is selected, else the lowest selected row.
    const QModelIndex current = m_segmentsListView->selectionModel()->currentIndex();
    if (current.isValid() && m_segmentsListView->selectionModel()->isSelected(current)) {
        last = m_segmentsModel->segmentAt(current.row());
    } else {
        const QModelIndexList rows = m_segmentsListView->selectionModel()->selectedRows();
        if (!rows.isEmpty())
            last = m_segmentsModel->segmentAt(rows.last().row());
    }
    // The edit view's own stroke is compared too. m_currentSegment turns null by itself when its
    // stroke is deleted, so it alone could match while the view still needs updating.
    if (last != m_currentSegment || !m_editView || m_editView->currentSegment() != last)
        setCurrentSegment(last);
    updateButtons();
}

// Runs after each model reset. If the current stroke is gone, the last row takes over: removing
// the first of three strokes selects row 1 of the remaining two.
void EditPathStrokesBrushSheet::segmentsChanged()
{
    // The model reset dropped the selection: keep the current stroke when it is still there.
    if (m_currentSegment && m_segmentsModel->rowOfSegment(m_currentSegment) >= 0)
        selectSegment(m_currentSegment);
    else if (m_segmentsModel->rowCount() > 0)
        selectSegment(m_segmentsModel->segmentAt(m_segmentsModel->rowCount() - 1));
    else
        selectSegment(nullptr);
}

// Updates the edit view and the buttons but leaves the list's selection alone; selectSegment is
// the way to move both.
void EditPathStrokesBrushSheet::setCurrentSegment(ECPathStrokesBrushSegment* segment)
{
    m_currentSegment = segment;
    if (m_editView)
        m_editView->setCurrentSegment(segment);
    updateButtons();
}

void EditPathStrokesBrushSheet::updateButtons()
{
    const bool hasSegment = m_currentSegment != nullptr;
    if (m_removeSegmentButton)
        m_removeSegmentButton->setEnabled(hasSegment);
    if (m_duplicateSegmentButton)
        m_duplicateSegmentButton->setEnabled(hasSegment);
    if (m_addPointButton)
        m_addPointButton->setEnabled(hasSegment);
    if (m_removePointButton)
        m_removePointButton->setEnabled(hasSegment);
}

// Selecting works only if the model has already taken in the new stroke through the brush's
// notification; otherwise its row is -1 and the selection is cleared. When the brush returns null,
// the selection stays as it was.
void EditPathStrokesBrushSheet::addSegment(QObject*)
{
    if (ECPathStrokesBrushSegment* segment = m_brush->addNewSegment())
        selectSegment(segment);
}

// Removes the current stroke only, even when more rows are selected. The next selection is not
// made here: it follows from the brush's notification, the model reset and segmentsChanged.
void EditPathStrokesBrushSheet::removeSegment(QObject*)
{
    if (m_currentSegment)
        m_brush->removeSegment(m_currentSegment);
}

void EditPathStrokesBrushSheet::duplicateSegment(QObject*)
{
    if (!m_currentSegment)
        return;
    // Until the brush accepts it, the copy belongs to this method, which must delete it on
    // refusal.
    ECPathStrokesBrushSegment* copy = m_currentSegment->copy(nullptr);
    m_brush->addSegment(copy);
    // A full brush refuses it.
    if (!m_brush->segments().contains(copy)) {
        delete copy;
        return;
    }
    selectSegment(copy);
}

// Point edits are left to the edit view, and the brush's notification then updates the point
// counts in the list.
void EditPathStrokesBrushSheet::addPoint(QObject*)
{
    if (m_editView)
        m_editView->addPoint();
}

void EditPathStrokesBrushSheet::removePoint(QObject*)
{
    if (m_editView)
        m_editView->removePoint();
}

// The brush was edited in place, so there is nothing to write back. The flag is set before close
// because the opener reads it when the sheet closes.
void EditPathStrokesBrushSheet::save(QObject*)
{
    m_hasBeenCanceled = false;
    close();
}

// Reverts nothing: the edits stay in the brush, and the flag tells the opener to discard it.
void EditPathStrokesBrushSheet::cancel(QObject*)
{
    m_hasBeenCanceled = true;
    close();
}

// Both buttons take the same paths as the Cancel and Apply buttons in the sheet, so the flag is
// set either way.
TouchBar* EditPathStrokesBrushSheet::makeTouchBar()
{
    return TouchBar::cancelApplyBar(
        this, [this] { cancel(); }, [this] { save(); });
}
