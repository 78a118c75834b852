// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "panelkit/BaseContainerContentView.h"
#include "platform/foundation/KeyValueObservation.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"
#include "toolmodes/BaseEditObjectToolsModeContainerToolActionsView.h"
#include "toolmodes/BaseEditObjectToolsModeContainerToolsView.h"

#include <QPointer>
#include <QSizeF>

#include <QRect>
#include <QVariantList>
#include <algorithm>

class ECDocumentCanvasViewSingleObjectToolsModeProtocol;

/*
 * The base of the panels the inspector shows while the canvas edits one object in a
 * single-object tool mode. Everything comes from the canvas's current mode object, read
 * afresh on every call: a tools bar at the top, a tool-actions bar at the bottom and, while
 * the mode hands over value descriptions, a property editor in a scroll view. What is left
 * (rectForContentViews) is the subclass's own space.
 *
 * The bars are built once in createSubviews. The editor follows the mode object's
 * "customPropertyEditDictionaryForSingleObjectEditSelectionInCanvas". The canvas deletes
 * the mode object one event after the mode ends, so the panel holds it only weakly.
 */
class BaseEditObjectToolsModeContainerContentView : public BaseContainerContentView,
                                                    public PropertyEditorViewDelegateProtocol {
    Q_OBJECT
public:
    explicit BaseEditObjectToolsModeContainerContentView(ContainerView* containerView);
    ~BaseEditObjectToolsModeContainerContentView() override;

    void teardown() override;

    // The canvas's current mode (nullptr without one) and its QObject.
    ECDocumentCanvasViewSingleObjectToolsModeProtocol* objectForSingleObjectToolsMode() const;
    QObject* modeObject() const;

    void createSubviews() override;
    void frameDidChange() override;
    void principalBackgroundColorDidChange() override;
    void measurementUnitManagerInContainerDidChange() override;
    void didAddAsFrontView() override;
    void willRemoveAsFrontView() override;

    // Layout hooks of the concrete panels.
    virtual bool needsOwnCustomSpaceForContentViews() const { return false; }
    virtual bool propertiesEditViewShouldBePlacedAboveOwnCustomSpaceForContentViews() const { return true; }
    virtual int minimumHeightOfPropertyViewForTotalHeightWhenUsingOwnCustomSpace(int totalHeight) const
    {
        (void)totalHeight;
        return 0;
    }
    // Groups are walked recursively; nothing else is changed by the base.
    virtual QVariantList replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(
        const QVariantList& descriptions) const;
    // The editor's height beside an own space: what it requires, at most half of the height
    // between the bars, at least the panel's minimum.
    static int propertyEditorHeight(int available, int required, int minimum)
    {
        return std::max(std::min(required, available / 2), minimum);
    }
    // The editor's distance from the panel's left and right edges, as in the inspector.
    static constexpr int PropertyEditorSideMargin = 8;
    // The own space, in the coordinates of viewForSubviews().
    QRect rectForContentViews() const;

    BaseEditObjectToolsModeContainerToolsView* toolsView() const { return m_toolsView; }
    BaseEditObjectToolsModeContainerToolActionsView* toolActionsView() const { return m_toolActionsView; }
    PropertyEditorView* propertyEditorView() const { return m_propertyEditorView; }
    VibrancyScrollView* propertyEditorScrollView() const { return m_propertyEditorScrollView; }

    void updateToolsView();
    void teardownToolsView();
    void updateToolActionsView();
    void teardownToolActionsView();
    void updatePropertyEditorView();
    void adjustPropertyEditorViewSize();
    void teardownPropertyEditorView();
    void updateObservers();
    void teardownObservers();

    // PropertyEditorViewDelegateProtocol
    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;

public slots:
    // Leaves the mode; the inspector then removes the panel.
    void rolloverDoneButtonClicked(QObject* sender) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A borderless scroll view on the panel, scrolling down only, around a new image browser
    // named browserName (the scroll view: browserName + "ScrollView"). The caller places it.
    VibrancyScrollView* addImageBrowserScrollView(const QString& browserName, const QSizeF& cellSize,
                                                  int innerCellPadding, ImageBrowserViewDelegateProtocol* delegate);

private:
    int toolsHeight() const;
    int toolActionsHeight() const;
    // The editor's height for the height between the bars.
    int propertyEditorHeightForAvailableHeight(int available) const;
    void observedKeyDidChange();

    QPointer<BaseEditObjectToolsModeContainerToolsView> m_toolsView;
    QPointer<BaseEditObjectToolsModeContainerToolActionsView> m_toolActionsView;
    QPointer<PropertyEditorView> m_propertyEditorView;
    QPointer<VibrancyScrollView> m_propertyEditorScrollView;
    QPointer<QObject> m_observedRootObject;
    KeyValueObservation m_observation;
    bool m_toolsModeTornDown = false;
};
