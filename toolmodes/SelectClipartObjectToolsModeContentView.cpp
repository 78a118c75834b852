// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/SelectClipartObjectToolsModeContentView.h"

#include "controls/SeparatorView.h"
#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserGroupItem.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/objects/ECClipartManager.h"
#include "core/model/objects/ECPathClipartObject.h"
#include "core/render/ECCompositor.h"
#include "core/support/ECLogging.h"
#include "core/support/ECPreferenceController.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "panelkit/ContainerView.h"
#include "platform/foundation/Selector.h"
#include "platform/foundation/StringTables.h"
#include "platform/foundation/UserDefaults.h"

#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>

namespace {

// A second data role beside Qt::UserRole, which holds the category's nameKey. It stores the
// category's index in m_allClipartCategoryDictionaries, or -1 for All.
constexpr int kTagRole = Qt::UserRole + 1;

// Null for a null item and for one whose represented object is no clipart, so callers need only
// one check.
ECPathClipartObject* clipartOfItem(const ImageBrowserBaseItemPtr& item)
{
    return item ? qobject_cast<ECPathClipartObject*>(item->representedObject().value<QObject*>()) : nullptr;
}

} // namespace

void SelectClipartObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<SelectClipartObjectToolsModeContentView>(
        QStringLiteral("SelectClipartObjectToolsModeContentView"));
}

// Scales the longer side to 18 and rounds the other one down: 36x12 becomes 18x6, and 10x40
// becomes 4x18. The negated comparisons also catch NaN, so a size without a usable ratio gives the
// full 18x18 square.
QSize SelectClipartObjectToolsModeContentView::fittedIconSize(const QSizeF& size)
{
    const float w = float(size.width());
    const float h = float(size.height());
    if (!(w > 0) || !(h > 0))
        return QSize(18, 18);
    if (w >= h)
        return QSize(18, int(std::floor(h * 18.0f / w)));
    return QSize(int(std::floor(w * 18.0f / h)), 18);
}

SelectClipartObjectToolsModeContentView::SelectClipartObjectToolsModeContentView(ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("SelectClipartObjectToolsModeContentView"));
    // Loaded here because createSubviews() fills the popup from this list, and the popup's tags
    // are indexes into it.
    m_allClipartCategoryDictionaries = ECClipartManager::allAvailableClipartsAsECObjects();
}

SelectClipartObjectToolsModeContentView::~SelectClipartObjectToolsModeContentView() { teardown(); }

// Runs on request and again from the destructor; the flag lets this class's part run once, while
// the base's teardown is called each time. The browser goes first, as its worker threads call back
// into this panel for previews.
void SelectClipartObjectToolsModeContentView::teardown()
{
    if (!m_clipartPanelTornDown) {
        m_clipartPanelTornDown = true;
        if (m_clipartSelectionImageBrowserView) {
            // Waits for running requests; none reaches this panel afterwards.
            m_clipartSelectionImageBrowserView->teardown();
            m_clipartSelectionImageBrowserView->setDelegate(nullptr);
        }
        // Drops every connection from the popup to this panel, so a later choice neither rebuilds
        // the items nor writes the preference.
        if (m_clipartCategoryPopupButton)
            m_clipartCategoryPopupButton->disconnect(this);
        if (m_imageBrowserTopSeparator)
            m_imageBrowserTopSeparator->teardown();
        // With the list empty, rebuildClipartImageBrowserItems() returns at once.
        m_allClipartCategoryDictionaries.clear();
    }
    BaseEditObjectToolsModeContainerContentView::teardown();
}

QString SelectClipartObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_SelectClipartObjectToolsModeContentView_Title"));
}

QSize SelectClipartObjectToolsModeContentView::minimumSize() const { return QSize(300, 350); }

// Builds the browser, the separator and the category popup, but puts no clipart in yet. The items
// follow in didAddAsFrontView(), when the panel has come to the front.
void SelectClipartObjectToolsModeContentView::createSubviews()
{
    BaseEditObjectToolsModeContainerContentView::createSubviews();
    QWidget* host = viewForSubviews();
    VibrancyScrollView* scrollView
        = addImageBrowserScrollView(QStringLiteral("ClipartSelectionImageBrowserView"), QSizeF(96, 80), 14, this);
    auto* browser = qobject_cast<ImageBrowserView*>(scrollView->widget());
    m_clipartSelectionImageBrowserViewScrollView = scrollView;
    m_clipartSelectionImageBrowserView = browser;

    m_imageBrowserTopSeparator = new SeparatorView(host);
    m_imageBrowserTopSeparator->show();

    m_clipartCategoryPopupButton = new QComboBox(host);
    m_clipartCategoryPopupButton->setObjectName(QStringLiteral("ClipartCategoryPopupButton"));
    m_clipartCategoryPopupButton->setIconSize(QSize(18, 18));
    fillCategoryPopup();
    // QComboBox::activated comes only from a choice by the user, not from setCurrentIndex().
    // Restoring the remembered category therefore doesn't write the preference again.
    connect(m_clipartCategoryPopupButton, &QComboBox::activated, this, [this] { categoryPopupChanged(); });
    m_clipartCategoryPopupButton->show();
    // Places the views just made, which would otherwise keep their default geometry until the next
    // frame change.
    frameDidChange();
}

// Row 0 is All, row 1 the separator, and the categories follow from row 2, sorted by name. Each
// category row carries two values: its nameKey, by which the choice is remembered, and its index
// in the unsorted list, by which its clipart is found.
void SelectClipartObjectToolsModeContentView::fillCategoryPopup()
{
    QComboBox* popup = m_clipartCategoryPopupButton;
    popup->clear();
    popup->addItem(localized(QStringLiteral("_SelectClipartObjectToolsModeContentView_AllCategory")));
    // Row 0 gets a tag but no nameKey, and that missing key is how categoryPopupChanged()
    // recognises All.
    popup->setItemData(0, -1, kTagRole);
    popup->insertSeparator(1);
    struct Entry {
        QString name;
        QString nameKey;
        QImage thumbnail;
        int index;
    };
    QList<Entry> entries;
    for (int i = 0; i < m_allClipartCategoryDictionaries.size(); ++i) {
        const QVariantMap category = m_allClipartCategoryDictionaries.at(i).toMap();
        entries << Entry { category.value(QStringLiteral("name")).toString(),
                           category.value(QStringLiteral("nameKey")).toString(),
                           category.value(QStringLiteral("thumbnail")).value<QImage>(), i };
    }
    // Only the copies are sorted, and each keeps its index in the library's list. If that list is
    // Stars, Arrows, then row 2 shows Arrows with tag 1 and row 3 shows Stars with tag 0.
    // Categories with equal names keep the library's order.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.name.localeAwareCompare(b.name) < 0; });
    for (const Entry& entry : entries) {
        QIcon icon;
        if (!entry.thumbnail.isNull()) {
            // Dividing by the device pixel ratio gives the logical size: 64x32 pixels at ratio 2
            // are 32x16, fitted to 18x9. That size already has the right proportions, so the
            // scaling may ignore the aspect ratio.
            const QSize fitted = fittedIconSize(entry.thumbnail.size() / entry.thumbnail.devicePixelRatio());
            icon = QIcon(
                QPixmap::fromImage(entry.thumbnail.scaled(fitted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)));
        }
        popup->addItem(icon, entry.name, entry.nameKey);
        // addItem() stored the nameKey under Qt::UserRole; the tag has to be set separately on the
        // row just appended, which is the last one.
        popup->setItemData(popup->count() - 1, entry.index, kTagRole);
    }
    // A remembered category that no longer exists leaves All selected.
    const QString remembered = ECPreferenceController::userDefaults()
                                   ->value(ECPreferenceController::LastSelectedClipartCategoryKey)
                                   .toString();
    // findData() searches Qt::UserRole, the nameKeys, and gives -1 when none matches. Because the
    // key is stored and not the row, the choice survives a different sort order or added
    // categories.
    const int found = remembered.isEmpty() ? -1 : popup->findData(remembered);
    popup->setCurrentIndex(found >= 0 ? found : 0);
}

// The progress indicator covers the time until didAddAsFrontView() fills the browser.
void SelectClipartObjectToolsModeContentView::willAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::willAddAsFrontView();
    if (m_clipartSelectionImageBrowserView)
        m_clipartSelectionImageBrowserView->showProgressIndicatorUntilRebuild(true);
}

// The cells get their final size before the items go in, because the rebuild ends by scrolling to
// the selected piece and that position depends on the cell size.
void SelectClipartObjectToolsModeContentView::didAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::didAddAsFrontView();
    if (m_clipartSelectionImageBrowserView)
        m_clipartSelectionImageBrowserView->enlargeCellSizeForCurrentWidthToFillWidth();
    rebuildClipartImageBrowserItems();
}

// The top 32 units hold the popup and the separator, and the browser takes the rest. The popup
// lies at 5 to 28 and the separator at 31, so an area 400 high leaves 368 for the browser. The
// heights and widths worked out by subtraction are held at 0 in a small frame.
void SelectClipartObjectToolsModeContentView::frameDidChange()
{
    BaseEditObjectToolsModeContainerContentView::frameDidChange();
    // After teardown the subviews are no longer laid out, though the base still hears of the
    // change.
    if (m_clipartPanelTornDown)
        return;
    const QRect r = rectForContentViews();
    if (m_clipartSelectionImageBrowserViewScrollView)
        m_clipartSelectionImageBrowserViewScrollView->setGeometry(r.x(), r.y() + 32, r.width(),
                                                                  std::max(0, r.height() - 32));
    if (m_clipartCategoryPopupButton)
        m_clipartCategoryPopupButton->setGeometry(r.x() + 14, r.y() + 5, std::max(0, r.width() - 28), 23);
    if (m_imageBrowserTopSeparator)
        m_imageBrowserTopSeparator->setGeometry(r.x(), r.y() + 31, r.width(), 1);
}

// Shows the chosen category, then remembers it. The order is free, since the rebuild reads the
// popup and not the preference.
void SelectClipartObjectToolsModeContentView::categoryPopupChanged()
{
    rebuildClipartImageBrowserItems();
    if (!m_clipartCategoryPopupButton)
        return;
    const QVariant nameKey = m_clipartCategoryPopupButton->currentData();
    UserDefaults* defaults = ECPreferenceController::userDefaults();
    // All has no nameKey, so its choice removes the stored value, and the next fillCategoryPopup()
    // then starts with All.
    if (nameKey.isValid() && !nameKey.toString().isEmpty())
        defaults->setValue(ECPreferenceController::LastSelectedClipartCategoryKey, nameKey.toString());
    else
        defaults->removeValue(ECPreferenceController::LastSelectedClipartCategoryKey);
}

// Puts the clipart of the chosen category, or of all of them, into the browser. Items the browser
// already has are looked up by identifier and used again; new ones are made only where none of the
// right kind exists.
void SelectClipartObjectToolsModeContentView::rebuildClipartImageBrowserItems()
{
    if (m_allClipartCategoryDictionaries.isEmpty() || !m_clipartSelectionImageBrowserView
        || !m_clipartCategoryPopupButton)
        return;
    // A row without a tag counts as All, as does a tag outside the list, which the range check
    // below sends the same way.
    const int tag = m_clipartCategoryPopupButton->currentData(kTagRole).isValid()
        ? m_clipartCategoryPopupButton->currentData(kTagRole).toInt()
        : -1;
    QVariantList shown;
    if (tag >= 0 && tag < m_allClipartCategoryDictionaries.size())
        shown << m_allClipartCategoryDictionaries.at(tag);
    else
        shown = m_allClipartCategoryDictionaries;
    ImageBrowserView* browser = m_clipartSelectionImageBrowserView;
    QList<ImageBrowserBaseItemPtr> items;
    for (const QVariant& entry : shown) {
        const QVariantMap category = entry.toMap();
        const QString name = category.value(QStringLiteral("name")).toString();
        // A single category needs no header, as the popup already names it. The test counts the
        // categories shown, so All in a library with just one category has no header either.
        if (shown.size() > 1) {
            ImageBrowserBaseItemPtr header = browser->itemWithIdentifier(name);
            // The cast gives null both when nothing was found and when the identifier belongs to
            // an item of another kind; in either case a new group is made. The cast two lines
            // further down therefore can't be null.
            if (!header.dynamicCast<ImageBrowserGroupItem>()) {
                auto group = ImageBrowserGroupItem::create();
                group->setIdentifier(name);
                header = group;
            }
            header.dynamicCast<ImageBrowserGroupItem>()->setGroupTitle(name);
            items << header;
        }
        for (const QVariant& preset : category.value(QStringLiteral("clipartPresets")).toList()) {
            auto* clipart = qobject_cast<ECPathClipartObject*>(preset.value<QObject*>());
            if (!clipart)
                continue;
            // tempFilePath() identifies the piece throughout this panel: the preview request
            // compares it with the library's identifiers, and the selection is found by the mode
            // object's own path.
            ImageBrowserBaseItemPtr item = browser->itemWithIdentifier(clipart->tempFilePath());
            if (!item.dynamicCast<ImageBrowserItem>()) {
                auto created = ImageBrowserItem::create();
                created->setIdentifier(clipart->tempFilePath());
                item = created;
            }
            // Set on reused items too, because a click takes its path from this object.
            item->setRepresentedObject(QVariant::fromValue<QObject*>(clipart));
            items << item;
        }
    }
    browser->setItems(items);
    // Done after setItems(), since the selected item is looked up in the browser.
    updateSelectionInClipartImageBrowserAndScrollToVisible(true);
}

// Selects the piece whose path the edited clipart carries. If the edited object is no clipart, the
// selection stays untouched; if the browser has no item for its path, or the path is empty, the
// selection is cleared.
void SelectClipartObjectToolsModeContentView::updateSelectionInClipartImageBrowserAndScrollToVisible(bool scroll)
{
    if (!m_clipartSelectionImageBrowserView)
        return;
    auto* clipart = qobject_cast<ECPathClipartObject*>(modeObject());
    if (!clipart)
        return;
    const ImageBrowserBaseItemPtr item
        = m_clipartSelectionImageBrowserView->itemWithIdentifier(clipart->tempFilePath());
    if (!item || clipart->tempFilePath().isEmpty()) {
        m_clipartSelectionImageBrowserView->setSelectedItems({});
        return;
    }
    m_clipartSelectionImageBrowserView->setSelectedItems({ item });
    if (scroll)
        m_clipartSelectionImageBrowserView->scrollItemToVisible(item);
}

// Gives the piece's path to up to two receivers: the edited object, directly or by selector, and a
// host named in the container's user data. The two are independent, so a panel without a fitting
// mode object can still serve its host.
void SelectClipartObjectToolsModeContentView::imageBrowserViewDidClickOnItem(ImageBrowserView*,
                                                                             const ImageBrowserItemPtr& item,
                                                                             ImageBrowserItemView*)
{
    ECPathClipartObject* chosen = clipartOfItem(item);
    if (!chosen)
        return;
    const QPainterPath path = chosen->pathRef();
    QObject* target = modeObject();
    // An object of another class qualifies if it answers to setPathRef: by name; otherwise the
    // mode object is left alone and only the host is asked.
    if (target
        && (qobject_cast<ECPathClipartObject*>(target) || respondsToSelector(target, QStringLiteral("setPathRef:")))) {
        // Both changes in this one event: one undo step.
        if (auto* clipart = qobject_cast<ECPathClipartObject*>(target)) {
            // Fitted into the last piece's own frame, a tall piece after a wide one comes out
            // smaller each time, and an object the user tries pieces on dwindles to a dot. Each
            // piece gets a square as wide as the last one's longer side instead.
            const QSizeF last = clipart->scale();
            // A last piece of 120x40 gives a square of 120x120, and since the longer side is then
            // still 120, any number of further tries keeps that size. If neither side is above 0
            // the scale isn't touched.
            const double side = std::max(last.width(), last.height());
            if (side > 0)
                clipart->setScale(QSizeF(side, side));
            clipart->setPathRef(path);
            // Records which piece the object now shows; the selection update at the end of this
            // method reads it back.
            clipart->setTempFilePath(chosen->tempFilePath());
        } else {
            invokeSelector(target, QStringLiteral("setPathRef:"), QVariant::fromValue(path));
            // Optional for such objects: one that takes only a path still gets its new shape.
            if (respondsToSelector(target, QStringLiteral("setTempFilePath:")))
                invokeSelector(target, QStringLiteral("setTempFilePath:"), chosen->tempFilePath());
        }
    }
    // Without a container view the map is empty, which leaves the host null and skips the call.
    const QVariantMap userData = containerView() ? containerView()->userDataForContentViews().toMap() : QVariantMap();
    QObject* host = userData.value(ObjectToSetClipartPathKey).value<QObject*>();
    const QString selector = userData.value(SelectorToSetClipartPathKey).toString();
    if (host && !selector.isEmpty())
        invokeSelector(host, selector, QVariant::fromValue(path));
    // No scrolling here: the clicked item is already in view, and moving the grid under the
    // pointer would disturb the next click.
    updateSelectionInClipartImageBrowserAndScrollToVisible(false);
}

// Finds the piece by the item's identifier and renders it on its own. An empty or unknown
// identifier gives a null image, as does a failure. The panel's members aren't read here, as they
// belong to the main thread; teardown() stops these requests before it clears them.
QImage SelectClipartObjectToolsModeContentView::imageBrowserViewRequestsImageForItem(ImageBrowserView*,
                                                                                     const ImageBrowserItemPtr& item,
                                                                                     double withBackingScaleFactor)
{
    // Worker thread: the library's objects are shared, so each request renders a fresh
    // object of the same piece.
    const QString identifier = item ? item->identifier() : QString();
    if (identifier.isEmpty())
        return {};
    try {
        const ECClipartManager& manager = ECClipartManager::sharedManager();
        for (const ECClipartManager::Category& category : manager.categories()) {
            for (const ECClipartManager::Piece& piece : category.pieces) {
                if (piece.identifier != identifier)
                    continue;
                // The pointer owns the new object, so it is freed on return and also when
                // rendering throws.
                std::unique_ptr<ECPathClipartObject> fresh(manager.clipartObjectForPiece(piece));
                // Set before rendering, so that the preview shows the piece at its start size and
                // not at a size someone gave a clipart in a document.
                fresh->setScale(fresh->startSize());
                // A backing scale factor of 0 or less is replaced by 1.0, so the renderer gets a
                // positive one.
                const QImage image = ECCompositor::imageFromObject(
                                         fresh.get(), QSizeF(128, 128),
                                         withBackingScaleFactor > 0 ? withBackingScaleFactor : 1.0, false, true)
                                         .createCGImageRef();
                // A null image is logged with the piece's identifier and still returned, so the
                // search ends at the first match either way.
                if (image.isNull())
                    ECLogging::logFromObject(this, 1, QStringLiteral("No clipart preview for %1").arg(identifier));
                return image;
            }
        }
    } catch (const std::exception& error) {
        // An exception derived from std::exception ends here as a log entry and a null image,
        // instead of leaving through the worker thread. One bad piece thus costs only its own
        // preview.
        ECLogging::logFromObject(
            this, 1,
            QStringLiteral("Clipart preview of %1 failed: %2").arg(identifier, QString::fromUtf8(error.what())));
    }
    return {};
}
