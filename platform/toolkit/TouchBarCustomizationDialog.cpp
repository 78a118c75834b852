// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/TouchBarCustomizationDialog.h"

#include "platform/foundation/StringTables.h"
#include "platform/toolkit/TouchBar.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Edits a working copy of the bar's shown list and hands it back only when the dialog is accepted.
// fill() turns identifiers into rows, chosenIdentifiers() reads the ticked rows back in their
// current order, and accept() passes the result to the bar. Each row stores its identifier under
// this role, because labels are display text and all spaces share one. The bar is held by a
// QPointer, so it may be destroyed while the dialog is open.
constexpr int kIdentifierRole = Qt::UserRole + 1;
}

TouchBarCustomizationDialog::TouchBarCustomizationDialog(TouchBar* touchBar, QWidget* parent)
    : QDialog(parent)
    , m_touchBar(touchBar)
{
    setObjectName(QStringLiteral("TouchBarCustomizationDialog"));
    setWindowTitle(localized(QStringLiteral("_TouchBarCustomization_Title")));
    auto* layout = new QVBoxLayout(this);
    auto* hint = new QLabel(localized(QStringLiteral("_TouchBarCustomization_Hint")), this);
    hint->setWordWrap(true);
    layout->addWidget(hint);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("items"));
    m_list->setDragDropMode(QAbstractItemView::InternalMove);
    m_list->setDefaultDropAction(Qt::MoveAction);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(280, 220);
    layout->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(
        QDialogButtonBox::RestoreDefaults | QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
            &TouchBarCustomizationDialog::restoreDefaults);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (touchBar)
        fill(touchBar->itemIdentifiers());
}

void TouchBarCustomizationDialog::fill(const QStringList& shown)
{
    m_list->clear();
    if (!m_touchBar)
        return;
    const QStringList allowed = m_touchBar->customizationAllowedItemIdentifiers();
    auto add = [this](const QString& identifier, bool checked) {
        QString label = TouchBar::isSpaceIdentifier(identifier)
            ? localized(QStringLiteral("_TouchBarCustomization_Space"))
            : m_touchBar->customizationLabelForIdentifier(identifier);
        // An item without a label is listed by its bare identifier, so no row is blank.
        if (label.isEmpty())
            label = identifier;
        // Constructing the row with the list as parent appends it, so the order of the add() calls
        // is the order of the rows.
        auto* row = new QListWidgetItem(label, m_list);
        row->setData(kIdentifierRole, identifier);
        // Rows lack the drop flag, so a dragged row lands between others and not on top of one.
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        row->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    };
    // Shown identifiers come first, in bar order, then the allowed ones left over. With A and a
    // space shown, and A, B and that space allowed, the rows are A and space ticked, then B and
    // space unticked.
    for (const QString& identifier : shown) {
        if (TouchBar::isSpaceIdentifier(identifier) || allowed.isEmpty() || allowed.contains(identifier))
            add(identifier, true);
    }
    for (const QString& identifier : allowed) {
        // One spare space row can always be ticked; other items appear once.
        if (TouchBar::isSpaceIdentifier(identifier) || !shown.contains(identifier))
            add(identifier, false);
    }
}

QStringList TouchBarCustomizationDialog::chosenIdentifiers() const
{
    QStringList chosen;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* row = m_list->item(i);
        if (row->checkState() == Qt::Checked)
            chosen.append(row->data(kIdentifierRole).toString());
    }
    return chosen;
}

void TouchBarCustomizationDialog::restoreDefaults()
{
    if (!m_touchBar)
        return;
    fill(m_touchBar->defaultItemIdentifiers());
    // Only the rows have changed so far; the bar itself is left alone until accept().
    m_restored = true;
}

void TouchBarCustomizationDialog::accept()
{
    if (m_touchBar) {
        const QStringList chosen = chosenIdentifiers();
        // An untouched restored list clears the stored choice, so the bar follows later changes of
        // its defaults. The same list ticked by hand, without Restore Defaults, is stored as a
        // customization.
        if (m_restored && chosen == m_touchBar->defaultItemIdentifiers())
            m_touchBar->resetCustomization();
        else
            m_touchBar->customize(chosen);
    }
    QDialog::accept();
}

TouchBarCustomizationDialog* TouchBarCustomizationDialog::openForWindow(TouchBar* touchBar, QWidget* window)
{
    auto* dialog = new TouchBarCustomizationDialog(touchBar, window);
    // The dialog deletes itself on closing, so the returned pointer must not be used after that.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
    dialog->open();
    return dialog;
}
