// SPDX-License-Identifier: GPL-3.0-or-later
#include "sheets/export/ExportSheetJobListView.h"

#include "core/export/ECBaseExportControllerJob.h"
#include "core/export/ECExportController.h"
#include "platform/foundation/StringTables.h"
#include "sheets/ExportSheet.h"
#include "sheets/export/ExportSheetJobListViewTableViewCell.h"
#include "sheets/export/ExportSheetJobListViewTableViewRowView.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

// Shows the jobs of an export as selectable rows, with buttons to add and remove them. The job
// list is the source: after a change to it reloadTableView() rebuilds the rows, and only then is
// the selection set, since highlighting and scrolling need the new rows. Clicks, arrow keys and
// both buttons change the selection through setCurrentSelectedJob(), which emits valueChanged when
// the job really differs. Row numbers index currentJobs(), which leaves out destroyed jobs, and
// not the raw member list.
ExportSheetJobListView::ExportSheetJobListView(ExportSheet* exportSheet, QWidget* parent)
    : QWidget(parent)
    , m_exportSheet(exportSheet)
{
    setObjectName(QStringLiteral("ExportSheetJobListView"));
    // The list itself takes the focus, by click or by Tab, because keyPressEvent() moves the
    // selection; the scroll area below refuses it so that it does not compete for the arrow keys.
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setObjectName(QStringLiteral("jobListTableView"));
    m_scrollArea->setWidgetResizable(true);
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setFrameShape(QFrame::StyledPanel);
    // Created without a parent because setWidget() below hands it to the scroll area, which then
    // owns it.
    m_rowsContainer = new QWidget;
    m_rowsContainer->setAutoFillBackground(true);
    m_rowsContainer->setBackgroundRole(QPalette::Base);
    m_rowsLayout = new QVBoxLayout(m_rowsContainer);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    // The stretch stays last and pushes the rows to the top; reloadTableView() inserts rows by
    // index, which puts them before it.
    m_rowsLayout->addStretch(1);
    m_scrollArea->setWidget(m_rowsContainer);
    // A click in the list's empty space still gives the list the keyboard.
    m_rowsContainer->installEventFilter(this);
    layout->addWidget(m_scrollArea, 1);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    m_addJobPopupButton = new QToolButton(this);
    m_addJobPopupButton->setObjectName(QStringLiteral("addJobPopupButton"));
    m_addJobPopupButton->setText(QStringLiteral("+"));
    m_addJobPopupButton->setToolTip(localized(QStringLiteral("_ExportSheet_AddJobButtonToolTip")));
    m_addJobPopupButton->setPopupMode(QToolButton::InstantPopup);
    m_addJobPopupButton->setMinimumSize(34, 24);
    m_removeJobButton = new QToolButton(this);
    m_removeJobButton->setObjectName(QStringLiteral("removeJobButton"));
    m_removeJobButton->setText(QStringLiteral("−"));
    m_removeJobButton->setToolTip(localized(QStringLiteral("_ExportSheet_RemoveJobButtonToolTip")));
    m_removeJobButton->setMinimumSize(34, 24);
    connect(m_removeJobButton, &QToolButton::clicked, this, [this] { removeButton(m_removeJobButton); });
    buttons->addWidget(m_addJobPopupButton);
    buttons->addWidget(m_removeJobButton);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    buildAddMenu();
    // With no jobs yet, this disables the remove button.
    updateSelection();
}

ExportSheetJobListView::~ExportSheetJobListView() { teardown(); }

ExportSheet* ExportSheetJobListView::exportSheet() const { return m_exportSheet; }

void ExportSheetJobListView::buildAddMenu()
{
    auto* menu = new QMenu(m_addJobPopupButton);
    for (const ECExportController::JobClass& jobClass :
         ECExportController::allAvailableExportJobClassesToAddToBatchJob()) {
        // The title is a class-level answer; one throw-away job gives it.
        std::unique_ptr<ECBaseExportControllerJob> sample(jobClass.newJob ? jobClass.newJob() : nullptr);
        // A class that cannot produce a job gets no menu entry.
        if (!sample)
            continue;
        QAction* item = menu->addAction(sample->jobDisplayName());
        // addPopupButton() finds the job class again by this name, so it must match className
        // exactly.
        item->setData(jobClass.className);
    }
    connect(menu, &QMenu::triggered, this, &ExportSheetJobListView::addPopupButton);
    m_addJobPopupButton->setMenu(menu);
}

// Destroyed jobs leave null entries in m_currentJobs, which are skipped here. With A, a destroyed
// B, and C, the result is A and C, and C is row 1 although it is the third entry of the member.
QList<ECBaseExportControllerJob*> ExportSheetJobListView::currentJobs() const
{
    QList<ECBaseExportControllerJob*> jobs;
    for (const QPointer<ECBaseExportControllerJob>& job : m_currentJobs) {
        if (job)
            jobs.append(job);
    }
    return jobs;
}

void ExportSheetJobListView::setCurrentJobs(const QList<ECBaseExportControllerJob*>& jobs)
{
    // Replaces the whole list and selects its first job, whatever was selected before. Null
    // entries are dropped.
    m_currentJobs.clear();
    for (ECBaseExportControllerJob* job : jobs) {
        if (job)
            m_currentJobs.append(job);
    }
    reloadTableView();
    const QList<ECBaseExportControllerJob*> list = currentJobs();
    ECBaseExportControllerJob* first = list.isEmpty() ? nullptr : list.first();
    // If the first job is already the selected one, the setter would return early, so the rows are
    // refreshed directly and no signal is sent.
    if (m_currentSelectedJob != first)
        setCurrentSelectedJob(first);
    else
        updateSelection();
}

void ExportSheetJobListView::setCurrentSelectedJob(ECBaseExportControllerJob* job)
{
    // Stops repeated selection of the same job from emitting, which also ends any loop with a
    // listener that sets the selection back.
    if (m_currentSelectedJob == job)
        return;
    m_currentSelectedJob = job;
    // Rows and button are brought up to date before the signal, so listeners see a list that
    // matches the new selection.
    updateSelection();
    emit valueChanged(QStringLiteral("currentSelectedJob"));
}

int ExportSheetJobListView::selectedRow() const
{
    // Gives -1 both when nothing is selected and when the selected job is no longer in the list,
    // as happens briefly during a removal.
    return m_currentSelectedJob ? int(currentJobs().indexOf(m_currentSelectedJob.data())) : -1;
}

void ExportSheetJobListView::updateSelection()
{
    const int row = selectedRow();
    // Rows count from 0, so a row of -1 matches none of them and clears every highlight.
    for (ExportSheetJobListViewTableViewRowView* rowView : m_rows)
        rowView->setSelected(rowView->row() == row);
    // The rows are rebuilt only on reload, so the index is checked against them and not just
    // against the job list.
    if (row >= 0 && row < m_rows.size())
        m_scrollArea->ensureWidgetVisible(m_rows.at(row), 0, 0);
    m_removeJobButton->setEnabled(m_currentSelectedJob != nullptr);
}

void ExportSheetJobListView::reloadTableView()
{
    // Each old cell lets go of its job at once, because deleteLater() keeps it alive until control
    // returns to the event loop. Deferred deletion also matters when the reload starts from an
    // event that one of these rows is still handling; hiding it keeps it from showing beside its
    // replacement.
    for (ExportSheetJobListViewTableViewRowView* rowView : m_rows) {
        if (ExportSheetJobListViewTableViewCell* cell = rowView->cell())
            cell->forgetJob();
        rowView->hide();
        rowView->deleteLater();
    }
    m_rows.clear();
    // During teardown the method only clears the rows and builds none.
    if (m_tornDown)
        return;
    const QList<ECBaseExportControllerJob*> jobs = currentJobs();
    for (int row = 0; row < jobs.size(); ++row) {
        auto* rowView = new ExportSheetJobListViewTableViewRowView(this, row, m_rowsContainer);
        auto* cell = new ExportSheetJobListViewTableViewCell(this, rowView);
        rowView->setCell(cell);
        // The layout index equals the row number because rows are added in order and the stretch
        // follows them.
        m_rowsLayout->insertWidget(row, rowView);
        cell->configureWithJob(jobs.at(row));
        m_rows.append(rowView);
        rowView->show();
    }
    updateSelection();
}

QList<ExportSheetJobListViewTableViewCell*> ExportSheetJobListView::cells() const
{
    QList<ExportSheetJobListViewTableViewCell*> cells;
    for (ExportSheetJobListViewTableViewRowView* rowView : m_rows) {
        if (rowView->cell())
            cells.append(rowView->cell());
    }
    return cells;
}

ExportSheetJobListViewTableViewCell* ExportSheetJobListView::cellForJob(const ECBaseExportControllerJob* job) const
{
    for (ExportSheetJobListViewTableViewCell* cell : cells()) {
        if (cell->lastJob() == job)
            return cell;
    }
    return nullptr;
}

void ExportSheetJobListView::reconfigureAllCells()
{
    for (ExportSheetJobListViewTableViewCell* cell : cells())
        cell->reconfigureWithLastJob();
}

bool ExportSheetJobListView::isEmphasized() const
{
    const QWidget* focus = QApplication::focusWidget();
    // Focus on any child counts too, such as one of the buttons; with no focus widget in the
    // application the answer is false.
    return focus && (focus == this || isAncestorOf(focus));
}

void ExportSheetJobListView::addPopupButton(QAction* item)
{
    const QString className = item ? item->data().toString() : QString();
    if (className.isEmpty())
        return;
    for (const ECExportController::JobClass& jobClass :
         ECExportController::allAvailableExportJobClassesToAddToBatchJob()) {
        // Looks the class up afresh by name; if none matches, the click has no effect.
        if (jobClass.className != className || !jobClass.newJob)
            continue;
        ECBaseExportControllerJob* job = jobClass.newJob();
        if (!job)
            return;
        // Owned by the list until the sheet stores it in the document.
        job->setParent(this);
        // The row has to exist before the job is selected, otherwise there would be nothing to
        // highlight or scroll to.
        m_currentJobs.append(job);
        reloadTableView();
        setCurrentSelectedJob(job);
        return;
    }
}

void ExportSheetJobListView::removeButton(QObject*)
{
    // The row refers to the filtered list, so it is turned into a job pointer first; using it as
    // an index into m_currentJobs could hit another entry once a job has been destroyed.
    const int row = selectedRow();
    const QList<ECBaseExportControllerJob*> jobs = currentJobs();
    if (row < 0 || row >= jobs.size())
        return;
    // Takes the job out of the list only; the object is not deleted here.
    m_currentJobs.removeAll(QPointer<ECBaseExportControllerJob>(jobs.at(row)));
    reloadTableView();
    const QList<ECBaseExportControllerJob*> left = currentJobs();
    // Selection falls back to the first job, not to a neighbour: removing C from A, B, C selects
    // A.
    setCurrentSelectedJob(left.isEmpty() ? nullptr : left.first());
    updateSelection();
}

void ExportSheetJobListView::rowClicked(int row)
{
    setFocus(Qt::MouseFocusReason);
    const QList<ECBaseExportControllerJob*> jobs = currentJobs();
    // A row outside the list clears the selection.
    setCurrentSelectedJob(row >= 0 && row < jobs.size() ? jobs.at(row) : nullptr);
}

void ExportSheetJobListView::keyPressEvent(QKeyEvent* event)
{
    const QList<ECBaseExportControllerJob*> jobs = currentJobs();
    // With no jobs the arrows go to the base class like any other key.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !jobs.isEmpty()) {
        // Without a selection, Down starts at the first row and Up at the last. Otherwise the step
        // is clamped: with three jobs, Down on row 2 stays on row 2, and the setter then emits
        // nothing, yet the key still counts as handled.
        int row = selectedRow();
        if (row < 0)
            row = event->key() == Qt::Key_Down ? 0 : int(jobs.size()) - 1;
        else
            row = qBound(0, row + (event->key() == Qt::Key_Down ? 1 : -1), int(jobs.size()) - 1);
        setCurrentSelectedJob(jobs.at(row));
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void ExportSheetJobListView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // isEmphasized() depends on the focus, so the rows are repainted when it arrives and again
    // when it leaves.
    for (ExportSheetJobListViewTableViewRowView* rowView : m_rows)
        rowView->update();
}

void ExportSheetJobListView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    for (ExportSheetJobListViewTableViewRowView* rowView : m_rows)
        rowView->update();
}

bool ExportSheetJobListView::eventFilter(QObject* watched, QEvent* event)
{
    // Only takes the focus; the press is not consumed and goes on to its normal handling.
    if (watched == m_rowsContainer && event->type() == QEvent::MouseButtonPress)
        setFocus(Qt::MouseFocusReason);
    return QWidget::eventFilter(watched, event);
}

void ExportSheetJobListView::teardown()
{
    if (m_tornDown)
        return;
    // Set before the reload, which would otherwise build new rows. It also makes a second call,
    // such as the one from the destructor, return at once.
    m_tornDown = true;
    reloadTableView();
    m_currentJobs.clear();
    // Assigned directly instead of through the setter, so taking the list down emits no
    // valueChanged.
    m_currentSelectedJob = nullptr;
}
