// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/LabelsSelectionListView.h"

#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/support/KTGeometryHelper.h"
#include "platform/foundation/StringTables.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Shows a container's labels as a table with check boxes, where a null label stands for the
// objects without one. The view holds the selection and works out the rows; the model keeps no
// data and asks the view each time. A click on a check box goes through setData() to
// setSelectedLabels(), which stores the set, resets the model and emits valueChanged. Whoever
// changes the rows or the selection must therefore reload the model, or the table shows old
// answers.
const char* const columnIdentifiers[] = { "title", "icon", "checked", "objectscount" };
}

LabelsSelectionListViewModel::LabelsSelectionListViewModel(LabelsSelectionListView* list)
    : QAbstractTableModel(list)
    , m_list(list)
{
}

int LabelsSelectionListViewModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat: a valid parent is a cell, and cells have no children.
    return parent.isValid() ? 0 : int(m_list->rowItems().size());
}

int LabelsSelectionListViewModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString LabelsSelectionListViewModel::columnIdentifier(int column)
{
    // The names are looked up by column number, so their order must match the column constants
    // that data() switches on.
    return column >= 0 && column < ColumnCount ? QString::fromLatin1(columnIdentifiers[column]) : QString();
}

QVariant LabelsSelectionListViewModel::objectValue(const QString& column, int row) const
{
    const QList<ECLabel*> items = m_list->rowItems();
    // The rows are worked out afresh on each call, so a row number from before a change can be
    // past the end.
    if (row < 0 || row >= items.size())
        return {};
    ECLabel* label = items.at(row);
    // A null label is the row without a label, not an error: it has a title, an icon and a check
    // state of its own, but no count.
    if (column == QLatin1String("title"))
        return label ? label->title() : localized(QStringLiteral("_LabelsSelectionListView_WithoutLabel"));
    if (column == QLatin1String("icon"))
        return LabelsSelectionListView::iconFittingList(label ? label->labelIconPlatformImage()
                                                              : ECLabel::noLabelIconPlatformImage());
    if (column == QLatin1String("checked"))
        return m_list->m_selectedLabels.contains(label);
    if (column == QLatin1String("objectscount"))
        return label ? QVariant(label->localizedObjectsCountString()) : QVariant();
    return {};
}

QVariant LabelsSelectionListViewModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const QString column = columnIdentifier(index.column());
    switch (index.column()) {
    case TitleColumn:
    case ObjectsCountColumn:
        // Each column answers a single role; for the others an empty value leaves the table to its
        // defaults.
        return role == Qt::DisplayRole ? objectValue(column, index.row()) : QVariant();
    case IconColumn:
        return role == Qt::DecorationRole ? objectValue(column, index.row()) : QVariant();
    case CheckedColumn:
        // The check column has no display text, so only the box is drawn.
        if (role == Qt::CheckStateRole)
            return objectValue(column, index.row()).toBool() ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

bool LabelsSelectionListViewModel::setData(const QModelIndex& index, const QVariant&, int role)
{
    if (!index.isValid() || index.column() != CheckedColumn || role != Qt::CheckStateRole)
        return false;
    // Taken in the same order as the rows on screen, since the row number is the only link between
    // a cell and its label.
    const QList<ECLabel*> items = m_list->rowItems();
    if (index.row() >= items.size())
        return false;
    // Toggles the row's item; the value itself is not read.
    QSet<ECLabel*> selection = m_list->m_selectedLabels;
    ECLabel* item = items.at(index.row());
    if (selection.contains(item))
        selection.remove(item);
    else
        selection.insert(item);
    // This resets the whole model, so no dataChanged is needed, and the index passed in must not
    // be used afterwards.
    m_list->setSelectedLabels(selection);
    return true;
}

Qt::ItemFlags LabelsSelectionListViewModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    if (index.column() == CheckedColumn)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void LabelsSelectionListViewModel::reload()
{
    // Nothing changes between the two calls, because the model stores nothing; the reset alone
    // makes the table ask for row count and cells again.
    beginResetModel();
    endResetModel();
}

LabelsSelectionListView::LabelsSelectionListView(const QRect& frame, ECObjectsContainer* container, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LabelsSelectionListView"));
    setGeometry(frame);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_model = new LabelsSelectionListViewModel(this);
    m_tableView = new QTableView(this);
    m_tableView->setObjectName(QStringLiteral("labelsTableView"));
    // Set before the header calls below, which need the model's columns to exist.
    m_tableView->setModel(m_model);
    // Row highlighting is off, as the choice is carried by the check boxes alone.
    m_tableView->setSelectionMode(QAbstractItemView::NoSelection);
    m_tableView->setShowGrid(false);
    m_tableView->horizontalHeader()->hide();
    m_tableView->verticalHeader()->hide();
    m_tableView->horizontalHeader()->setSectionResizeMode(LabelsSelectionListViewModel::TitleColumn,
                                                          QHeaderView::Stretch);
    m_tableView->horizontalHeader()->setSectionResizeMode(LabelsSelectionListViewModel::IconColumn,
                                                          QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setSectionResizeMode(LabelsSelectionListViewModel::CheckedColumn,
                                                          QHeaderView::ResizeToContents);
    m_tableView->horizontalHeader()->setSectionResizeMode(LabelsSelectionListViewModel::ObjectsCountColumn,
                                                          QHeaderView::ResizeToContents);
    // The check box leads the row, as in a list of choices.
    m_tableView->horizontalHeader()->moveSection(LabelsSelectionListViewModel::CheckedColumn, 0);
    column->addWidget(m_tableView, 1);
    auto* buttons = new QHBoxLayout;
    m_activateAllButton = new QPushButton(localized(QStringLiteral("_LabelsSelectionListView_ActivateAll")), this);
    m_deactivateAllButton = new QPushButton(localized(QStringLiteral("_LabelsSelectionListView_DeactivateAll")), this);
    connect(m_activateAllButton, &QPushButton::clicked, this, [this] { activateAll(); });
    connect(m_deactivateAllButton, &QPushButton::clicked, this, [this] { deactivateAll(); });
    buttons->addStretch(1);
    buttons->addWidget(m_deactivateAllButton);
    buttons->addWidget(m_activateAllButton);
    column->addLayout(buttons);
    // Comes last, when the model exists and can be reloaded. It emits no valueChanged.
    setObjectsContainer(container);
}

// The model is a child of this widget and is still alive here, since children are deleted later,
// in the base destructor.
LabelsSelectionListView::~LabelsSelectionListView() { teardown(); }

void LabelsSelectionListView::setObjectsContainer(ECObjectsContainer* container)
{
    // The selection is left alone, so it may still hold labels of the previous container.
    m_container = container;
    if (m_model)
        m_model->reload();
}

QList<ECLabel*> LabelsSelectionListView::rowItems() const
{
    QList<ECLabel*> items = m_container ? m_container->availableLabels() : QList<ECLabel*>();
    // The null entry comes last, after the real labels, and is present even without a container.
    if (m_showsRowWithoutLabel)
        items.append(nullptr);
    return items;
}

void LabelsSelectionListView::setShowsRowForObjectsWithoutLabel(bool shows)
{
    if (m_showsRowWithoutLabel == shows)
        return;
    m_showsRowWithoutLabel = shows;
    // A hidden row must not stay selected. It is dropped without valueChanged, and showing the row
    // again does not select it again.
    if (!shows)
        m_selectedLabels.remove(nullptr);
    if (m_model)
        m_model->reload();
}

void LabelsSelectionListView::setSelectedLabels(const QSet<ECLabel*>& labels)
{
    m_selectedLabels = labels;
    // Keeps the rule that null is selected only while its row is shown, whatever the caller
    // passes.
    if (!m_showsRowWithoutLabel)
        m_selectedLabels.remove(nullptr);
    if (m_model)
        m_model->reload();
    // Emitted on every call, even when the set is the same as before.
    emit valueChanged(QStringLiteral("selectedLabels"));
}

void LabelsSelectionListView::setSelectedLabelsForUseForObjectsContainer(const std::optional<QSet<ECLabel*>>& labels)
{
    // No value means everything. It is turned into the rows of this moment, so a label added later
    // is not selected.
    if (!labels) {
        const QList<ECLabel*> items = rowItems();
        setSelectedLabels(QSet<ECLabel*>(items.begin(), items.end()));
    } else {
        setSelectedLabels(*labels);
    }
}

std::optional<QSet<ECLabel*>> LabelsSelectionListView::selectedLabelsForUseForObjectsContainer() const
{
    // Every row's item, not a count: a selection may still hold a label removed meanwhile.
    for (ECLabel* item : rowItems()) {
        // With rows A, B and null, selecting all three gives no value, while A and B alone give
        // the set. A count would fail for rows A and B with A and a removed C selected: two of
        // each, yet B is missing. With no rows at all the answer is no value.
        if (!m_selectedLabels.contains(item))
            return m_selectedLabels;
    }
    return std::nullopt;
}

QImage LabelsSelectionListView::iconFittingList(const QImage& icon)
{
    if (icon.isNull())
        return icon;
    const QSizeF limit(14, 14);
    // Measured without the pixel ratio: 64 by 64 pixels at ratio 2 count as 32 by 32 and are
    // scaled down.
    const QSizeF size = icon.deviceIndependentSize();
    if (size.width() <= limit.width() && size.height() <= limit.height())
        return icon.copy();
    const QSizeF fitted = KTGeometryHelper::proportionallyScaleSize(size, limit);
    const qreal ratio = icon.devicePixelRatio();
    // Back to pixels, so a fitted size of 14 by 14 at ratio 2 gives 28 by 28. The fitted size is
    // final, so scaled() takes it as it is.
    QImage scaled = icon.scaled((fitted * ratio).toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Without the ratio the 28 pixels would be drawn as 28 units, not 14.
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

void LabelsSelectionListView::activateAll(QObject*) { setSelectedLabelsForUseForObjectsContainer(std::nullopt); }

void LabelsSelectionListView::deactivateAll(QObject*) { setSelectedLabels({}); }

void LabelsSelectionListView::teardown()
{
    // Cleared directly and not through setSelectedLabels(), so listeners get no valueChanged while
    // the view is taken down. Running it twice does no harm.
    m_selectedLabels.clear();
    m_container = nullptr;
    if (m_model)
        m_model->reload();
}
