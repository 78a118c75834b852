// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"

#include <QAbstractListModel>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

#include "core/model/ECDocument.h"
#include "core/model/ECObjectsContainer.h"
class QListView;
class QPushButton;
class SelectObjectsContainerWidget;

// One row per offered artboard: its title and, once rendered, its thumbnail.
class SelectObjectsContainerWidgetCollectionViewItem : public QAbstractListModel {
    Q_OBJECT
public:
    explicit SelectObjectsContainerWidgetCollectionViewItem(SelectObjectsContainerWidget* widget);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void imageDidArrive(int row);

private:
    SelectObjectsContainerWidget* m_widget;
};

// Draws an item; the selected one sits on a rounded, tinted plate.
class SelectObjectsContainerWidgetCollectionViewItemView : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static constexpr int itemWidth = 150;
    static constexpr int itemHeight = 130;
    static constexpr int titleHeight = 20;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Picks one or several artboards from a grid of thumbnails. Thumbnails are rendered one at a
// time on a worker from copies made here, so the live artboards are never read off the
// interface thread.
class SelectObjectsContainerWidget : public BaseFloatingWidget {
    Q_OBJECT
public:
    ~SelectObjectsContainerWidget() override;

    ECDocument* document() const { return m_document; }
    QList<ECObjectsContainer*> objectsContainers() const;
    bool allowsMultiSelection() const { return m_allowsMultiSelection; }
    // In ascending index order.
    QList<ECObjectsContainer*> selectedObjectsContainers() const;
    // Leaves out empty identifiers.
    QStringList selectedObjectsContainerIdentifiers() const;
    // Thumbnails made so far, by index; a null image for one that failed.
    QList<QImage> objectContainerImages() const { return m_images; }
    void updateButtons();
    // Renders a thumbnail on a worker (the compositor by default; replaceable in tests).
    using ThumbnailRenderer = std::function<QImage(const ECObjectsContainer* copy, const QSizeF& size, double scale)>;
    void setThumbnailRenderer(ThumbnailRenderer renderer) { m_renderer = std::move(renderer); }

    QListView* collectionView() const { return m_collectionView; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* commitButton() const { return m_commitButton; }
    QSize thumbnailSize() const;

protected:
    friend class BaseFloatingWidget;
    SelectObjectsContainerWidget(const QList<ECObjectsContainer*>& containers,
                                 const QList<ECObjectsContainer*>& selected, ECDocument* document,
                                 bool allowsMultipleSelection, QObject* parent = nullptr);
    void initialize() override;
    void widgetDidOpen() override;

private:
    void makeBottomButtons();
    void generateNextObjectContainerImage();
    void imageDidArrive(const QImage& image);

    QPointer<ECDocument> m_document;
    QList<QPointer<ECObjectsContainer>> m_containers;
    QList<ECObjectsContainer*> m_initiallySelected;
    bool m_allowsMultiSelection;
    int m_nextImageIndex = 0;
    bool m_rendering = false;
    QList<QImage> m_images;
    ThumbnailRenderer m_renderer;
    QListView* m_collectionView = nullptr;
    SelectObjectsContainerWidgetCollectionViewItem* m_model = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_commitButton = nullptr;
};
