// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/VectorExportComplaintsWidget.h"

#include "core/render/ECCompositor.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QVBoxLayout>

// --- Model

VectorExportComplaintsModel::VectorExportComplaintsModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Replaces all rows at once. The rows change only between the begin and end of the reset, so
// attached views drop their selection and old indexes instead of reading stale ones.
void VectorExportComplaintsModel::setComplaints(const QVariantList& complaints)
{
    beginResetModel();
    m_rows.clear();
    for (const QVariant& entry : complaints) {
        const QVariantMap complaint = entry.toMap();
        Row row;
        // A missing key or an object of another type casts to nullptr; the complaint still gets
        // its row, with a blank name beside the reason.
        row.object = qobject_cast<ECBaseObject*>(complaint.value(QStringLiteral("objectToSelect")).value<QObject*>());
        row.reason = complaint.value(QStringLiteral("reason")).toString();
        m_rows.append(row);
    }
    endResetModel();
}

ECBaseObject* VectorExportComplaintsModel::objectAtRow(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).object.data() : nullptr;
}

// The table is flat: a valid parent is a cell, and cells have no children.
int VectorExportComplaintsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VectorExportComplaintsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

// The tooltip repeats the display text, because the table does not wrap and a long reason may be
// cut off in its cell.
QVariant VectorExportComplaintsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::DisplayRole && role != Qt::ToolTipRole))
        return {};
    const Row& row = m_rows.at(index.row());
    if (index.column() == ReasonColumn)
        return row.reason;
    // The object can be deleted while the list is open; its name goes blank and the reason stays.
    if (!row.object)
        return {};
    return row.object->userName().isEmpty() ? row.object->displayName() : row.object->userName();
}

QVariant VectorExportComplaintsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return localized(section == ReasonColumn ? QStringLiteral("_VectorExportComplaintsWidget_ReasonColumn")
                                             : QStringLiteral("_VectorExportComplaintsWidget_ObjectColumn"));
}

// --- Widget

void VectorExportComplaintsWidget::registerInterface()
{
    // One registration serves the whole process, although each constructor call comes through
    // here.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<VectorExportComplaintsWidget>(
        QStringLiteral("VectorExportComplaintsWidget"), [](VectorExportComplaintsWidget* owner) -> QWidget* {
            // The builder hands the table and the message to the owner through its members;
            // interfaceDidLoad attaches the model only when both are set.
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("VectorExportComplaintsWidgetContentView"));
            content->resize(420, 180);
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(0, 0, 0, 0);
            auto* table = new QTableView(content);
            table->setObjectName(QStringLiteral("complaintsTableView"));
            table->setSelectionBehavior(QAbstractItemView::SelectRows);
            table->setSelectionMode(QAbstractItemView::ExtendedSelection);
            table->setEditTriggers(QAbstractItemView::NoEditTriggers);
            table->verticalHeader()->hide();
            table->horizontalHeader()->setStretchLastSection(true);
            table->setWordWrap(false);
            layout->addWidget(table);
            auto* message
                = new QLabel(localized(QStringLiteral("_VectorExportComplaintsWidget_EverythingIsVector")), content);
            message->setObjectName(QStringLiteral("everythingIsVectorMessage"));
            message->setWordWrap(true);
            message->setAlignment(Qt::AlignCenter);
            layout->addWidget(message);
            owner->m_tableView = table;
            owner->m_message = message;
            return content;
        });
}

VectorExportComplaintsWidget::VectorExportComplaintsWidget(ECObjectsContainer* objectsContainer,
                                                           const QString& actionToRevealObject,
                                                           QObject* targetToRevealObject)
    : m_objectsContainer(objectsContainer)
    , m_actionToRevealObject(actionToRevealObject)
    , m_targetToRevealObject(targetToRevealObject)
{
    registerInterface();
}

VectorExportComplaintsWidget::~VectorExportComplaintsWidget()
{
    // The table can still change its selection while it is being torn down; without this cut,
    // revealSelectedObject could run on a partly destroyed widget.
    if (m_tableView && m_tableView->selectionModel())
        disconnect(m_tableView->selectionModel(), nullptr, this, nullptr);
}

void VectorExportComplaintsWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    // The complaints are gathered once, on loading; later edits to the artboard do not refresh the
    // list.
    if (m_objectsContainer) {
        ECCompositor compositor(m_objectsContainer, nullptr, 2);
        m_complaints = compositor.generateComplaintsForVectorExportAndReturnObjectsAndReasonDescriptions();
        compositor.teardown();
    }
    if (!m_tableView || !m_message)
        return;
    m_model = new VectorExportComplaintsModel(this);
    m_model->setComplaints(m_complaints);
    m_tableView->setModel(m_model);
    // Measured after the model is filled, so the width fits the names; the last column, the
    // reason, stretches over the rest.
    m_tableView->resizeColumnToContents(VectorExportComplaintsModel::ObjectColumn);
    if (!m_targetToRevealObject) {
        // Nothing to reveal in: a selection would promise what does not happen.
        QPalette palette = m_tableView->palette();
        // With a transparent highlight and the normal text colour, a selected row looks like an
        // unselected one.
        for (QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
            palette.setColor(group, QPalette::Highlight, Qt::transparent);
            palette.setColor(group, QPalette::HighlightedText, palette.color(group, QPalette::Text));
        }
        m_tableView->setPalette(palette);
    }
    // Must follow setModel, which gives the view a new selection model; a connection made earlier
    // would stay on the old one.
    connect(m_tableView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VectorExportComplaintsWidget::revealSelectedObject);
    const bool everythingIsVector = m_complaints.isEmpty();
    m_tableView->setVisible(!everythingIsVector);
    m_message->setVisible(everythingIsVector);
    if (everythingIsVector)
        resizeToSize(QSize(300, 60));
    // No row is selected yet, so this first call sends nullptr and the target starts with nothing
    // revealed.
    revealSelectedObject();
}

void VectorExportComplaintsWidget::revealSelectedObject()
{
    if (!m_targetToRevealObject || m_actionToRevealObject.isEmpty() || !m_tableView || !m_model)
        return;
    // Several rows can be selected, and selectedRows promises no order. Sorting makes the lowest
    // row in the table win: with rows 4, 1 and 2 selected, the object of row 4 is revealed.
    QModelIndexList rows = m_tableView->selectionModel()->selectedRows();
    std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
    QObject* object = rows.isEmpty() ? nullptr : m_model->objectAtRow(rows.last().row());
    // The method is looked up by name at run time, so it must be a slot or Q_INVOKABLE, named
    // without parentheses, and its parameter must be declared as QObject*. A mismatch does not
    // fail to compile; the call just does not happen.
    QMetaObject::invokeMethod(m_targetToRevealObject, m_actionToRevealObject.toLatin1().constData(),
                              Q_ARG(QObject*, object));
}
