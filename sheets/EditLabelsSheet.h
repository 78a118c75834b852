// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QWidget>

class ECLabel;

// The artboard's labels as rows: a colour column and an editable title column. Follows the
// container's list and every label's changes.
class EditLabelsSheetLabelsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColorColumn, TitleColumn, ColumnCount };
    explicit EditLabelsSheetLabelsModel(QObject* parent = nullptr);

    ECObjectsContainer* objectsContainer() const { return m_container; }
    void setObjectsContainer(ECObjectsContainer* container);
    ECLabel* labelAtRow(int row) const;
    int rowOfLabel(const ECLabel* label) const { return int(m_labels.indexOf(const_cast<ECLabel*>(label))); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void reload();
    void labelChanged(ECLabel* label, const QString& key);

    QPointer<ECObjectsContainer> m_container;
    QList<ECLabel*> m_labels;
    QList<QMetaObject::Connection> m_labelConnections;
};

// Remembers the title editor it opened, so that the sheet can commit or drop it.
class EditLabelsSheetTitleDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit EditLabelsSheetTitleDelegate(QObject* parent = nullptr);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QWidget* openEditor() const { return m_openEditor; }
    // Writes the typed text into the model, then closes the editor.
    void commitOpenEditor();
    void discardOpenEditor();

private:
    mutable QPointer<QWidget> m_openEditor;
};

// Names and colours an artboard's labels; adds and removes them. Everything done while open is
// one undo group that Cancel (and Escape) reverts.
class EditLabelsSheet : public BaseSheet {
    Q_OBJECT
public:
    static inline const QString UndoGroupName = QStringLiteral("Edit Labels Sheet");

    EditLabelsSheet(ECObjectsContainer* objectsContainer, ECDocument* document);
    ~EditLabelsSheet() override;

    QString interfaceName() const override { return QStringLiteral("EditLabelsSheet"); }
    QString title() const override;

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocument* document() const { return m_document; }
    EditLabelsSheetLabelsModel* labelsModel() const { return m_model; }
    QTableView* labelsTableView() const { return m_tableView; }
    EditLabelsSheetTitleDelegate* titleDelegate() const { return m_titleDelegate; }
    QPushButton* addButton() const { return m_addButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    // The labels selected in the table, in list order.
    QList<ECLabel*> selectedLabels() const;

    Q_INVOKABLE void addLabel(QObject* sender = nullptr);
    Q_INVOKABLE void removeLabel(QObject* sender = nullptr);
    // OK is the base's close: teardown commits the typed title and ends the group.
    Q_INVOKABLE void cancel(QObject* sender = nullptr);
    void cancelOperation() override { cancel(); }

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetDidAppear() override;
    void sheetWillDisappear() override;
    void teardown() override;

private:
    static void registerInterface();
    void rebuildColorWells();
    void deactivateColorWells();

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
    QPointer<QUndoStack> m_groupStack;
    bool m_undoGroupOpen = false;
    bool m_destroying = false;

    EditLabelsSheetLabelsModel* m_model = nullptr;
    QPointer<QTableView> m_tableView;
    QPointer<EditLabelsSheetTitleDelegate> m_titleDelegate;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_removeButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
};
