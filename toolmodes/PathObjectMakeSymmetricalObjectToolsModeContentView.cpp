// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/PathObjectMakeSymmetricalObjectToolsModeContentView.h"

#include "controls/ButtonBarItem.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/support/ECAppearanceHelper.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/WindowState.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

// MARK: runs list

PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::
    PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList(
        const QRect& frame, PathObjectMakeSymmetricalObjectToolsModeContentView* contentView, QWidget* parent)
    : QWidget(parent)
    , m_contentView(contentView)
{
    setObjectName(QStringLiteral("PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList"));
    // The label and the table don't exist yet, but a widget that has not been shown gets its
    // resize event only before it is shown. layoutSubviews() therefore first runs after the
    // constructor has made both.
    setGeometry(frame);
    m_runsHeadline = new QLabel(
        localized(QStringLiteral("_PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList_RunsListHeadline")),
        this);
    QFont headlineFont = m_runsHeadline->font();
    headlineFont.setWeight(QFont::DemiBold);
    m_runsHeadline->setFont(headlineFont);
    m_runsHeadline->adjustSize();

    m_model = new QStandardItemModel(this);
    m_runsTableView = new QTableView(this);
    m_runsTableView->setObjectName(QStringLiteral("RunsTableView"));
    m_runsTableView->setModel(m_model);
    m_runsTableView->setAlternatingRowColors(true);
    m_runsTableView->setSelectionMode(QAbstractItemView::SingleSelection);
    m_runsTableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_runsTableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_runsTableView->horizontalHeader()->hide();
    m_runsTableView->verticalHeader()->hide();
    m_runsTableView->horizontalHeader()->setStretchLastSection(true);
    m_runsTableView->setShowGrid(false);
    m_runsTableView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_runsTableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has to follow setModel(), which gives the table its selection model. update() refills the
    // same model instead of setting another, so this connection lasts as long as the table.
    connect(m_runsTableView->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!m_reloading)
            tableViewSelectionDidChange();
    });
    // This fills the table and selects row 0, which reaches the adaptor through the handler above.
    // The panel's m_runsList is still null during this constructor, so an objectsDidChange()
    // arriving now passes the list by.
    update();
    tableViewSelectionDidChange();
}

PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::
    ~PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList()
{
    teardown();
}

// Cuts the way back to the panel. Afterwards update() finds no adaptor and empties the table, and
// a selection change reaches nobody. It can run twice, from the panel and again from the
// destructor.
void PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::teardown()
{
    m_contentView = nullptr;
    m_pathRunsToPathElements.clear();
}

// Hides QWidget::update(), so a plain update() on this class reloads the runs, and a repaint needs
// the qualified call at the end. Without a panel, adaptor or path the list becomes empty.
void PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::update()
{
    ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor* adaptor
        = m_contentView ? m_contentView->adaptor() : nullptr;
    ECPathObject* path = adaptor ? adaptor->pathObject() : nullptr;
    m_pathRunsToPathElements = path ? path->pathRunsToPathElementsArray() : QVariantList();
    // Read before the model is cleared, because clearing drops the selection. -1 stands for no
    // selected row.
    const int previous = m_runsTableView->selectionModel()->hasSelection()
        ? m_runsTableView->selectionModel()->selectedRows().value(0).row()
        : -1;
    // While the flag is set the selection handler does nothing, so no half-filled table passes a
    // run index to the adaptor.
    m_reloading = true;
    m_model->clear();
    m_model->setColumnCount(1);
    for (int row = 0; row < m_pathRunsToPathElements.size(); ++row) {
        auto* item = new QStandardItem(textForRow(row));
        item->setEditable(false);
        m_model->appendRow(item);
    }
    // Reset before a row is selected below, so that this selection does reach the adaptor. With
    // row 2 selected before and only two runs left, row 0 is chosen; with row 1 it stays row 1.
    m_reloading = false;
    // The table never shows an empty selection once it has rows.
    if (m_model->rowCount() > 0)
        m_runsTableView->selectRow(previous >= 0 && previous < m_model->rowCount() ? previous : 0);
    QWidget::update();
}

int PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::numberOfRows() const
{
    return int(m_pathRunsToPathElements.size());
}

// Rows count from 0 but are shown from 1: row 0 with five path elements puts 1 and 5 into the
// localized pattern. A row outside the list gives an empty string.
QString PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::textForRow(int row) const
{
    if (row < 0 || row >= m_pathRunsToPathElements.size())
        return {};
    return localized(QStringLiteral("_PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList_SegmentName"))
        .arg(row + 1)
        .arg(m_pathRunsToPathElements.at(row).toList().size());
}

// Passes the selected row to the adaptor as the index of the run to mirror. Row and run index are
// the same number because update() appends the runs in their own order.
void PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::tableViewSelectionDidChange()
{
    ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor* adaptor
        = m_contentView ? m_contentView->adaptor() : nullptr;
    const QModelIndexList rows = m_runsTableView->selectionModel()->selectedRows();
    // Selecting row 0 changes the selection again, and that second call informs the adaptor, so
    // this one can stop. With no rows the adaptor keeps its index.
    if (rows.isEmpty()) {
        // Clicks beside the rows or Ctrl-clicks may clear it; a row stays chosen.
        if (m_model->rowCount() > 0)
            m_runsTableView->selectRow(0);
        return;
    }
    if (adaptor)
        adaptor->setSelectedRunIndexToMirror(rows.first().row());
}

// Headline above table, with a margin of 12 and a gap of 4. In a list 200 high with a headline of
// 16, the table starts at 32 and is 156 high, ending 12 above the lower edge. The height is held
// at 0 when the frame is too small.
void PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::layoutSubviews()
{
    const QRect r = rect().adjusted(12, 12, -12, -12);
    const int hh = m_runsHeadline->sizeHint().height();
    m_runsHeadline->setGeometry(r.x(), r.y(), r.width(), hh);
    m_runsTableView->setGeometry(r.x(), r.y() + 4 + hh, r.width(), std::max(0, r.height() - 4 - hh));
}

void PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool active = windowIsInActiveState(this);
    const ECAppearanceHelper* helper = ECAppearanceHelper::sharedAppearanceHelper();
    painter.fillRect(rect(), helper->emphasizedOpaqueBackgroundColor(active));
    painter.setPen(QPen(helper->secondLevelBackgroundSeparatorColor(active), 1));
    // QRect::bottom() is the last pixel row, so adding 0.5 centres the one-pixel line on it: at a
    // height of 100 it runs at 99.5.
    painter.drawLine(QPointF(rect().left(), rect().bottom() + 0.5), QPointF(rect().right() + 1, rect().bottom() + 0.5));
}

// MARK: panel

void PathObjectMakeSymmetricalObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<PathObjectMakeSymmetricalObjectToolsModeContentView>(
        QStringLiteral("PathObjectMakeSymmetricalObjectToolsModeContentView"));
}

PathObjectMakeSymmetricalObjectToolsModeContentView::PathObjectMakeSymmetricalObjectToolsModeContentView(
    ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("PathObjectMakeSymmetricalObjectToolsModeContentView"));
    // Null if the mode's object is of another type; the list and apply() check for that.
    m_adaptor = qobject_cast<ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor*>(modeObject());
}

PathObjectMakeSymmetricalObjectToolsModeContentView::~PathObjectMakeSymmetricalObjectToolsModeContentView()
{
    teardown();
}

// Runs on request and again from the destructor. The flag guards this class's own part, while the
// base's teardown is called each time.
void PathObjectMakeSymmetricalObjectToolsModeContentView::teardown()
{
    if (!m_symmetricalPanelTornDown) {
        m_symmetricalPanelTornDown = true;
        m_adaptor = nullptr;
        // The member is cleared before the list is taken apart, so a frame or object change
        // arriving meanwhile no longer finds it. deleteLater() leaves the deletion to the event
        // loop, so a handler of the list that is still running can finish.
        if (PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList* list = m_runsList) {
            m_runsList = nullptr;
            list->teardown();
            list->hide();
            list->deleteLater();
        }
    }
    BaseEditObjectToolsModeContainerContentView::teardown();
}

QString PathObjectMakeSymmetricalObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_PathObjectMakeSymmetricalToolsModeContentView_Title"));
}

void PathObjectMakeSymmetricalObjectToolsModeContentView::createSubviews()
{
    BaseEditObjectToolsModeContainerContentView::createSubviews();
    // The rectangle is only a start value; frameDidChange() gives the list its real place. The
    // list's parent is the view for subviews, while `this` is the panel it asks for the adaptor.
    m_runsList = new PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList(QRect(0, 0, 100, 100), this,
                                                                                 viewForSubviews());
    m_runsList->show();
}

void PathObjectMakeSymmetricalObjectToolsModeContentView::frameDidChange()
{
    BaseEditObjectToolsModeContainerContentView::frameDidChange();
    if (m_runsList)
        m_runsList->setGeometry(rectForContentViews());
}

// Reloads on each notification without looking at which objects or aspects changed. The selected
// row survives as long as the path still has that many runs.
void PathObjectMakeSymmetricalObjectToolsModeContentView::objectsDidChange(const QList<ECBaseObject*>& changedObjects,
                                                                           ECObjectsContainer* inObjectsContainer,
                                                                           ECChangeAspects aspects)
{
    BaseEditObjectToolsModeContainerContentView::objectsDidChange(changedObjects, inObjectsContainer, aspects);
    if (m_runsList)
        m_runsList->update();
}

// Takes the base's items, turns its Done button into Cancel and puts Apply in front. The items are
// shared pointers, so the retitling changes the base's own item objects.
QList<ButtonBarItemPtr> PathObjectMakeSymmetricalObjectToolsModeContentView::topButtonBarItems()
{
    QList<ButtonBarItemPtr> items = BaseEditObjectToolsModeContainerContentView::topButtonBarItems();
    for (const ButtonBarItemPtr& item : items) {
        if (item->identifier() == QLatin1String("DoneButton")) {
            // Keeps the base's action: leaving the mode applies nothing.
            item->setTitle(localized(QStringLiteral("_Common_Cancel")));
            item->setBorder(2);
        }
    }
    auto applyItem = ButtonBarItem::create(QStringLiteral("ApplyButton"));
    applyItem->setAlignment(2);
    applyItem->setTitle(localized(QStringLiteral("_Common_Apply")));
    applyItem->setBorder(1);
    applyItem->setTarget(this);
    // The action is given by name and goes to the target set above, so it has to match the apply()
    // slot.
    applyItem->setMouseUpAction(QStringLiteral("apply:"));
    items.insert(0, applyItem);
    return items;
}

// The mirror is taken over before the mode is left, because teardown() clears m_adaptor. Without
// an adaptor the path stays as it is and the mode still ends.
void PathObjectMakeSymmetricalObjectToolsModeContentView::apply(QObject*)
{
    if (m_adaptor)
        m_adaptor->incorporateMirroredPathElements();
    if (ECDocumentCanvasView* canvas = documentCanvasView())
        canvas->exitSingleObjectToolMode();
}
