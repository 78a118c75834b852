// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/EditLabelsSheet.h"

#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/ECUndo.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/ColorWell.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>

// MARK: model

EditLabelsSheetLabelsModel::EditLabelsSheetLabelsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Takes null as well: the model then has no rows and no connections to any label, which is how the
// sheet's teardown lets go of the container.
void EditLabelsSheetLabelsModel::setObjectsContainer(ECObjectsContainer* container)
{
    // Has to come before m_container is overwritten. Otherwise the previous container would go on
    // triggering reloads, and setting the same one twice would reload twice for each change.
    if (m_container)
        disconnect(m_container, nullptr, this, nullptr);
    m_container = container;
    if (container) {
        // Other keys are ignored, since a reset costs the view its selection, open editor and
        // colour wells.
        connect(container, &ECObjectsContainer::valueChanged, this, [this](const QString& key) {
            if (key == QLatin1String("availableLabels"))
                reload();
        });
    }
    reload();
}

// Replaces the whole row list within a model reset. The sheet listens for modelReset and puts new
// colour wells in, because a view drops its index widgets when its model resets.
void EditLabelsSheetLabelsModel::reload()
{
    beginResetModel();
    // Disconnects through the stored handles, not the label pointers, since a removed label may
    // already be deleted. A handle whose sender is gone is simply ignored.
    for (const QMetaObject::Connection& connection : std::as_const(m_labelConnections))
        disconnect(connection);
    m_labelConnections.clear();
    m_labels = m_container ? m_container->availableLabels() : QList<ECLabel*>();
    for (ECLabel* label : std::as_const(m_labels)) {
        m_labelConnections.append(connect(label, &ECLabel::valueChanged, this,
                                          [this, label](const QString& key) { labelChanged(label, key); }));
    }
    endResetModel();
}

void EditLabelsSheetLabelsModel::labelChanged(ECLabel* label, const QString& key)
{
    // The row is looked up at the time of the change rather than captured, as rows shift when
    // labels come and go. A label no longer listed gives -1 and is dropped.
    const int row = rowOfLabel(label);
    if (row < 0)
        return;
    // Any key but "title" is reported as a colour change. For an unrelated key that is harmless:
    // the sheet compares colours before it touches the well.
    const int column = key == QLatin1String("title") ? TitleColumn : ColorColumn;
    emit dataChanged(index(row, column), index(row, column));
}

ECLabel* EditLabelsSheetLabelsModel::labelAtRow(int row) const
{
    // With three labels, rows 0 to 2 answer and 3 gives null. An invalid index has row -1, so
    // data() and setData() need no check of their own.
    return row >= 0 && row < m_labels.size() ? m_labels.at(row) : nullptr;
}

int EditLabelsSheetLabelsModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: only the invisible root has rows, and a cell has no children.
    return parent.isValid() ? 0 : int(m_labels.size());
}

int EditLabelsSheetLabelsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant EditLabelsSheetLabelsModel::data(const QModelIndex& index, int role) const
{
    ECLabel* label = labelAtRow(index.row());
    if (!label)
        return {};
    if (index.column() == TitleColumn && (role == Qt::DisplayRole || role == Qt::EditRole))
        return label->title();
    // The colour is offered under UserRole only, so the delegate paints nothing in the cell that
    // the ColorWell covers.
    if (index.column() == ColorColumn && role == Qt::UserRole)
        return label->platformColor();
    return {};
}

// Emits no dataChanged itself. The label's valueChanged is what reaches labelChanged(), so edits
// made here and changes made elsewhere take the same path to the view.
bool EditLabelsSheetLabelsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    ECLabel* label = labelAtRow(index.row());
    if (!label || role != Qt::EditRole)
        return false;
    if (index.column() == TitleColumn)
        label->setTitle(value.toString());
    else if (index.column() == ColorColumn && value.canConvert<QColor>())
        label->setPlatformColor(value.value<QColor>());
    else
        return false;
    return true;
}

Qt::ItemFlags EditLabelsSheetLabelsModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.isValid() && index.column() == TitleColumn)
        flags |= Qt::ItemIsEditable;
    return flags;
}

QVariant EditLabelsSheetLabelsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return localized(section == ColorColumn ? QStringLiteral("_EditLabelsSheet_ColorColumn")
                                            : QStringLiteral("_EditLabelsSheet_TitleColumn"));
}

// MARK: title delegate

EditLabelsSheetTitleDelegate::EditLabelsSheetTitleDelegate(QObject* parent)
    : QStyledItemDelegate(parent)
{
    // Closed by the view itself (Enter, Escape, focus gone): nothing left to commit.
    connect(this, &QAbstractItemDelegate::closeEditor, this, [this](QWidget* editor) {
        // The comparison keeps the late closing of an earlier editor from forgetting a newer one.
        if (editor == m_openEditor)
            m_openEditor = nullptr;
    });
}

QWidget* EditLabelsSheetTitleDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                                    const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    // createEditor() is const in Qt's interface, which is why m_openEditor is mutable.
    m_openEditor = editor;
    return editor;
}

void EditLabelsSheetTitleDelegate::commitOpenEditor()
{
    if (QWidget* editor = m_openEditor) {
        // Cleared before the signals go out, so a nested or repeated call finds nothing to do. On
        // closing, sheetWillDisappear() and teardown() may both get here, and the text must be
        // written once.
        m_openEditor = nullptr;
        // The commit must come first: the view reads the text out of the editor, and closing
        // releases it.
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void EditLabelsSheetTitleDelegate::discardOpenEditor()
{
    // No commitData is emitted, so the typed text never reaches the label.
    if (QWidget* editor = m_openEditor) {
        m_openEditor = nullptr;
        emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
}

// MARK: sheet

void EditLabelsSheet::registerInterface()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // The builder receives the sheet being loaded and fills in its control members, which are null
    // until it has run.
    InterfaceLibrary::shared().registerBuilderFor<EditLabelsSheet>(
        QStringLiteral("EditLabelsSheet"), [](EditLabelsSheet* owner) -> QWidget* {
            auto* root = new QWidget;
            root->setObjectName(QStringLiteral("EditLabelsSheetContentView"));
            auto* layout = new QVBoxLayout(root);
            layout->setContentsMargins(20, 16, 20, 16);
            layout->setSpacing(10);
            // Labels are the artboard's own: the sheet says whose (filled in once loaded).
            auto* note = new QLabel(root);
            note->setObjectName(QStringLiteral("labelsArtboardNote"));
            note->setWordWrap(true);
            layout->addWidget(note);
            auto* table = new QTableView(root);
            table->setObjectName(QStringLiteral("labelsTableView"));
            // selectedLabels() relies on whole rows: selectedRows() leaves out a row with only
            // some of its cells selected.
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::ExtendedSelection);
            table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
            table->verticalHeader()->hide();
            table->verticalHeader()->setDefaultSectionSize(26);
            table->horizontalHeader()->setStretchLastSection(true);
            table->setShowGrid(false);
            // The model already exists, made in the constructor's initialiser list. Setting it
            // gives the header its sections, without which the column width below would have no
            // effect.
            table->setModel(owner->m_model);
            table->setColumnWidth(EditLabelsSheetLabelsModel::ColorColumn, 64);
            // A view doesn't own its delegates, so the table is made the parent.
            auto* delegate = new EditLabelsSheetTitleDelegate(table);
            table->setItemDelegateForColumn(EditLabelsSheetLabelsModel::TitleColumn, delegate);
            layout->addWidget(table, 1);

            auto* buttons = new QHBoxLayout;
            owner->m_addButton = new QPushButton(localized(QStringLiteral("_EditLabelsSheet_Add")), root);
            owner->m_removeButton = new QPushButton(localized(QStringLiteral("_EditLabelsSheet_Remove")), root);
            owner->m_cancelButton = new QPushButton(localized(QStringLiteral("_Common_Cancel")), root);
            owner->m_okButton = new QPushButton(localized(QStringLiteral("_Common_OK")), root);
            // Push buttons in a dialog are auto-default and would take Enter when focused; this
            // leaves it to OK.
            for (QPushButton* button :
                 { owner->m_addButton.data(), owner->m_removeButton.data(), owner->m_cancelButton.data() })
                button->setAutoDefault(false);
            owner->m_okButton->setDefault(true);
            buttons->addWidget(owner->m_addButton);
            buttons->addWidget(owner->m_removeButton);
            buttons->addStretch(1);
            buttons->addWidget(owner->m_cancelButton);
            buttons->addWidget(owner->m_okButton);
            layout->addLayout(buttons);
            owner->m_tableView = table;
            owner->m_titleDelegate = delegate;
            root->resize(440, 320);
            return root;
        });
}

EditLabelsSheet::EditLabelsSheet(ECObjectsContainer* objectsContainer, ECDocument* document)
    : m_objectsContainer(objectsContainer)
    , m_document(document)
    , m_model(new EditLabelsSheetLabelsModel(this))
{
    registerInterface();
}

EditLabelsSheet::~EditLabelsSheet()
{
    m_destroying = true;
    // The base destructor could no longer reach this override, so the group is ended here.
    // m_destroying keeps teardown from reparenting an object that is being destroyed.
    EditLabelsSheet::teardown();
}

QString EditLabelsSheet::title() const { return localized(QStringLiteral("_EditLabelsSheet_Title")); }

void EditLabelsSheet::interfaceDidLoad()
{
    BaseSheet::interfaceDidLoad();
    if (!m_tableView)
        return;
    // Filled before modelReset is connected, so this first reset builds no wells; the explicit
    // rebuildColorWells() below does.
    m_model->setObjectsContainer(m_objectsContainer);
    if (auto* note = m_tableView->parentWidget()->findChild<QLabel*>(QStringLiteral("labelsArtboardNote"))) {
        const QString title
            = m_objectsContainer ? m_objectsContainer->userReadableTitleOrPlaceholderInDocument(m_document) : QString();
        note->setText(title.isEmpty() ? localized(QStringLiteral("_EditLabelsSheet_ArtboardNoteUntitled"))
                                      : localized(QStringLiteral("_EditLabelsSheet_ArtboardNote")).arg(title));
    }
    connect(m_model, &QAbstractItemModel::modelReset, this, &EditLabelsSheet::rebuildColorWells);
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        if (topLeft.column() != EditLabelsSheetLabelsModel::ColorColumn || !m_tableView)
            return;
        QWidget* holder = m_tableView->indexWidget(topLeft);
        ColorWell* well = holder ? holder->findChild<ColorWell*>() : nullptr;
        ECLabel* label = m_model->labelAtRow(topLeft.row());
        // A colour picked in the well comes back here already equal and stops. After an undo it
        // differs, and the blocker keeps setColor() from sending the old colour back to the label
        // as a new edit.
        if (well && label && well->color() != label->platformColor()) {
            const QSignalBlocker blocker(well);
            well->setColor(label->platformColor());
            well->update();
        }
    });
    rebuildColorWells();
    connect(m_addButton, &QPushButton::clicked, this, [this] { addLabel(m_addButton); });
    connect(m_removeButton, &QPushButton::clicked, this, [this] { removeLabel(m_removeButton); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { close(m_okButton); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { cancel(m_cancelButton); });
}

void EditLabelsSheet::rebuildColorWells()
{
    if (!m_tableView)
        return;
    for (int row = 0; row < m_model->rowCount(); ++row) {
        ECLabel* label = m_model->labelAtRow(row);
        auto* holder = new QWidget;
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(8, 2, 8, 2);
        auto* well = new ColorWell(holder);
        well->setObjectName(QStringLiteral("labelColorWell"));
        // Set before colorChanged is connected, so showing the initial colour doesn't write to the
        // label.
        well->setColor(label->platformColor());
        layout->addWidget(well);
        // The well can outlive its label for a while, so the handler checks a guarded pointer. It
        // holds the label, not the row, which may shift.
        QPointer<ECLabel> guard(label);
        connect(well, &ColorWell::colorChanged, this, [guard](const QColor& color) {
            if (guard)
                guard->setPlatformColor(color);
        });
        m_tableView->setIndexWidget(m_model->index(row, EditLabelsSheetLabelsModel::ColorColumn), holder);
    }
}

void EditLabelsSheet::deactivateColorWells()
{
    if (!m_tableView)
        return;
    for (ColorWell* well : m_tableView->findChildren<ColorWell*>()) {
        if (well->isActive())
            well->deactivate();
    }
}

QList<ECLabel*> EditLabelsSheet::selectedLabels() const
{
    QList<ECLabel*> labels;
    if (!m_tableView || !m_tableView->selectionModel())
        return labels;
    QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    // selectedRows() promises no order. Rows picked as 4, 1, 3 become 1, 3, 4, so last() in
    // removeLabel() is the label in row 4.
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    for (const QModelIndex& index : rows) {
        if (ECLabel* label = m_model->labelAtRow(index.row()))
            labels.append(label);
    }
    return labels;
}

void EditLabelsSheet::addLabel(QObject*)
{
    if (!m_objectsContainer)
        return;
    auto* label = new ECLabel;
    m_objectsContainer->addLabel(label);
    // Found only if the container announced the new list during addLabel() and the model has
    // reloaded; otherwise the label is added but neither selected nor edited.
    const int row = m_model->rowOfLabel(label);
    if (row < 0 || !m_tableView)
        return;
    const QModelIndex title = m_model->index(row, EditLabelsSheetLabelsModel::TitleColumn);
    m_tableView->selectionModel()->setCurrentIndex(title,
                                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_tableView->edit(title);
}

void EditLabelsSheet::removeLabel(QObject*)
{
    // The last of the selection in list order, as the list's controller answers it.
    const QList<ECLabel*> selection = selectedLabels();
    if (selection.isEmpty() || !m_objectsContainer)
        return;
    // The removal resets the model, so the editor is closed first. Its text is dropped even if it
    // belongs to another row.
    if (m_titleDelegate)
        m_titleDelegate->discardOpenEditor();
    m_objectsContainer->removeLabel(selection.last());
}

void EditLabelsSheet::sheetWillAppear()
{
    // A child of the document window while open, where the window's tools look for it.
    if (!parent() && windowForSheet())
        setParent(windowForSheet()->window());
}

void EditLabelsSheet::sheetDidAppear()
{
    QUndoStack* stack = m_objectsContainer ? m_objectsContainer->undoManager() : nullptr;
    // Appearing again with a group still open must not start a second one, as teardown ends just
    // one.
    if (!stack || m_undoGroupOpen)
        return;
    KTUndoManagerHelper::beginUndoGroupInUndoManager(stack, UndoGroupName);
    // Remembered so that the group is ended on the stack it was begun on, even if the container
    // has gone by then.
    m_groupStack = stack;
    m_undoGroupOpen = true;
}

void EditLabelsSheet::sheetWillDisappear()
{
    // Before the window hides: the title being typed belongs to the group.
    if (m_titleDelegate)
        m_titleDelegate->commitOpenEditor();
}

void EditLabelsSheet::teardown()
{
    // The title being typed belongs to the group; a colour dialog change after it must not.
    if (m_titleDelegate)
        m_titleDelegate->commitOpenEditor();
    deactivateColorWells();
    if (m_undoGroupOpen) {
        // Cleared first, so that a later teardown, such as the destructor's after a normal close,
        // doesn't end the group twice.
        m_undoGroupOpen = false;
        if (m_groupStack)
            KTUndoManagerHelper::endUndoGroupInUndoManager(m_groupStack, UndoGroupName);
    }
    // Only after the commit above, which needs the rows to find the label being renamed.
    m_model->setObjectsContainer(nullptr);
    if (!m_destroying && parent())
        setParent(nullptr);
}

void EditLabelsSheet::cancel(QObject*)
{
    // Must precede close(), whose teardown commits any open editor: the title would be written
    // after the group was reverted.
    if (m_titleDelegate)
        m_titleDelegate->discardOpenEditor();
    deactivateColorWells();
    if (m_undoGroupOpen) {
        // Tells the teardown that follows that the group is already dealt with, so it isn't ended
        // again as a kept change.
        m_undoGroupOpen = false;
        if (m_groupStack)
            KTUndoManagerHelper::endAndDiscardUndoGroup(m_groupStack);
    }
    close();
}
