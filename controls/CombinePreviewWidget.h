// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECBaseObject.h"
#include "core/model/ECObjectsContainer.h"

#include <QColor>
#include <QColorSpace>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QWidget>

class ECGroupObject;

#include <QScrollArea>

// One way of combining objects: a detached group of copies of the objects whose members
// carry the combine modes (0 add, 1 subtract, 2 intersect, 3 exclude). The group is never
// changed while the suggestion owns it, so workers may copy it for thumbnails.
class CombinePreviewWidgetCombineSuggestion {
public:
    CombinePreviewWidgetCombineSuggestion(ECGroupObject* resultGroup, const QString& title,
                                          bool isCurrentStateOfObjects);
    ~CombinePreviewWidgetCombineSuggestion();
    CombinePreviewWidgetCombineSuggestion(const CombinePreviewWidgetCombineSuggestion&) = delete;
    CombinePreviewWidgetCombineSuggestion& operator=(const CombinePreviewWidgetCombineSuggestion&) = delete;

    ECGroupObject* resultGroup() const { return m_resultGroup; }
    QString title() const { return m_title; }
    bool isCurrentStateOfObjects() const { return m_isCurrentStateOfObjects; }

    // The group leaves the suggestion (to enter a document); the suggestion holds nothing after.
    ECGroupObject* takeResultGroup();

    // A 256 × 256 thumbnail of the group on a transparent background. Safe on any thread.
    QImage createPreviewImageWithColorSpace(const QColorSpace& colorSpace = {}) const;

private:
    ECGroupObject* m_resultGroup = nullptr;
    QString m_title;
    bool m_isCurrentStateOfObjects = false;
};
using CombineSuggestionPtr = QSharedPointer<CombinePreviewWidgetCombineSuggestion>;
Q_DECLARE_METATYPE(CombineSuggestionPtr)

// Previews combining objects: suggestions of objects to combine one object with, or the ways
// to combine several. A click on a thumbnail replaces the objects by the suggestion's group.
class CombinePreviewWidget : public BaseFloatingWidget, public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    static constexpr int CellSide = 105;
    static constexpr int CellSpacing = 16;
    static constexpr int InnerCellPadding = 12;
    static constexpr int PreviewSide = 256;

    // Suggests objects to combine objectToSuggestCombines with: it and its neighbours.
    CombinePreviewWidget(ECObjectsContainer* objectsContainer, ECDocumentCanvasView* documentCanvasView,
                         ECBaseObject* objectToSuggestCombines);
    // Offers the ways to combine the objects.
    CombinePreviewWidget(ECObjectsContainer* objectsContainer, ECDocumentCanvasView* documentCanvasView,
                         const QList<ECBaseObject*>& objectsToCombine);
    ~CombinePreviewWidget() override;

    // --- The suggestion engine

    // [object, previous sibling, next sibling], missing neighbours left out; [object] when it
    // is not among its siblings; empty without a container.
    static QList<ECBaseObject*> combineObjectsForSingleSelectedObject(ECBaseObject* object,
                                                                      ECObjectsContainer* inObjectsContainer);
    // Order kept; drops members (at any depth) of groups in the list, backgrounds, and objects
    // of another artboard than inObjectsContainer (when one is given).
    static QList<ECBaseObject*> eliminateUnsuitableObjectsFromSuggestedObjects(const QList<ECBaseObject*>& objects,
                                                                               ECObjectsContainer* inObjectsContainer
                                                                               = nullptr);
    // Add, subtracts, intersects and exclusions of copies of the objects, without those whose
    // result is empty.
    static QList<CombineSuggestionPtr> suggestCombinesForObjects(const QList<ECBaseObject*>& objects,
                                                                 ECObjectsContainer* inObjectsContainer);
    static QList<CombineSuggestionPtr> eliminateEmptySuggestions(const QList<CombineSuggestionPtr>& suggestions);
    // Whether at least two suitable objects of the artboard overlap.
    static bool canSuggestCombinesWithSelectedObjects(const QList<ECBaseObject*>& objects,
                                                      ECObjectsContainer* inObjectsContainer);

    // --- The widget

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    ECBaseObject* objectToSuggestCombines() const { return m_objectToSuggestCombines; }
    QList<ECBaseObject*> objectsToCombine() const;
    QList<CombineSuggestionPtr> combineSuggestions() const { return m_combineSuggestions; }
    ImageBrowserView* imageBrowserView() const { return m_imageBrowserView; }

    int defaultContentViewSpacing() const override { return 0; }

    void rebuildImageBrowserViewItems();
    // Replaces the objects by the suggestion's group at the first object's place, selects it
    // and closes; one undo step.
    void applySuggestion(const CombineSuggestionPtr& suggestion);

    // The 32 × 32 tile under every thumbnail.
    static QImage checkerboardImage();

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;
    bool drawBackgroundOfItem(const ImageBrowserItemPtr& item, QPainter* painter, const QRectF& inBounds,
                              ImageBrowserView* forImageBrowserView, bool isHovered, bool isSelected) override;
    bool drawImage(const QImage& image, const ImageBrowserItemPtr& ofItem, QPainter* painter,
                   const QRectF& inViewBounds, const QRectF& withProposedImageRect, bool isHovered,
                   bool isSelected) override;

    // A backdrop for a preview whose drawing is too close in lightness to the cell's
    // background to be seen (a near-white shape on the light veil): a dark grey for light
    // drawings, a light grey for dark ones; invalid when the drawing shows as it is.
    static QColor contrastingBackdrop(const QImage& preview, const QColor& background);

protected:
    friend class BaseFloatingWidget;
    void initialize() override;
    void interfaceDidLoad() override;
    void widgetDidOpen() override;

private:
    static void registerInterface();
    void teardownBrowser();

    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<ECBaseObject> m_objectToSuggestCombines;
    QList<QPointer<ECBaseObject>> m_objectsToCombine;
    // Each preview's backdrop, by the image's cache key: worked out once, not at every paint.
    QHash<qint64, QColor> m_backdrops;
    QList<CombineSuggestionPtr> m_combineSuggestions;
    QPointer<ImageBrowserView> m_imageBrowserView;
    QPointer<QScrollArea> m_scrollView;
};
