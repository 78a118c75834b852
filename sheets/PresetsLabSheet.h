// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "controls/PlaceholderView.h"
#include "controls/SeparatorView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustView.h"
#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewDelegate.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/content/ECFilterPreset.h"
#include "platform/foundation/NotificationCenter.h"

#include <QList>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantList>

#include <memory>

class ECBaseObject;
class ECDocument;
class ECObjectsContainer;

// The object the thumbnails are drawn from: a copy made on the interface thread, shared by
// every item and released on its own thread by whoever lets go last.
struct PresetsLabObjectToPreview {
    std::shared_ptr<const ECBaseObject> object;
};
Q_DECLARE_METATYPE(PresetsLabObjectToPreview)

// Style presets tried out on the chosen objects: a grid of the presets that suit them on the
// left, the first object restyled in a private canvas with its colours on the right. Nothing
// changes until Apply, which styles every object as the preview shows, as one undo step.
class PresetsLabSheet : public BaseSheet,
                        public ImageBrowserViewDelegateProtocol,
                        public ObjectsContainerColorsAdjustViewDelegate {
    Q_OBJECT
public:
    static constexpr QSize CellSize { 150, 100 };
    static constexpr int InnerCellPadding = 4;
    static constexpr int ButtonStripHeight = 64;
    static constexpr int MaximumColorsAdjustViewHeight = 200;
    static constexpr double PreviewBorderSpacing = 24;

    explicit PresetsLabSheet(const QList<ECBaseObject*>& objects);
    ~PresetsLabSheet() override;

    static void registerInterface();

    QString title() const override;
    QString interfaceName() const override { return QStringLiteral("PresetsLabSheet"); }
    bool isResizable() const override { return true; }
    QSize minSheetSize() const override { return QSize(800, 500); }
    QSize maxSheetSize() const override { return QSize(2000, 2000); }
    QSize initialSize() const override { return initialSizeToFillWindowForSheet(); }

    // The objects still alive, in the order given; the first is previewed.
    QList<ECBaseObject*> objects() const;

    // Categories sorted by their order; a header per category that has presets, then one
    // cell per preset, all sharing the one object to preview.
    static QList<ImageBrowserBaseItemPtr> itemsForCategories(const QVariantList& categories,
                                                             const PresetsLabObjectToPreview& objectToPreview);

    QVariantList filterPresetCategories() const { return m_filterPresetCategories; }
    void rebuildPresets();

    ECFilterPresetRef currentlySelectedPreset() const { return m_currentlySelectedPreset; }
    void setCurrentlySelectedPreset(const ECFilterPresetRef& preset, bool force = false);

    Q_INVOKABLE void deleteSelectedPreset(QObject* sender = nullptr);
    Q_INVOKABLE void applyPreset(QObject* sender = nullptr);
    // Lets go of the grid first: its workers may still be drawing thumbnails.
    Q_INVOKABLE void close(QObject* sender = nullptr);
    // Escape and the close box: the lab changes nothing until Apply, so Cancel only closes.
    void cancelOperation() override { close(); }

    ImageBrowserView* presetsBrowserView() const { return m_presetsBrowserView; }
    QScrollArea* presetsBrowserViewScrollView() const { return m_presetsBrowserViewScrollView; }
    QWidget* presetPreviewCanvasViewContainerView() const { return m_presetPreviewCanvasViewContainerView; }
    ECDocumentCanvasView* presetPreviewCanvasView() const { return m_presetPreviewCanvasView; }
    PlaceholderView* presetPreviewCanvasViewPlaceholder() const { return m_presetPreviewCanvasViewPlaceholder; }
    ObjectsContainerColorsAdjustView* colorsAdjustView() const { return m_objectsContainerForPreviewColorAdjustView; }
    ECObjectsContainer* objectsContainerForPreviewCanvasView() const;
    ECDocument* previewDocument() const { return m_previewDocument; }
    QPushButton* applyButton() const { return m_applyButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* deleteUserPresetButton() const { return m_deleteUserPresetButton; }
    SeparatorView* presetsBrowserSeparatorView() const { return m_presetsBrowserSeparatorView; }

    // Grid
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

    void objectsContainerColorsAdjustViewDidRebuild(ObjectsContainerColorsAdjustView* view) override;

    void frameDidChange();
    void layoutCanvasView();

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void teardown() override;
    TouchBar* makeTouchBar() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void userFilterPresetsChanged();
    void updatePresetSelection();
    void updateCanvasViewForPreview();
    void removeColorsAdjustView();
    void dropPreviewDocument();
    void initCanvasViewForPreview();

    QList<QPointer<ECBaseObject>> m_objectsToApplyTo;
    QVariantList m_filterPresetCategories;
    ECFilterPresetRef m_currentlySelectedPreset;
    // The scratch document around the previewed copy; owned.
    ECDocument* m_previewDocument = nullptr;
    NotificationCenter::Token m_userPresetsObservation;
    int m_lastBrowserWidth = -1;
    bool m_tornDown = false;

    QPointer<ImageBrowserView> m_presetsBrowserView;
    QPointer<QScrollArea> m_presetsBrowserViewScrollView;
    QPointer<SeparatorView> m_presetsBrowserSeparatorView;
    QPointer<QWidget> m_presetPreviewCanvasViewContainerView;
    QPointer<ECDocumentCanvasView> m_presetPreviewCanvasView;
    QPointer<PlaceholderView> m_presetPreviewCanvasViewPlaceholder;
    QPointer<ObjectsContainerColorsAdjustView> m_objectsContainerForPreviewColorAdjustView;
    QPointer<QPushButton> m_applyButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QPushButton> m_deleteUserPresetButton;
};
