// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"

#include <QList>
#include <QPointer>
#include <QSharedPointer>
#include <QSize>
#include <QStringList>

#include <memory>

class ECBaseFilter;
class ECBaseObject;
class ECObjectsContainer;
class ImageBrowserView;
#include <QMessageBox>
#include <QScrollArea>

// The filter gallery popover: one thumbnail per filter class (and per stored suggestion)
// rendered on a copy of a preview object; a click adds that filter to the objects to apply
// to. A fill-replacing filter for objects that already have a fill asks first whether to
// replace the fill, add to it or cancel.
//
// A thumbnail item's userInfo holds a QSharedPointer<ECBaseFilter>: the filter it stands for.
class FilterSelectWidget : public BaseFloatingWidget, public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    static constexpr int MaximumSuggestions = 15;
    static constexpr int CellSide = 150;
    static constexpr int CellSpacing = 6;
    static constexpr int InnerCellPadding = 6;

    ~FilterSelectWidget() override;

    QStringList filterClasses() const { return m_filterClasses; }
    // The widget's own copy; nullptr gives no thumbnails.
    const ECBaseObject* objectToPreview() const { return m_objectToPreview.get(); }
    QList<ECBaseObject*> objectsToApplyTo() const;
    ECObjectsContainer* objectsContainer() const;
    ImageBrowserView* imageBrowserView() const;
    QScrollArea* scrollView() const;

    int defaultContentViewSpacing() const override { return 0; }

    // The browser's size showing every item at that width, with room for a scroll bar that
    // takes space.
    QSize requiredSizeForEverythingVisibleForWidth(int width) const;

    // A thumbnail for the filter: named by the filter (index below 0), "Default" (0) or
    // numbered (above 0). The item holds a copy of the filter.
    static ImageBrowserItemPtr itemForFilter(const ECBaseFilter* filter, int withSuggestionIndex);
    void rebuildImageBrowserItems();

    // The gallery's thumbnail: the filter (copied) on a copy of the object, full opacity,
    // in a scratch artboard, fitted into maximumSize points at scale pixels per point. Safe
    // on any thread, several at once; null without filter or object.
    static QImage thumbnailForFilter(const ECBaseFilter* filter, const ECBaseObject* onObject,
                                     const QSizeF& maximumSize, double scale);
    // The copy a preview renders on: unrotated, opaque, enabled; a 200 × 200 rectangle
    // stands in for an object too complex to preview. The caller owns it.
    static ECBaseObject* previewObjectForObject(const ECBaseObject* object);

    // Choosing a filter; may ask first (see the class comment).
    void doneAndApplyFilterToObjectsToApplyTo(const ECBaseFilter* filter);
    void finallyCloseAndAddFilter(const ECBaseFilter* filter, bool andRemoveExistingFiltersOfMaskReplaceType);
    // The replace / add / cancel question while it is shown.
    QMessageBox* replaceFillAlert() const { return m_replaceFillAlert; }

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

protected:
    friend class BaseFloatingWidget;
    // Made through BaseFloatingWidget::create<FilterSelectWidget>(...). The preview object
    // is copied; the objects are only referred to.
    FilterSelectWidget(const QStringList& filterClassesToChoseFrom, const ECBaseObject* andObjectToPreview,
                       const QList<ECBaseObject*>& andObjectsToApplyTo, ECObjectsContainer* inObjectsContainer,
                       bool andGroupByCategoryName);
    void initialize() override;
    void interfaceDidLoad() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void registerInterface();
    void teardownBrowser();
    // Pointer events over the alert reach the alert, although the popover grabs them.
    bool forwardPointerEventToAlert(QObject* watched, QEvent* event);

    QStringList m_filterClasses;
    std::unique_ptr<ECBaseObject> m_objectToPreview;
    QList<QPointer<ECBaseObject>> m_objectsToApplyTo;
    QPointer<ECObjectsContainer> m_objectsContainer;
    bool m_groupByCategoryName = false;
    QPointer<ImageBrowserView> m_imageBrowserView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QMessageBox> m_replaceFillAlert;
    // Set while the question is up and until the user's next input in the popover: a
    // transient popover must not close because its alert took and gave back activation.
    bool m_holdPopoverOpen = false;
};
