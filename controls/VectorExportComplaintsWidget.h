// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QAbstractTableModel>
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QString>
#include <QTableView>
#include <QVariantList>

// One row per complaint: the object's name and why it will not stay vector.
class VectorExportComplaintsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ObjectColumn = 0, ReasonColumn = 1 };
    explicit VectorExportComplaintsModel(QObject* parent = nullptr);
    void setComplaints(const QVariantList& complaints);
    // The complaint's object; nullptr once it is gone.
    ECBaseObject* objectAtRow(int row) const;
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QPointer<ECBaseObject> object;
        QString reason;
    };
    QList<Row> m_rows;
};

// Lists why an artboard will not stay vector in PDF, SVG or EPS, and reveals the object of
// the selected complaint: the reveal action (a method taking a QObject*) goes to the target
// with that object, or with nullptr when nothing is selected.
class VectorExportComplaintsWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    VectorExportComplaintsWidget(ECObjectsContainer* objectsContainer, const QString& actionToRevealObject,
                                 QObject* targetToRevealObject);
    ~VectorExportComplaintsWidget() override;

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    QVariantList complaints() const { return m_complaints; }
    QTableView* complaintsTableView() const { return m_tableView; }
    QLabel* everythingIsVectorMessage() const { return m_message; }

protected:
    friend class BaseFloatingWidget;
    void interfaceDidLoad() override;

private:
    static void registerInterface();
    void revealSelectedObject();

    QPointer<ECObjectsContainer> m_objectsContainer;
    QString m_actionToRevealObject;
    QPointer<QObject> m_targetToRevealObject;
    QVariantList m_complaints;
    QPointer<QTableView> m_tableView;
    QPointer<QLabel> m_message;
    VectorExportComplaintsModel* m_model = nullptr;
};
