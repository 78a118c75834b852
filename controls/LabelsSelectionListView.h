// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractTableModel>
#include <QImage>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <optional>

class ECLabel;
#include "core/model/ECObjectsContainer.h"
class QPushButton;
class QTableView;
class LabelsSelectionListView;

// Rows: one per label of the container, then (when shown) the row of objects without a label.
class LabelsSelectionListViewModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TitleColumn, IconColumn, CheckedColumn, ObjectsCountColumn, ColumnCount };
    explicit LabelsSelectionListViewModel(LabelsSelectionListView* list);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The cell value by column identifier ("title", "icon", "checked", "objectscount").
    QVariant objectValue(const QString& columnIdentifier, int row) const;
    static QString columnIdentifier(int column);
    void reload();

private:
    LabelsSelectionListView* m_list;
};

// A checkable list of an artboard's labels. nullptr in the selection stands for the row of
// objects without a label; std::nullopt in the "for use" accessors means every row.
class LabelsSelectionListView : public QWidget {
    Q_OBJECT
public:
    LabelsSelectionListView(const QRect& frame, ECObjectsContainer* container, QWidget* parent = nullptr);
    ~LabelsSelectionListView() override;

    ECObjectsContainer* objectsContainer() const { return m_container; }
    void setObjectsContainer(ECObjectsContainer* container);
    QSet<ECLabel*> selectedLabels() const { return m_selectedLabels; }
    void setSelectedLabels(const QSet<ECLabel*>& labels);
    void setSelectedLabelsForUseForObjectsContainer(const std::optional<QSet<ECLabel*>>& labels);
    std::optional<QSet<ECLabel*>> selectedLabelsForUseForObjectsContainer() const;
    // Whether the last row (objects without a label) is offered; on by default.
    bool showsRowForObjectsWithoutLabel() const { return m_showsRowWithoutLabel; }
    void setShowsRowForObjectsWithoutLabel(bool shows);
    // The row's item: a label, or nullptr for the row without a label.
    QList<ECLabel*> rowItems() const;

    // Icons fit 14 × 14, proportionally; smaller ones stay as they are.
    static QImage iconFittingList(const QImage& icon);

    QTableView* labelsTableView() const { return m_tableView; }
    LabelsSelectionListViewModel* model() const { return m_model; }
    QPushButton* activateAllButton() const { return m_activateAllButton; }
    QPushButton* deactivateAllButton() const { return m_deactivateAllButton; }
    void teardown();

public slots:
    void activateAll(QObject* sender = nullptr);
    void deactivateAll(QObject* sender = nullptr);

signals:
    void valueChanged(const QString& key);

private:
    friend class LabelsSelectionListViewModel;
    QPointer<ECObjectsContainer> m_container;
    QSet<ECLabel*> m_selectedLabels;
    bool m_showsRowWithoutLabel = true;
    QTableView* m_tableView = nullptr;
    LabelsSelectionListViewModel* m_model = nullptr;
    QPushButton* m_activateAllButton = nullptr;
    QPushButton* m_deactivateAllButton = nullptr;
};
