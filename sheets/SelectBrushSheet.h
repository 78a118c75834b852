// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "controls/KTBaseSheetDelegate.h"
#include "controls/ObjectPreviewView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/filters/effects/ECPathBrush.h"
#include "core/filters/effects/ECPathBrushFilter.h"
#include "core/model/ECBaseObject.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include <memory>

#include <QScrollArea>

// Chooses the brush of a brush filter (and of further brush filters): a grid of the preset
// brushes, the current brush with a preview of the object drawn with it, and buttons to save
// it as a preset, remove it (no brush stroke at all) or edit it. Nothing reaches the filters
// before Apply, which is one undo step.
class SelectBrushSheet : public BaseSheet, public ImageBrowserViewDelegateProtocol, public KTBaseSheetDelegate {
    Q_OBJECT
public:
    static constexpr QSize CellSize { 300, 50 };

    SelectBrushSheet(ECPathBrushFilter* filter, const QList<ECPathBrushFilter*>& furtherFilters = {});
    ~SelectBrushSheet() override;

    QString title() const override;
    bool isResizable() const override { return true; }
    QSize minSheetSize() const override { return QSize(650, 500); }
    QSize maxSheetSize() const override { return QSize(2000, 2000); }
    QSize initialSize() const override { return QSize(760, 560); }
    void cancelOperation() override { close(); }

    ECPathBrushFilter* filter() const { return m_filter; }
    // The chosen brush, owned by the sheet; nullptr for no brush.
    ECPathBrush* currentBrush() const { return m_currentBrush; }
    // Keeps a copy.
    void setCurrentBrush(const ECPathBrush* brush);
    void rebuildAvailableBrushes();

    Q_INVOKABLE void saveAsPreset(QObject* sender = nullptr);
    Q_INVOKABLE void remove(QObject* sender = nullptr);
    Q_INVOKABLE void edit(QObject* sender = nullptr);
    Q_INVOKABLE void save(QObject* sender = nullptr);
    Q_INVOKABLE void contextualMenuRemovePreset(QObject* sender);

    // The editor opened by edit(), while it is open.
    KTBaseSheet* openBrushEditor() const { return m_brushEditor; }

    void sheetWillClose(KTBaseSheet* sheet) override;

    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    void imageBrowserViewDidDoubleClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                              ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;
    QMenu* contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView* forImageBrowserView) override;
    bool drawImage(const QImage& image, const ImageBrowserItemPtr& ofItem, QPainter* inContext,
                   const QRectF& inViewBounds, const QRectF& withProposedImageRect, bool isHovered,
                   bool isSelected) override;

    ImageBrowserView* browserView() const { return m_browserView; }
    QLabel* currentBrushImageView() const { return m_currentBrushImageView; }
    QLabel* noCurrentBrushLabel() const { return m_noCurrentBrushLabel; }
    QPushButton* saveAsPresetButton() const { return m_saveAsPresetButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* editButton() const { return m_editButton; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    ObjectPreviewView* objectPreviewView() const { return m_objectPreviewView; }
    // The object shown in the preview (a detached copy).
    ECBaseObject* previewObject() const { return m_previewObject; }

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void teardown() override;
    void appearanceChanged() override;
    TouchBar* makeTouchBar() override;

private:
    QWidget* buildContent();
    void updateCurrentBrushViews();
    void updatePreviewObject();
    static ECPathBrush* brushOfItem(const ImageBrowserItemPtr& item);

    QPointer<ECPathBrushFilter> m_filter;
    QList<QPointer<ECPathBrushFilter>> m_furtherFilters;
    ECPathBrush* m_currentBrush = nullptr;
    QList<std::shared_ptr<ECPathBrush>> m_availableBrushes;
    // Earlier snapshots stay alive until teardown: a worker may still be drawing one.
    QList<std::shared_ptr<ECPathBrush>> m_retiredBrushes;
    NotificationCenter::Token m_presetsObservation;
    QPointer<ImageBrowserView> m_browserView;
    QPointer<QScrollArea> m_browserScrollArea;
    QPointer<QLabel> m_currentBrushImageView;
    QPointer<QLabel> m_noCurrentBrushLabel;
    QPointer<QPushButton> m_saveAsPresetButton;
    QPointer<QPushButton> m_removeButton;
    QPointer<QPushButton> m_editButton;
    QPointer<QPushButton> m_applyButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<ObjectPreviewView> m_objectPreviewView;
    QPointer<ECBaseObject> m_previewObject;
    QPointer<KTBaseSheet> m_brushEditor;
    bool m_tornDown = false;
};
