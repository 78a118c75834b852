// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECFreeformGradientSingleObjectToolsModeAdaptor.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QWidget>

// Shows a freeform gradient's geometries, and the points of the selected ones, as two lists in a
// tools panel. The panel holds the adaptor for the object being edited and hands itself to the
// list widget, which has one model for each table. Models and list widget refer back to the panel
// through guarded pointers, so each lookup of the panel can give null. Selection travels both ways
// between tables and canvas handles, with a flag marking the updates that come from the code. The
// list widget and the panel each keep their own torn-down flag.
class EditFreeformGradientObjectToolsModeContentView;
class QItemSelection;
class QLabel;
class QPushButton;
class QTableView;

// The rows of one of the two lists, read from the adaptor on every call: the gradient's
// geometries (check box, icon, name) or the points of the selected geometries (icon, name).
class EditFreeformGradientObjectToolsModeGeometryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // The kind decides both which objects become rows and how the columns are numbered;
    // nameColumn() and imageColumn() hold the mapping.
    enum Kind { Geometries, SubGeometries };
    EditFreeformGradientObjectToolsModeGeometryModel(Kind kind,
                                                     EditFreeformGradientObjectToolsModeContentView* contentView,
                                                     QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // The geometry or point of a row; nullptr past the end.
    QObject* objectAtRow(int row) const;
    // The model stores no rows of its own, so a table can learn of a change in the gradient only
    // through the model's signals.
    void reload();

private:
    // Returned by value as plain pointers, which keep nothing alive: use the list at once and
    // fetch it again after a change.
    QList<QObject*> rows() const;
    // The check box takes column 0 in the geometry list and pushes the rest one to the right: the
    // name is column 2 there, but column 1 in the list of points.
    int nameColumn() const { return m_kind == Geometries ? 2 : 1; }
    int imageColumn() const { return m_kind == Geometries ? 1 : 0; }

    Kind m_kind;
    // Typed as the base class because the panel class is only forward declared here, and QPointer
    // needs a complete type to see the QObject in it. It turns null when the panel is destroyed.
    QPointer<BaseContainerContentView> m_contentView;
    // Gives back the derived type that m_contentView cannot name here. Callers must allow for
    // null.
    EditFreeformGradientObjectToolsModeContentView* contentView() const;
};

// The two lists of the freeform panel, in step with the canvas's selection.
class EditFreeformGradientObjectToolsModeContentViewGeometryList : public QWidget {
    Q_OBJECT
public:
    EditFreeformGradientObjectToolsModeContentViewGeometryList(
        const QRect& frame, EditFreeformGradientObjectToolsModeContentView* contentView, QWidget* parent = nullptr);
    ~EditFreeformGradientObjectToolsModeContentViewGeometryList() override;

    void teardown();
    void removeSelectedGeometries();
    void removeSelectedSubGeometries();
    void layoutSubviews();
    void updateAndReload(bool reload);
    void selectedHandlesDidChange();
    void objectsDidChange();
    // This method and its counterpart for points carry the canvas's selection into a table; the
    // two updateSelectedHandles methods carry a table's selection back to the canvas.
    void updateSelectionInGeometryListFromSelectedHandles();
    void updateSelectedHandlesFromGeometryList();
    void updateSelectionInSubGeometryListFromSelectedHandles();
    void updateSelectedHandlesFromSubGeometryList();

    // Height of the sub-geometries section for an inset area of the given height.
    static int subGeometriesSectionHeight(int insetHeight);

    QTableView* geometriesTableView() const { return m_geometriesTableView; }
    QTableView* subGeometriesTableView() const { return m_subGeometriesTableView; }
    QPushButton* removeGeometryButton() const { return m_removeGeometryButton; }
    QPushButton* removeSubGeometryButton() const { return m_removeSubGeometryButton; }
    QLabel* geometriesHeadline() const { return m_geometriesHeadline; }
    QLabel* subGeometriesHeadline() const { return m_subGeometriesHeadline; }
    EditFreeformGradientObjectToolsModeGeometryModel* geometriesModel() const { return m_geometriesModel; }
    EditFreeformGradientObjectToolsModeGeometryModel* subGeometriesModel() const { return m_subGeometriesModel; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QTableView* makeTable(EditFreeformGradientObjectToolsModeGeometryModel* model, bool withCheckBox);
    void layoutSection(const QRect& section, QLabel* headline, QTableView* table, QPushButton* button);
    void updateButtons();

    QPointer<BaseContainerContentView> m_contentView;
    EditFreeformGradientObjectToolsModeContentView* contentView() const;
    EditFreeformGradientObjectToolsModeGeometryModel* m_geometriesModel = nullptr;
    EditFreeformGradientObjectToolsModeGeometryModel* m_subGeometriesModel = nullptr;
    QLabel* m_geometriesHeadline = nullptr;
    QLabel* m_subGeometriesHeadline = nullptr;
    QTableView* m_geometriesTableView = nullptr;
    QTableView* m_subGeometriesTableView = nullptr;
    QPushButton* m_removeGeometryButton = nullptr;
    QPushButton* m_removeSubGeometryButton = nullptr;
    // Selecting rows from code raises the same signal as a click. This marks such an update, so
    // that it can be told from a user's choice and the two directions do not feed each other.
    bool m_isUpdatingSelectionInTableView = false;
    bool m_tornDown = false;
};

// The panel of tool mode 3: the geometry lists with the point editor below them.
class EditFreeformGradientObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView {
    Q_OBJECT
public:
    explicit EditFreeformGradientObjectToolsModeContentView(ContainerView* containerView);
    ~EditFreeformGradientObjectToolsModeContentView() override;

    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    void teardown() override;
    // Null when there is no adaptor or it has been destroyed, as the guarded pointer clears
    // itself.
    ECFreeformGradientSingleObjectToolsModeAdaptor* gradientSingleObjectToolsModeAdaptor() const
    {
        return m_adaptor.data();
    }
    EditFreeformGradientObjectToolsModeContentViewGeometryList* geometryList() const { return m_geometryList; }

    QString displayName() const override;
    QSize minimumSize() const override;
    void createSubviews() override;
    void frameDidChange() override;
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                          ECChangeAspects aspects = ECAllChangeAspects) override;
    // With this true and the next answer false, the lists get a space of their own and the
    // property editor is not placed above it.
    bool needsOwnCustomSpaceForContentViews() const override { return true; }
    bool propertiesEditViewShouldBePlacedAboveOwnCustomSpaceForContentViews() const override { return false; }
    int minimumHeightOfPropertyViewForTotalHeightWhenUsingOwnCustomSpace(int totalHeight) const override;

private:
    QPointer<ECFreeformGradientSingleObjectToolsModeAdaptor> m_adaptor;
    QPointer<EditFreeformGradientObjectToolsModeContentViewGeometryList> m_geometryList;
    // Kept so that this one connection can be cut by itself, leaving other connections between the
    // same objects alone.
    QMetaObject::Connection m_adaptorConnection;
    // Separate from the base class's state, so this class's part of teardown() can be guarded by
    // itself.
    bool m_freeformPanelTornDown = false;
};
