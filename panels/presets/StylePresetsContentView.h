// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "core/content/ECFilterPreset.h"
#include "panelkit/BaseContainerContentView.h"
#include "panels/presets/StylePresetsContentViewPresetCategoryView.h"
#include "platform/foundation/KeyValueObservation.h"
#include "platform/foundation/NotificationCenter.h"

#include <QPointer>
#include <QSizeF>
#include <QVariantList>
#include <QVariantMap>

#include <memory>

class QTimer;

// The object the thumbnails draw. Shared by the panel and every running thumbnail request, so
// a selection change never pulls it away from a worker; the last owner hands it back to its
// thread for deletion.
using ECPreviewObjectRef = std::shared_ptr<const ECBaseObject>;
Q_DECLARE_METATYPE(ECPreviewObjectRef)

// Shows the selection restyled by every saved filter stack that suits it, one category at a
// time; a click styles every selected object. The bottom bar picks the category and opens
// the presets lab.
class StylePresetsContentView : public BaseContainerContentView, public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    static constexpr int BottomBarHeight = 32;
    static constexpr int CellSpacing = 5;
    static constexpr int InnerCellPadding = 4;
    static constexpr int RebuildDelayMs = 10;

    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);

    explicit StylePresetsContentView(ContainerView* containerView);
    ~StylePresetsContentView() override;

    // The grid's cell size for a browser of the given visible width, a preview of the given
    // aspect (width over height) and a category key. Always at least one column and a cell
    // of at least 1 × 1.
    struct CellLayout {
        int columns = 1;
        QSizeF cellSize;
    };
    static CellLayout cellLayoutForVisibleWidth(double visibleWidth, double aspect, const QString& categoryKey,
                                                bool hasMaskSize);

    // A normalised copy of the object to preview in its place (larger side 100), or a
    // substitute: a plain rectangle for too complex objects, an edge-mode-4 rectangle for
    // backgrounds, "Aa" in the object's font for text. The aspect is the copy's width over
    // height (1 for text). nullptr for no object.
    static ECPreviewObjectRef makeObjectToPreview(const ECBaseObject* source, double* aspect = nullptr,
                                                  bool* hasMaskSize = nullptr);

    QVariantList filterPresetCategories() const { return m_filterPresetCategories; }
    // The category shown, by its index in filterPresetCategories(); -1 for none.
    int currentFilterPresetCategoryIndex() const { return m_currentCategoryIndex; }
    QVariantMap currentFilterPresetCategory() const;
    void setCurrentFilterPresetCategoryIndex(int index);
    ECPreviewObjectRef objectToPreview() const { return m_objectToPreview; }
    ImageBrowserView* presetsBrowserView() const { return m_presetsBrowserView; }
    VibrancyScrollView* presetsBrowserScrollView() const { return m_presetsBrowserScrollView; }
    StylePresetsContentViewPresetCategoryView* presetCategoryView() const { return m_presetCategoryView; }
    bool isRebuildPending() const;

    void updatePresets();
    void rebuild();
    void delayedRebuild();
    // Applies to every selected object as one undo step; with nothing selected, says so.
    void applyPreset(const ECFilterPresetRef& preset);
    void deleteUserPreset(const ECFilterPresetRef& preset);
    // Opens the presets lab on the selection.
    void openPresetsLab();

    // Panel hooks
    void createSubviews() override;
    void selectedObjectsDidChange() override;
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                          ECChangeAspects aspects = ECAllChangeAspects) override;
    void documentInContainerDidChange() override;
    void willAddAsFrontView() override;
    void willRemoveAsFrontView() override;
    void userDidBeginChangingObjects() override;
    void userDidEndChangingObjects() override;
    QString displayName() const override;
    QString placeholderString() const override;
    void teardown() override;

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;
    QMenu* contextualMenuForItem(const ImageBrowserItemPtr& item, ImageBrowserView* forImageBrowserView) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setFilterPresetCategories(const QVariantList& categories);
    void updateCellSize();

    QVariantList m_filterPresetCategories;
    int m_currentCategoryIndex = -1;
    QString m_previouslySelectedCategoryName;
    QPointer<StylePresetsContentViewPresetCategoryView> m_presetCategoryView;
    QPointer<ImageBrowserView> m_presetsBrowserView;
    QPointer<VibrancyScrollView> m_presetsBrowserScrollView;
    ECPreviewObjectRef m_objectToPreview;
    QPointer<ECBaseObject> m_observedOriginalObject;
    KeyValueObservation m_contentObservation;
    NotificationCenter::Token m_userPresetsObservation;
    QTimer* m_rebuildTimer = nullptr;
    double m_previewAspect = 1;
    bool m_previewHasMaskSize = false;
    bool m_objectsChangedWhileUserWasChanging = false;
    bool m_userIsChangingObjects = false;
};
