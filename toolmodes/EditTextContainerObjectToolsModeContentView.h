// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/SeparatorView.h"
#include "controls/VibrancyScrollView.h"
#include "controls/VibrancySearchField.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "core/content/ECFilterPreset.h"
#include "core/model/objects/ECTextContainer.h"
#include "core/support/ECFontIdentity.h"
#include "platform/foundation/KeyValueObservation.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include <QHash>
#include <QPointer>

/*
 * The panel of tool mode 5: every installed font as an "Aa" preview in the text's own
 * style, grouped by family and filtered by the search field. A click sets the font, at the
 * edited text's size, on the edited text and every other selected text.
 */
class EditTextContainerObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView,
                                                    public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    explicit EditTextContainerObjectToolsModeContentView(ContainerView* containerView);
    ~EditTextContainerObjectToolsModeContentView() override;

    static void registerPanelClass();
    // "." removed, "-" turned into a blank.
    static QString cleanupFontNameOrFamilyName(const QString& name);
    // Every upper-cased word of the search is found in the display name or the family.
    static bool shouldIncludeFont(const QString& displayName, const QString& familyName, const QString& searchString);
    // The "Aa" preview of a font with the preset applied (thread-safe; null on failure).
    static QImage previewImageForFont(const QFont& font, const ECFilterPresetRef& preset, double scale);

    void teardown() override;
    QString displayName() const override;
    QSize minimumSize() const override;
    bool needsOwnCustomSpaceForContentViews() const override { return true; }
    void createSubviews() override;
    void principalBackgroundColorDidChange() override;
    void willAddAsFrontView() override;
    void didAddAsFrontView() override;
    void frameDidChange() override;

    void searchFieldChanged();
    void updateSelectionInFontImageBrowserAndScrollToVisible(bool scroll);
    void rebuildFontImageBrowserItems();

    ECTextContainer* textContainer() const { return m_textContainer.data(); }
    ImageBrowserView* fontSelectionImageBrowserView() const { return m_fontSelectionImageBrowserView; }
    VibrancyScrollView* fontSelectionImageBrowserViewScrollView() const
    {
        return m_fontSelectionImageBrowserViewScrollView;
    }
    VibrancySearchField* fontSelectionImageBrowserViewSearchField() const
    {
        return m_fontSelectionImageBrowserViewSearchField;
    }
    SeparatorView* imageBrowserTopSeparator() const { return m_imageBrowserTopSeparator; }

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void reloadInstalledFonts();
    // Cells at their least size, widened so that the columns that fit fill the grid's width.
    void fillWidthWithCells();

    QPointer<ECTextContainer> m_textContainer;
    QList<ECInstalledFont> m_sortedFonts;
    QHash<QString, ImageBrowserBaseItemPtr> m_itemsByIdentifier;
    ECFilterPresetRef m_filterPresetForPreview;
    KeyValueObservation m_fontObservation;
    QPointer<ImageBrowserView> m_fontSelectionImageBrowserView;
    QPointer<VibrancyScrollView> m_fontSelectionImageBrowserViewScrollView;
    QPointer<SeparatorView> m_imageBrowserTopSeparator;
    QPointer<SeparatorView> m_searchFieldSeparator;
    QPointer<VibrancySearchField> m_fontSelectionImageBrowserViewSearchField;
    bool m_fontPanelTornDown = false;
    bool m_cellsFillWidth = false;
};
