// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/EditTextContainerObjectToolsModeContentView.h"

#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "core/model/objects/ECTextObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECFontIdentity.h"
#include "core/support/ECLogging.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"

#include <QResizeEvent>

#include <algorithm>
#include <exception>
#include <memory>

namespace {
// Lists installed fonts by family in a searchable grid and applies a clicked one to the text being
// edited. Fonts are read and sorted into m_sortedFonts when the panel comes to the front; a search
// edit filters that list and reuses the headers and items kept in m_itemsByIdentifier. A click
// sets the font on the container and on other selected texts, and the font observation then moves
// the grid's selection. Previews are drawn from temporary text objects at the browser's request,
// so teardown stops the browser before letting the items go.
constexpr double kItemFontSize = 30;
// The starting size of a cell; fillWidthWithCells widens from here.
const QSizeF kCellSize(96, 80);
}

void EditTextContainerObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<EditTextContainerObjectToolsModeContentView>(
        QStringLiteral("EditTextContainerObjectToolsModeContentView"));
}

// Removes dots and turns hyphens into spaces: ".Some-Font" becomes "Some Font". Different names
// can come out equal, so the result serves for display and sorting, while keys and comparisons of
// families use the raw name.
QString EditTextContainerObjectToolsModeContentView::cleanupFontNameOrFamilyName(const QString& name)
{
    QString cleaned = name;
    cleaned.remove(QLatin1Char('.'));
    cleaned.replace(QLatin1Char('-'), QLatin1Char(' '));
    return cleaned;
}

// Each word of the search must occur in the display name or the family, in whatever order and
// regardless of case. For "Demo Sans Bold" of family "Demo Sans", "bold demo" matches, while "demo
// italic" fails because ITALIC is in neither name.
bool EditTextContainerObjectToolsModeContentView::shouldIncludeFont(const QString& displayName,
                                                                    const QString& familyName,
                                                                    const QString& searchString)
{
    if (searchString.isEmpty())
        return true;
    const QString name = displayName.toUpper();
    const QString family = familyName.toUpper();
    // Skipping empty parts ignores doubled and trailing spaces; a search of spaces alone has no
    // words and so accepts the font.
    for (const QString& word : searchString.toUpper().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!name.contains(word) && !family.contains(word))
            return false;
    }
    return true;
}

// Works on a text object of its own and on its arguments, never on the edited text, so drawing a
// preview cannot change the document.
QImage EditTextContainerObjectToolsModeContentView::previewImageForFont(const QFont& font,
                                                                        const ECFilterPresetRef& preset, double scale)
{
    auto text = std::make_unique<ECTextObject>();
    ECTextContainer* container = text->textContainer();
    container->setText(QStringLiteral("Aa"));
    container->setFont(font);
    // Set after the font, so the preview does not depend on the size the grid item's font was made
    // with.
    container->setFontSize(100);
    if (preset)
        preset->applyToObject(text.get());
    // A scale of zero or less is replaced by 1.0; a scale of 2 is passed on as it is.
    return ECCompositor::imageFromObject(text.get(), QSizeF(128, 128), scale > 0 ? scale : 1.0, false, true)
        .createCGImageRef();
}

EditTextContainerObjectToolsModeContentView::EditTextContainerObjectToolsModeContentView(ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("EditTextContainerObjectToolsModeContentView"));
    // With a mode object of another type the fonts are still listed, but nothing is observed,
    // selected or changed.
    m_textContainer = qobject_cast<ECTextContainer*>(modeObject());
    if (m_textContainer) {
        // The click handler does not update the selection itself; a font it sets comes back
        // through this observation, as does one set elsewhere.
        m_fontObservation
            = KeyValueObservation(m_textContainer, QStringLiteral("font"), [this](const KeyValueObservation::Change&) {
                  updateSelectionInFontImageBrowserAndScrollToVisible(true);
              });
        // Fetched once here, so preview requests read a kept value instead of calling the delegate
        // each time.
        if (ECTextContainerDelegate* delegate = m_textContainer->textContainerDelegate())
            m_filterPresetForPreview = delegate->presetToUseWhenSelectingFontsForTextContainer(m_textContainer);
    }
}

// Covers a panel destroyed without an earlier teardown; the flag keeps this class's part from
// running twice.
EditTextContainerObjectToolsModeContentView::~EditTextContainerObjectToolsModeContentView() { teardown(); }

void EditTextContainerObjectToolsModeContentView::teardown()
{
    if (!m_fontPanelTornDown) {
        m_fontPanelTornDown = true;
        // The callback captures this panel, so it is ended before the views and items it would use
        // are taken down.
        m_fontObservation.invalidate();
        if (m_fontSelectionImageBrowserView) {
            m_fontSelectionImageBrowserView->removeEventFilter(this);
            // Waits for running requests; none reaches this panel afterwards.
            m_fontSelectionImageBrowserView->teardown();
            m_fontSelectionImageBrowserView->setDelegate(nullptr);
        }
        if (m_fontSelectionImageBrowserViewSearchField)
            m_fontSelectionImageBrowserViewSearchField->disconnect(this);
        if (m_imageBrowserTopSeparator)
            m_imageBrowserTopSeparator->teardown();
        if (m_searchFieldSeparator)
            m_searchFieldSeparator->teardown();
        // Let go only after the browser has stopped asking for clicks and previews.
        m_textContainer = nullptr;
        m_itemsByIdentifier.clear();
    }
    BaseEditObjectToolsModeContainerContentView::teardown();
}

QString EditTextContainerObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_EditTextContainerObjectToolsModeContentView_Title"));
}

// Does not consult the base class, so a larger minimum there has no effect on this panel.
QSize EditTextContainerObjectToolsModeContentView::minimumSize() const { return QSize(300, 350); }

void EditTextContainerObjectToolsModeContentView::createSubviews()
{
    BaseEditObjectToolsModeContainerContentView::createSubviews();
    QWidget* host = viewForSubviews();
    VibrancyScrollView* scrollView
        = addImageBrowserScrollView(QStringLiteral("FontSelectionImageBrowserView"), kCellSize, 14, this);
    auto* browser = qobject_cast<ImageBrowserView*>(scrollView->widget());
    // Lets eventFilter see the grid's own resizes, which do not always come with a change of the
    // panel's frame.
    browser->installEventFilter(this);
    m_fontSelectionImageBrowserViewScrollView = scrollView;
    m_fontSelectionImageBrowserView = browser;

    m_searchFieldSeparator = new SeparatorView(host);
    // A child added to a parent that is already visible stays hidden until shown, hence the
    // explicit calls here and below.
    m_searchFieldSeparator->show();
    m_imageBrowserTopSeparator = new SeparatorView(host);
    m_imageBrowserTopSeparator->show();
    m_fontSelectionImageBrowserViewSearchField = new VibrancySearchField(host);
    m_fontSelectionImageBrowserViewSearchField->setObjectName(QStringLiteral("FontSearchField"));
    m_fontSelectionImageBrowserViewSearchField->setPlaceholderText(
        localized(QStringLiteral("_EditTextContainerObjectToolsModeContentView_SearchPlaceholder")));
    m_fontSelectionImageBrowserViewSearchField->setClearButtonEnabled(true);
    connect(m_fontSelectionImageBrowserViewSearchField, &QLineEdit::textChanged, this,
            [this] { searchFieldChanged(); });
    m_fontSelectionImageBrowserViewSearchField->show();
    // Layout passes over views that do not exist yet, so it runs once all of them do.
    frameDidChange();
}

void EditTextContainerObjectToolsModeContentView::principalBackgroundColorDidChange()
{
    BaseEditObjectToolsModeContainerContentView::principalBackgroundColorDidChange();
    if (m_fontSelectionImageBrowserViewScrollView)
        m_fontSelectionImageBrowserViewScrollView->update();
}

void EditTextContainerObjectToolsModeContentView::willAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::willAddAsFrontView();
    // Asked for before didAddAsFrontView reads and sorts the fonts, which is the slow part.
    if (m_fontSelectionImageBrowserView)
        m_fontSelectionImageBrowserView->showProgressIndicatorUntilRebuild(true);
}

void EditTextContainerObjectToolsModeContentView::didAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::didAddAsFrontView();
    // The order matters: the rebuild uses the list just loaded, the cells are then sized for the
    // width, and scrolling comes last because it depends on both.
    reloadInstalledFonts();
    rebuildFontImageBrowserItems();
    // From here on eventFilter answers width changes; resizes during construction are ignored.
    m_cellsFillWidth = true;
    fillWidthWithCells();
    updateSelectionInFontImageBrowserAndScrollToVisible(true);
}

void EditTextContainerObjectToolsModeContentView::fillWidthWithCells()
{
    if (ImageBrowserView* browser = m_fontSelectionImageBrowserView) {
        // Starting from kCellSize each time makes the result depend on the present width alone,
        // not on an earlier widening.
        browser->setCellSize(kCellSize);
        browser->enlargeCellSizeForCurrentWidthToFillWidth();
    }
}

bool EditTextContainerObjectToolsModeContentView::eventFilter(QObject* watched, QEvent* event)
{
    // The grid's width settles after it was filled (its scroll bar appears once the items
    // overflow): the cells are widened again for the width they really have.
    if (m_cellsFillWidth && !m_fontPanelTornDown && watched == m_fontSelectionImageBrowserView
        && event->type() == QEvent::Resize) {
        const auto* resize = static_cast<QResizeEvent*>(event);
        // A change of height alone is ignored, so wider cells that alter the grid's height do not
        // set off another round.
        if (resize->size().width() != resize->oldSize().width())
            fillWidthWithCells();
    }
    return BaseEditObjectToolsModeContainerContentView::eventFilter(watched, event);
}

void EditTextContainerObjectToolsModeContentView::frameDidChange()
{
    BaseEditObjectToolsModeContainerContentView::frameDidChange();
    if (m_fontPanelTornDown)
        return;
    // The lowest 32 pixels hold the search strip. With an editor, y 100 and height 400, the top
    // line is at 100, the grid runs from 101 to 468, the lower line is at 468 and the field fills
    // 473 to 495. Without an editor the grid starts at 100 and still ends at 468.
    const QRect r = rectForContentViews();
    const bool editor = propertyEditorView() != nullptr;
    if (m_imageBrowserTopSeparator) {
        m_imageBrowserTopSeparator->setVisible(editor);
        m_imageBrowserTopSeparator->setGeometry(editor ? QRect(r.x(), r.y(), r.width(), 1) : QRect());
    }
    // The height is held at zero or more, as a very low panel would otherwise give a negative one.
    if (m_fontSelectionImageBrowserViewScrollView)
        m_fontSelectionImageBrowserViewScrollView->setGeometry(
            editor ? QRect(r.x(), r.y() + 1, r.width(), std::max(0, r.height() - 33))
                   : QRect(r.x(), r.y(), r.width(), std::max(0, r.height() - 32)));
    // The field takes the right half less an 8 pixel margin: with x 0 and width 300 it starts at
    // 150 and is 142 wide.
    if (m_fontSelectionImageBrowserViewSearchField)
        m_fontSelectionImageBrowserViewSearchField->setGeometry(r.x() + r.width() / 2, r.y() + r.height() - 27,
                                                                std::max(0, r.width() / 2 - 8), 22);
    if (m_searchFieldSeparator)
        m_searchFieldSeparator->setGeometry(r.x(), r.y() + r.height() - 32, r.width(), 1);
}

void EditTextContainerObjectToolsModeContentView::searchFieldChanged() { rebuildFontImageBrowserItems(); }

// Replaces the sorted list only; the grid shows the result after the next
// rebuildFontImageBrowserItems.
void EditTextContainerObjectToolsModeContentView::reloadInstalledFonts()
{
    QList<ECInstalledFont> fonts = ECFontIdentity::installedFonts();
    // A family stays together (one header each), its regular style first.
    std::stable_sort(fonts.begin(), fonts.end(), [](const ECInstalledFont& a, const ECInstalledFont& b) {
        const QString familyA = cleanupFontNameOrFamilyName(a.family);
        const QString familyB = cleanupFontNameOrFamilyName(b.family);
        if (familyA != familyB)
            return familyA < familyB;
        // "A-B" and "A B" clean up to the same text. Comparing the raw names keeps their fonts
        // from mixing, which would make rebuildFontImageBrowserItems add the same header more than
        // once.
        if (a.family != b.family)
            return a.family < b.family;
        // A font whose display name equals its family counts as the regular style. Without this
        // step "Black Demo" would come ahead of "Demo" within the family "Demo".
        const bool regularA = a.displayName == a.family;
        const bool regularB = b.displayName == b.family;
        if (regularA != regularB)
            return regularA;
        return cleanupFontNameOrFamilyName(a.displayName) < cleanupFontNameOrFamilyName(b.displayName);
    });
    m_sortedFonts = fonts;
}

// Goes through the sorted list once and puts a header before the first accepted font of each
// family. Given "Demo", "Demo Bold" and "Other", a search for "bold" leaves the header of "Demo"
// and one item; "Other" gets no header. It relies on the families being contiguous.
void EditTextContainerObjectToolsModeContentView::rebuildFontImageBrowserItems()
{
    ImageBrowserView* browser = m_fontSelectionImageBrowserView;
    if (!browser || m_fontPanelTornDown)
        return;
    const QString search
        = m_fontSelectionImageBrowserViewSearchField ? m_fontSelectionImageBrowserViewSearchField->text() : QString();
    // Asking the font database and sorting takes longer than the rest of a keystroke: done
    // when the panel comes to the front, not for every letter typed.
    if (m_sortedFonts.isEmpty())
        reloadInstalledFonts();
    QList<ImageBrowserBaseItemPtr> items;
    QString previousFamily;
    bool first = true;
    for (const ECInstalledFont& font : std::as_const(m_sortedFonts)) {
        if (!shouldIncludeFont(font.displayName, font.family, search))
            continue;
        // An empty family name equals the initial previousFamily, so the flag is what gives such a
        // family its header.
        if (first || font.family != previousFamily) {
            // The prefix sets header keys apart from the font identifiers stored in the same map.
            const QString headerIdentifier = QStringLiteral("FamilyName_%1").arg(font.family);
            // A new key gets an empty entry, and the reference lets the group be stored in it. The
            // reference is not used after the font lookup below, which may insert another entry.
            ImageBrowserBaseItemPtr& header = m_itemsByIdentifier[headerIdentifier];
            if (!header.dynamicCast<ImageBrowserGroupItem>()) {
                auto group = ImageBrowserGroupItem::create();
                group->setIdentifier(headerIdentifier);
                group->setGroupTitle(cleanupFontNameOrFamilyName(font.family));
                header = group;
            }
            items << header;
            previousFamily = font.family;
            first = false;
        }
        // Kept while the panel lives, so a font filtered out and back keeps its preview.
        ImageBrowserBaseItemPtr& existing = m_itemsByIdentifier[font.identifier];
        QSharedPointer<ImageBrowserItem> item = existing.dynamicCast<ImageBrowserItem>();
        if (!item) {
            item = ImageBrowserItem::create();
            item->setIdentifier(font.identifier);
            // The size is provisional: a click replaces it with the text's own size, and a preview
            // sets its own.
            item->setRepresentedObject(
                QVariant::fromValue(ECFontIdentity::fontForIdentifier(font.identifier, kItemFontSize)));
            // The header already shows the family, so it is cut from the front: "Demo Sans Bold"
            // under "Demo Sans" becomes "Bold". When nothing remains, the localized name for the
            // normal style is used.
            QString shown = font.displayName;
            if (shown.startsWith(font.family))
                shown = shown.mid(font.family.size()).trimmed();
            if (shown.isEmpty())
                shown = localized(QStringLiteral("_EditTextContainerObjectToolsModeContentView_NormalFont"));
            item->setDisplayName(cleanupFontNameOrFamilyName(shown));
            existing = item;
        }
        items << item;
    }
    browser->setItems(items);
    updateSelectionInFontImageBrowserAndScrollToVisible(true);
}

void EditTextContainerObjectToolsModeContentView::updateSelectionInFontImageBrowserAndScrollToVisible(bool scroll)
{
    ImageBrowserView* browser = m_fontSelectionImageBrowserView;
    if (!browser || !m_textContainer || m_fontPanelTornDown)
        return;
    const ImageBrowserBaseItemPtr item = browser->itemWithIdentifier(m_textContainer->fontIdentifier());
    // A current font that the search filters out, or that is not in the list, clears the selection
    // instead of leaving the previous font marked.
    if (!item) {
        browser->setSelectedItems({});
        return;
    }
    browser->setSelectedItems({ item });
    if (scroll)
        browser->scrollItemToVisible(item);
}

void EditTextContainerObjectToolsModeContentView::imageBrowserViewDidClickOnItem(ImageBrowserView*,
                                                                                 const ImageBrowserItemPtr& item,
                                                                                 ImageBrowserItemView*)
{
    if (!item || !m_textContainer)
        return;
    // Everything in this one event: one undo step for every text changed.
    QFont font = item->representedObject().value<QFont>();
    // The item's font was made at kItemFontSize; taking over the container's size first means a
    // click changes the typeface and leaves a 24 point text at 24.
    font.setPointSizeF(m_textContainer->fontSize());
    m_textContainer->setFont(font);
    const QList<ECBaseObject*> selection = selectedObjects();
    if (selection.size() >= 2) {
        for (ECBaseObject* object : selection) {
            // The cast passes over selected objects that are not texts, and the comparison avoids
            // setting the panel's own container a second time.
            auto* text = qobject_cast<ECTextObject*>(object);
            if (text && text->textContainer() != m_textContainer)
                text->textContainer()->setFont(font);
        }
    }
}

// Takes the font from the item and the preset kept by the constructor, and does not touch the
// edited text container.
QImage EditTextContainerObjectToolsModeContentView::imageBrowserViewRequestsImageForItem(
    ImageBrowserView*, const ImageBrowserItemPtr& item, double withBackingScaleFactor)
{
    if (!item)
        return {};
    // A standard exception raised while drawing one font becomes a log entry and an empty image,
    // and does not travel up into the browser that asked.
    try {
        const QImage image = previewImageForFont(item->representedObject().value<QFont>(), m_filterPresetForPreview,
                                                 withBackingScaleFactor);
        if (image.isNull())
            ECLogging::logFromObject(this, 1, QStringLiteral("No font preview for %1").arg(item->identifier()));
        return image;
    } catch (const std::exception& error) {
        ECLogging::logFromObject(
            this, 1,
            QStringLiteral("Font preview of %1 failed: %2").arg(item->identifier(), QString::fromUtf8(error.what())));
    }
    return {};
}
