// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/ClipartSelectionKeys.h"
#include "controls/SeparatorView.h"
#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include <QComboBox>
#include <QPointer>
#include <QSize>
#include <QVariantList>

/*
 * The panel of tool mode 6: the clipart library as a grid, filtered by a category pop-up
 * that remembers the last category. A click gives the piece's path to the clipart being
 * edited. Hosts outside the tool modes put a receiver and a selector into the container's
 * user data to get the chosen path themselves.
 */
class SelectClipartObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView,
                                                public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    static inline const QString SelectorToSetClipartPathKey = ClipartSelectionKeys::SelectorToSetClipartPathKey;
    static inline const QString ObjectToSetClipartPathKey = ClipartSelectionKeys::ObjectToSetClipartPathKey;

    explicit SelectClipartObjectToolsModeContentView(ContainerView* containerView);
    ~SelectClipartObjectToolsModeContentView() override;

    static void registerPanelClass();
    // A category icon's size in the pop-up: the longer side 18, the other in proportion,
    // rounded down.
    static QSize fittedIconSize(const QSizeF& size);

    void teardown() override;
    QString displayName() const override;
    QSize minimumSize() const override;
    bool needsOwnCustomSpaceForContentViews() const override { return true; }
    void createSubviews() override;
    void willAddAsFrontView() override;
    void didAddAsFrontView() override;
    void frameDidChange() override;

    void categoryPopupChanged();
    void updateSelectionInClipartImageBrowserAndScrollToVisible(bool scroll);
    void rebuildClipartImageBrowserItems();

    QComboBox* clipartCategoryPopupButton() const { return m_clipartCategoryPopupButton; }
    ImageBrowserView* clipartSelectionImageBrowserView() const { return m_clipartSelectionImageBrowserView; }

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

private:
    void fillCategoryPopup();

    QVariantList m_allClipartCategoryDictionaries;
    QPointer<QComboBox> m_clipartCategoryPopupButton;
    QPointer<ImageBrowserView> m_clipartSelectionImageBrowserView;
    QPointer<VibrancyScrollView> m_clipartSelectionImageBrowserViewScrollView;
    QPointer<SeparatorView> m_imageBrowserTopSeparator;
    bool m_clipartPanelTornDown = false;
};
