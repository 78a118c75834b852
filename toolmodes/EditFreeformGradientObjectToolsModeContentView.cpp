// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/EditFreeformGradientObjectToolsModeContentView.h"

#include "controls/VibrancyButton.h"
#include "core/canvas/ECFreeformGradientSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECFreeformGradient.h"
#include "core/filters/ECFreeformGradientGeometry.h"
#include "core/filters/ECFreeformGradientPoint.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowState.h"
#include "toolmodes/ToolsModeBarBackground.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTableView>

#include <algorithm>
#include <cmath>

// MARK: model

EditFreeformGradientObjectToolsModeContentView* EditFreeformGradientObjectToolsModeGeometryModel::contentView() const
{
    // The cast holds because the constructor accepts only this panel type. A cleared pointer stays
    // nullptr, and callers test for that.
    return static_cast<EditFreeformGradientObjectToolsModeContentView*>(m_contentView.data());
}

EditFreeformGradientObjectToolsModeGeometryModel::EditFreeformGradientObjectToolsModeGeometryModel(
    Kind kind, EditFreeformGradientObjectToolsModeContentView* contentView, QObject* parent)
    : QAbstractTableModel(parent)
    , m_kind(kind)
    , m_contentView(contentView)
{
}

// Builds the list from the adaptor on each call instead of storing it, so the model keeps no
// pointers to deleted objects. The views still need reload after a change, or they go on with the
// old row count.
QList<QObject*> EditFreeformGradientObjectToolsModeGeometryModel::rows() const
{
    QList<QObject*> result;
    ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr;
    if (!adaptor)
        return result;
    // The first kind lists every geometry of the gradient, the second only the points of the
    // geometries selected at the moment.
    if (m_kind == Geometries) {
        if (ECFreeformGradient* gradient = adaptor->gradient()) {
            for (ECFreeformGradientGeometry* geometry : gradient->gradientGeometries())
                result.append(geometry);
        }
    } else {
        for (ECFreeformGradientPoint* point : adaptor->allSubGeometriesFromSelectedGeometries())
            result.append(point);
    }
    return result;
}

QObject* EditFreeformGradientObjectToolsModeGeometryModel::objectAtRow(int row) const
{
    const QList<QObject*> all = rows();
    // An invalid index has row -1 and ends up here as nullptr, as does a row that has vanished
    // since the view last asked. data and setData then return without effect.
    return row >= 0 && row < all.size() ? all.at(row) : nullptr;
}

int EditFreeformGradientObjectToolsModeGeometryModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so any valid parent gets 0.
    return parent.isValid() ? 0 : int(rows().size());
}

int EditFreeformGradientObjectToolsModeGeometryModel::columnCount(const QModelIndex& parent) const
{
    // The geometry list has one column more than the other: the check box in column 0.
    return parent.isValid() ? 0 : (m_kind == Geometries ? 3 : 2);
}

QVariant EditFreeformGradientObjectToolsModeGeometryModel::data(const QModelIndex& index, int role) const
{
    QObject* object = objectAtRow(index.row());
    if (!object)
        return {};
    // Read by property name, so the same line serves geometries and points, which are different
    // classes.
    if (index.column() == nameColumn() && role == Qt::DisplayRole)
        return object->property("title");
    if (index.column() == imageColumn() && role == Qt::DecorationRole) {
        const QImage icon = object->property("iconPlatformImage").value<QImage>();
        // An empty variant instead of an empty pixmap leaves the cell without a decoration.
        return icon.isNull() ? QVariant() : QVariant(QPixmap::fromImage(icon));
    }
    if (m_kind == Geometries && index.column() == 0 && role == Qt::CheckStateRole) {
        auto* geometry = qobject_cast<ECFreeformGradientGeometry*>(object);
        return geometry && geometry->enabled() ? Qt::Checked : Qt::Unchecked;
    }
    return {};
}

bool EditFreeformGradientObjectToolsModeGeometryModel::setData(const QModelIndex& index, const QVariant& value,
                                                               int role)
{
    // The check box of the geometry list is the only thing that can be edited. Names and images
    // are refused.
    if (m_kind != Geometries || index.column() != 0 || role != Qt::CheckStateRole)
        return false;
    auto* geometry = qobject_cast<ECFreeformGradientGeometry*>(objectAtRow(index.row()));
    if (!geometry)
        return false;
    // Writes straight to the geometry, as the model has no copy of the state. dataChanged then
    // makes the views read the cell again.
    geometry->setEnabled(value.toInt() == Qt::Checked);
    emit dataChanged(index, index, { Qt::CheckStateRole });
    return true;
}

Qt::ItemFlags EditFreeformGradientObjectToolsModeGeometryModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // This flag is what lets the view's delegate toggle the box on a click.
    if (m_kind == Geometries && index.column() == 0)
        flags |= Qt::ItemIsUserCheckable;
    return flags;
}

void EditFreeformGradientObjectToolsModeGeometryModel::reload()
{
    // With no stored rows there is nothing to do between the two calls; they make the views ask
    // for everything again. A reset also clears the views' selection, which updateAndReload
    // restores afterwards.
    beginResetModel();
    endResetModel();
}

// MARK: lists

EditFreeformGradientObjectToolsModeContentView*
EditFreeformGradientObjectToolsModeContentViewGeometryList::contentView() const
{
    return static_cast<EditFreeformGradientObjectToolsModeContentView*>(m_contentView.data());
}

EditFreeformGradientObjectToolsModeContentViewGeometryList::EditFreeformGradientObjectToolsModeContentViewGeometryList(
    const QRect& frame, EditFreeformGradientObjectToolsModeContentView* contentView, QWidget* parent)
    : QWidget(parent)
    , m_contentView(contentView)
{
    setObjectName(QStringLiteral("FreeformGradientGeometryList"));
    setGeometry(frame);
    const auto headline = [this](const QString& key) {
        auto* label = new QLabel(localized(key), this);
        QFont font = label->font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        return label;
    };
    const auto removeButton = [this]() {
        auto* button = new VibrancyButton(
            localized(
                QStringLiteral("_EditFreeformGradientObjectToolsModeContentViewGeometryList_RemoveGeometryButton")),
            this);
        QFont font = button->font();
        // Two points smaller than the normal button font but never below 7: 11 becomes 9, 8
        // becomes 7. A font set in pixels reports -1 and also gets 7.
        font.setPointSizeF(std::max(7.0, font.pointSizeF() - 2));
        button->setFont(font);
        button->setFocusPolicy(Qt::NoFocus);
        return button;
    };
    m_geometriesHeadline
        = headline(QStringLiteral("_EditFreeformGradientObjectToolsModeContent_GeometriesListHeadline"));
    // The model must exist before makeTable, which attaches it. The view gets its selection model
    // at that moment, and the connections further down use it.
    m_geometriesModel = new EditFreeformGradientObjectToolsModeGeometryModel(
        EditFreeformGradientObjectToolsModeGeometryModel::Geometries, contentView, this);
    m_geometriesTableView = makeTable(m_geometriesModel, true);
    m_removeGeometryButton = removeButton();
    connect(m_removeGeometryButton, &QPushButton::clicked, this,
            &EditFreeformGradientObjectToolsModeContentViewGeometryList::removeSelectedGeometries);

    m_subGeometriesHeadline
        = headline(QStringLiteral("_EditFreeformGradientObjectToolsModeContent_SubGeometriesListHeadline"));
    m_subGeometriesModel = new EditFreeformGradientObjectToolsModeGeometryModel(
        EditFreeformGradientObjectToolsModeGeometryModel::SubGeometries, contentView, this);
    m_subGeometriesTableView = makeTable(m_subGeometriesModel, false);
    m_removeSubGeometryButton = removeButton();
    connect(m_removeSubGeometryButton, &QPushButton::clicked, this,
            &EditFreeformGradientObjectToolsModeContentViewGeometryList::removeSelectedSubGeometries);

    // The headlines sit on the strip's own background: their colour follows the look.
    const auto colourHeadlines = [this] {
        // palette() returns a copy, so the changed palette has to be set again for each label.
        for (QLabel* label : { m_geometriesHeadline, m_subGeometriesHeadline }) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, ECAppearanceHelper::sharedAppearanceHelper()->opaqueLabelColor());
            label->setPalette(palette);
        }
    };
    // Once for the present look, then again on each change of tint. With this list as context
    // object the connection ends when the list is destroyed.
    colourHeadlines();
    connect(ECAppearanceHelper::sharedAppearanceHelper(), &ECAppearanceHelper::generalTintChanged, this,
            colourHeadlines);
    // A selection made by the user is passed on to the canvas. One set by the code runs with the
    // flag on and is not, which would otherwise send the canvas's own selection back to it. The
    // remove buttons are updated in both cases.
    connect(m_geometriesTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_isUpdatingSelectionInTableView)
            updateSelectedHandlesFromGeometryList();
        updateButtons();
    });
    // Same rule for the points: the shared flag guards both tables, because filling one can
    // accompany a reset of the other.
    connect(m_subGeometriesTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_isUpdatingSelectionInTableView)
            updateSelectedHandlesFromSubGeometryList();
        updateButtons();
    });
    // Comes last, since it uses both tables, both models, the headlines and the buttons made
    // above.
    updateAndReload(true);
}

EditFreeformGradientObjectToolsModeContentViewGeometryList::
    ~EditFreeformGradientObjectToolsModeContentViewGeometryList()
{
    teardown();
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::teardown()
{
    // Runs from the panel's teardown and again from the destructor; the second call returns here.
    if (m_tornDown)
        return;
    m_tornDown = true;
    // Left on for good, so selection changes while the tables are being destroyed no longer reach
    // the canvas.
    m_isUpdatingSelectionInTableView = true;
    m_contentView = nullptr;
}

QTableView* EditFreeformGradientObjectToolsModeContentViewGeometryList::makeTable(
    EditFreeformGradientObjectToolsModeGeometryModel* model, bool withCheckBox)
{
    auto* table = new QTableView(this);
    table->setModel(model);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // No cell opens an editor. The check boxes still work, because the delegate handles clicks on
    // them by the item flags and not by the edit triggers.
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->horizontalHeader()->hide();
    table->verticalHeader()->hide();
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setIconSize(QSize(16, 16));
    table->verticalHeader()->setDefaultSectionSize(22);
    QHeaderView* header = table->horizontalHeader();
    header->setMinimumSectionSize(10);
    // Counts past the check box column when there is one, so that the width of 32 goes to the
    // image column in either table.
    int column = 0;
    if (withCheckBox) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, 26);
        ++column;
    }
    header->setSectionResizeMode(column, QHeaderView::Fixed);
    header->resizeSection(column, 32);
    // The name column is last and takes whatever width the fixed columns leave.
    header->setStretchLastSection(true);
    return table;
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::removeSelectedGeometries()
{
    // Only the adaptor is told. The tables are not changed here; they reload when the panel passes
    // on a change of the objects or of the selected handles.
    if (ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr)
        adaptor->removeSelectedGeometries(true);
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::removeSelectedSubGeometries()
{
    if (ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr)
        adaptor->removeSelectedSubGeometries();
}

// Brings both tables, the visibility of the lower section, the selections, the layout and the
// buttons up to date, in that order: each step uses the result of an earlier one.
void EditFreeformGradientObjectToolsModeContentViewGeometryList::updateAndReload(bool reload)
{
    if (m_tornDown)
        return;
    if (reload) {
        // The former value is put back rather than false, so a call made while another update is
        // in progress does not lift that update's guard. The guard is needed because a model reset
        // changes the selection.
        const bool wasUpdating = m_isUpdatingSelectionInTableView;
        m_isUpdatingSelectionInTableView = true;
        m_geometriesModel->reload();
        m_subGeometriesModel->reload();
        m_isUpdatingSelectionInTableView = wasUpdating;
    }
    ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr;
    // The lower section is shown only when the selected geometries have points to list. With
    // nothing selected or no adaptor, the upper table gets all the room.
    const bool hidden = !adaptor || adaptor->allSubGeometriesFromSelectedGeometries().isEmpty();
    m_subGeometriesTableView->setHidden(hidden);
    m_subGeometriesHeadline->setHidden(hidden);
    m_removeSubGeometryButton->setHidden(hidden);
    // The selection is taken from the handles on the canvas, since a reset has emptied that of the
    // tables.
    updateSelectionInGeometryListFromSelectedHandles();
    updateSelectionInSubGeometryListFromSelectedHandles();
    // Has to follow setHidden, because the layout depends on whether the lower table is hidden.
    layoutSubviews();
    updateButtons();
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::updateButtons()
{
    m_removeGeometryButton->setEnabled(m_geometriesTableView->selectionModel()->hasSelection());
    m_removeSubGeometryButton->setEnabled(m_subGeometriesTableView->selectionModel()->hasSelection());
}

// A new selection changes the rows of the lower table and not only its highlight, hence the full
// reload here too.
void EditFreeformGradientObjectToolsModeContentViewGeometryList::selectedHandlesDidChange() { updateAndReload(true); }

void EditFreeformGradientObjectToolsModeContentViewGeometryList::objectsDidChange() { updateAndReload(true); }

namespace {

void selectRows(QTableView* table, const QList<int>& rows)
{
    // All rows are gathered and set in one call, so the selection model signals the change once
    // and not for each row. An empty list clears the selection.
    QItemSelection selection;
    const int lastColumn = table->model()->columnCount() - 1;
    for (int row : rows)
        selection.select(table->model()->index(row, 0), table->model()->index(row, lastColumn));
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

QList<int> selectedRows(QTableView* table)
{
    QList<int> rows;
    for (const QModelIndex& index : table->selectionModel()->selectedRows())
        rows.append(index.row());
    // selectedRows promises no order. Sorted rows let the caller test just the last one against
    // the size of the list.
    std::sort(rows.begin(), rows.end());
    return rows;
}

} // namespace

void EditFreeformGradientObjectToolsModeContentViewGeometryList::updateSelectionInGeometryListFromSelectedHandles()
{
    ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr;
    // Without a gradient the table's selection is left as it is.
    if (!adaptor || !adaptor->gradient())
        return;
    const QList<ECFreeformGradientGeometry*> all = adaptor->gradient()->gradientGeometries();
    QList<int> rows;
    for (ECFreeformGradientGeometry* geometry : adaptor->selectedGeometriesFromHandles()) {
        // Rows follow the order of gradientGeometries, the same order the model lists them in. A
        // geometry not found there is skipped.
        const qsizetype row = all.indexOf(geometry);
        if (row >= 0)
            rows.append(int(row));
    }
    // Keeps the selectionChanged handler from writing this selection back to the canvas. The old
    // value is restored because updateAndReload or teardown may already have set the flag.
    const bool wasUpdating = m_isUpdatingSelectionInTableView;
    m_isUpdatingSelectionInTableView = true;
    selectRows(m_geometriesTableView, rows);
    m_isUpdatingSelectionInTableView = wasUpdating;
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::updateSelectionInSubGeometryListFromSelectedHandles()
{
    ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr;
    if (!adaptor)
        return;
    // The same list the lower model shows, so its indices are table rows as long as the model was
    // reloaded after the last change.
    const QList<ECFreeformGradientPoint*> all = adaptor->allSubGeometriesFromSelectedGeometries();
    QList<int> rows;
    for (ECFreeformGradientPoint* point : adaptor->selectedSubGeometriesFromHandles()) {
        const qsizetype row = all.indexOf(point);
        if (row >= 0)
            rows.append(int(row));
    }
    const bool wasUpdating = m_isUpdatingSelectionInTableView;
    m_isUpdatingSelectionInTableView = true;
    selectRows(m_subGeometriesTableView, rows);
    m_isUpdatingSelectionInTableView = wasUpdating;
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::updateSelectedHandlesFromGeometryList()
{
    ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr;
    if (!adaptor || !adaptor->gradient())
        return;
    const QList<ECFreeformGradientGeometry*> all = adaptor->gradient()->gradientGeometries();
    // Sorted, so if the last row lies within the list, all do. If the gradient has shrunk since
    // the table was filled, nothing is passed on.
    const QList<int> rows = selectedRows(m_geometriesTableView);
    // An empty selection made here leaves the canvas's selection alone.
    if (rows.isEmpty() || rows.last() >= all.size())
        return;
    // With a point geometry in row 0 and a line in row 2 selected, both go into geometries, but
    // only the point of row 0 goes into points.
    QList<ECFreeformGradientGeometry*> geometries;
    QList<ECFreeformGradientPoint*> points;
    for (int row : rows) {
        ECFreeformGradientGeometry* geometry = all.at(row);
        geometries.append(geometry);
        // A point chosen here is chosen as a click on it chooses it: selected on the canvas,
        // its colour and spread in the editor. A line is chosen as a whole.
        if (geometry->geometryType() == ECFreeformGradientGeometry::PointGeometry)
            points.append(geometry->subGeometries());
    }
    // If the adaptor reports new handles from this call, the panel has the list reload and take
    // its selection from the canvas again, under the guard flag.
    adaptor->setSelectedGeometries(geometries, points);
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::updateSelectedHandlesFromSubGeometryList()
{
    ECFreeformGradientSingleObjectToolsModeAdaptor* adaptor
        = contentView() ? contentView()->gradientSingleObjectToolsModeAdaptor() : nullptr;
    if (!adaptor)
        return;
    // Read before the selection is changed below, because the list depends on which geometries are
    // selected.
    const QList<ECFreeformGradientPoint*> all = adaptor->allSubGeometriesFromSelectedGeometries();
    QList<ECFreeformGradientPoint*> points;
    for (int row : selectedRows(m_subGeometriesTableView)) {
        // Rows past the end are skipped one by one here; the remaining ones still count.
        if (row < all.size())
            points.append(all.at(row));
    }
    // The selected geometries are handed back unchanged, so the lower table keeps its rows and
    // only the chosen points differ. An empty selection is passed on too and deselects the points,
    // unlike in the geometry list.
    adaptor->setSelectedGeometries(adaptor->selectedGeometriesFromHandles(), points);
}

int EditFreeformGradientObjectToolsModeContentViewGeometryList::subGeometriesSectionHeight(int insetHeight)
{
    // About two fifths of the inset height, less the gap of 12. For 300 this is 120 - 12 = 108,
    // which leaves 300 - 12 - 108 = 180 for the upper section.
    return int(std::roundf(0.4f * float(insetHeight) - 12.0f));
}

// Stacks headline, table and button in the section with gaps of 4. Headline and button keep their
// preferred heights and the table takes the rest.
void EditFreeformGradientObjectToolsModeContentViewGeometryList::layoutSection(const QRect& section, QLabel* headline,
                                                                               QTableView* table, QPushButton* button)
{
    const int hh = headline->sizeHint().height();
    const QSize bs = button->sizeHint();
    // With a headline of 16 and a button of 24, a section of 180 leaves 180 - 4 - 16 - 4 - 24 =
    // 132 for the table. The bound of 0 covers sections too low for all three, including a
    // negative height from subGeometriesSectionHeight.
    const int th = std::max(0, section.height() - 4 - hh - 4 - bs.height());
    headline->setGeometry(section.x(), section.y(), section.width(), hh);
    table->setGeometry(section.x(), section.y() + 4 + hh, section.width(), th);
    // Right-aligned. In the example its top is at 4 + 16 + 132 + 4 = 156, so it ends exactly at
    // 180.
    button->setGeometry(section.x() + section.width() - bs.width(), section.y() + 4 + hh + th + 4, bs.width(),
                        bs.height());
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::layoutSubviews()
{
    const QRect r = rect().adjusted(12, 12, -12, -12);
    // isHidden tells only whether the table itself was hidden. isVisible would also be false while
    // the panel is not yet on screen, and the first layout would then leave out the lower section.
    if (!m_subGeometriesTableView->isHidden()) {
        const int s = subGeometriesSectionHeight(r.height());
        layoutSection(QRect(r.x(), r.y(), r.width(), r.height() - 12 - s), m_geometriesHeadline, m_geometriesTableView,
                      m_removeGeometryButton);
        // Measured from the bottom edge, so the gap of 12 lies between the two sections.
        layoutSection(QRect(r.x(), r.y() + r.height() - s, r.width(), s), m_subGeometriesHeadline,
                      m_subGeometriesTableView, m_removeSubGeometryButton);
    } else {
        layoutSection(r, m_geometriesHeadline, m_geometriesTableView, m_removeGeometryButton);
    }
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void EditFreeformGradientObjectToolsModeContentViewGeometryList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintToolsModeBarBackground(painter, this, Qt::BottomEdge);
}

// MARK: panel

void EditFreeformGradientObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<EditFreeformGradientObjectToolsModeContentView>(
        QStringLiteral("EditFreeformGradientObjectToolsModeContentView"));
}

bool EditFreeformGradientObjectToolsModeContentView::shouldBeAddedToContainerView(ContainerView* containerView)
{
    return BaseContainerContentView::shouldBeAddedToContainerView(containerView);
}

EditFreeformGradientObjectToolsModeContentView::EditFreeformGradientObjectToolsModeContentView(
    ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("EditFreeformGradientObjectToolsModeContentView"));
    // Gives nullptr when the canvas is in another mode or in none. The panel then makes no
    // connection.
    m_adaptor = qobject_cast<ECFreeformGradientSingleObjectToolsModeAdaptor*>(modeObject());
    if (m_adaptor)
        m_adaptorConnection = connect(m_adaptor, &ECFreeformGradientSingleObjectToolsModeAdaptor::valueChanged, this,
                                      [this](const QString& key) {
                                          // The adaptor reports all its values through one signal;
                                          // only a new selection of handles concerns the lists.
                                          if (key != QLatin1String("selectedHandles") || m_freeformPanelTornDown)
                                              return;
                                          // The connection is made in the constructor, before
                                          // createSubviews makes the list, so there may be none
                                          // yet.
                                          if (m_geometryList)
                                              m_geometryList->selectedHandlesDidChange();
                                          // Lays the panel out again and gives the list its place
                                          // anew, as the space left beside the bars and the
                                          // property editor can change with the selection.
                                          frameDidChange();
                                      });
}

EditFreeformGradientObjectToolsModeContentView::~EditFreeformGradientObjectToolsModeContentView() { teardown(); }

void EditFreeformGradientObjectToolsModeContentView::teardown()
{
    // The flag limits the panel's own part to one run, while the base's teardown is called each
    // time. It is set first, so a layout or change message arriving meanwhile leaves the list
    // alone.
    if (!m_freeformPanelTornDown) {
        m_freeformPanelTornDown = true;
        disconnect(m_adaptorConnection);
        m_adaptor = nullptr;
        // The member is cleared before the list is taken down, so no other method can reach it
        // from then on. The list is hidden at once because deleteLater removes it only later.
        if (EditFreeformGradientObjectToolsModeContentViewGeometryList* list = m_geometryList) {
            m_geometryList = nullptr;
            list->teardown();
            list->hide();
            list->deleteLater();
        }
    }
    BaseEditObjectToolsModeContainerContentView::teardown();
}

QString EditFreeformGradientObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_EditFreeformGradientObjectToolsModeContentView_Title"));
}

QSize EditFreeformGradientObjectToolsModeContentView::minimumSize() const { return QSize(200, 500); }

int EditFreeformGradientObjectToolsModeContentView::minimumHeightOfPropertyViewForTotalHeightWhenUsingOwnCustomSpace(
    int totalHeight) const
{
    // 300 and less give 0, 301 gives 120 and 500 gives 200. The base uses the result as the lower
    // bound of the editor's height: with 500 available, the editor gets what it requires up to
    // 250, but at least 200.
    return totalHeight <= 300 ? 0 : int(totalHeight * 0.4);
}

void EditFreeformGradientObjectToolsModeContentView::createSubviews()
{
    // The base builds the two bars first; the list is then added to the same parent view. Its
    // frame of 100 by 100 is provisional until frameDidChange sets the real one.
    BaseEditObjectToolsModeContainerContentView::createSubviews();
    m_geometryList = new EditFreeformGradientObjectToolsModeContentViewGeometryList(QRect(0, 0, 100, 100), this,
                                                                                    viewForSubviews());
    m_geometryList->show();
}

void EditFreeformGradientObjectToolsModeContentView::frameDidChange()
{
    // The base places the bars and the property editor first, and the list then takes the
    // rectangle they leave.
    BaseEditObjectToolsModeContainerContentView::frameDidChange();
    if (m_geometryList && !m_freeformPanelTornDown)
        m_geometryList->setGeometry(rectForContentViews());
}

void EditFreeformGradientObjectToolsModeContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                                                      ECObjectsContainer* inObjectsContainer,
                                                                      ECChangeAspects aspects)
{
    // The list reloads on any change and does not look at which objects or aspects are meant. The
    // base gets the arguments unchanged.
    if (m_geometryList && !m_freeformPanelTornDown)
        m_geometryList->objectsDidChange();
    BaseEditObjectToolsModeContainerContentView::objectsDidChange(changedObjects, inObjectsContainer, aspects);
}
