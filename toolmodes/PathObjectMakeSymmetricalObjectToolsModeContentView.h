// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/canvas/ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include <QPointer>
#include <QVariantList>
#include <QWidget>

class PathObjectMakeSymmetricalObjectToolsModeContentView;
class QLabel;
class QStandardItemModel;
class QTableView;

// The list of the path's runs; the selected row is the run the mode mirrors. Once rows
// exist one of them is always selected.
class PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList : public QWidget {
    Q_OBJECT
public:
    PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList(
        const QRect& frame, PathObjectMakeSymmetricalObjectToolsModeContentView* contentView,
        QWidget* parent = nullptr);
    ~PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList() override;

    void teardown();
    // Reads the runs again and reloads the table.
    void update();
    void layoutSubviews();
    void tableViewSelectionDidChange();

    int numberOfRows() const;
    // The text of the row's cell.
    QString textForRow(int row) const;
    QTableView* runsTableView() const { return m_runsTableView; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<PathObjectMakeSymmetricalObjectToolsModeContentView> m_contentView;
    QVariantList m_pathRunsToPathElements;
    QLabel* m_runsHeadline = nullptr;
    QTableView* m_runsTableView = nullptr;
    QStandardItemModel* m_model = nullptr;
    bool m_reloading = false;
};

// The panel of tool mode 1: the runs list with the editor below it; Apply and Cancel in the
// top bar.
class PathObjectMakeSymmetricalObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView {
    Q_OBJECT
public:
    explicit PathObjectMakeSymmetricalObjectToolsModeContentView(ContainerView* containerView);
    ~PathObjectMakeSymmetricalObjectToolsModeContentView() override;

    static void registerPanelClass();

    ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor* adaptor() const { return m_adaptor.data(); }
    PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList* runsList() const { return m_runsList; }

    void teardown() override;
    QString displayName() const override;
    void createSubviews() override;
    void frameDidChange() override;
    bool needsOwnCustomSpaceForContentViews() const override { return true; }
    bool propertiesEditViewShouldBePlacedAboveOwnCustomSpaceForContentViews() const override { return false; }
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                          ECChangeAspects aspects = ECAllChangeAspects) override;
    QList<ButtonBarItemPtr> topButtonBarItems() override;

public slots:
    // Makes the mirror the path's own (one undo step) and leaves the mode.
    void apply(QObject* sender = nullptr);

private:
    QPointer<ECPathObjectMakeSymmetricalSingleObjectToolsModeAdaptor> m_adaptor;
    QPointer<PathObjectMakeSymmetricalObjectToolsModeContentViewRunsList> m_runsList;
    bool m_symmetricalPanelTornDown = false;
};
