// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolmodes/EditPatternObjectToolsModeContentView.h"

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserItem.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "panelkit/BaseContainerContentViewViewForSubviews.h"
#include "panelkit/ContainerContentViewRegistry.h"
#include "platform/foundation/StringTables.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QMessageBox>

namespace {

// Shows pattern presets in a grid and keeps the grid's selection in step with the mode object's
// current pattern. The constructor fetches the presets and hands the mode object an import block;
// createSubviews builds the grid and didAddAsFrontView fills it. A click writes the pattern to the
// mode object, while a change made elsewhere comes back through valueChanged and only moves the
// selection. An import runs from the block through a file dialog to the caller's completion, with
// an alert when no pattern results. The teardown flag and guarded pointers stop late calls from
// reaching a panel that is going away.
std::function<void(QFileDialog*)>& fileDialogOpenedHook()
{
    static std::function<void(QFileDialog*)> hook;
    return hook;
}

// The formats are those QImageReader reports at run time, so installed image plugins widen the
// filter by themselves. With png and jpg the result ends in "(*.png *.jpg)", the form QFileDialog
// parses.
QString imageFileFilter()
{
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format).toLower();
    // Lower-casing can make two format names equal, so duplicates are removed after it.
    patterns.removeDuplicates();
    return QStringLiteral("%1 (%2)").arg(localized(QStringLiteral("_EditPatternObjectToolsModeContentView_ImageFiles")),
                                         patterns.join(QLatin1Char(' ')));
}

} // namespace

void EditPatternObjectToolsModeContentView::registerPanelClass()
{
    ContainerContentViewRegistry::shared().registerClassOnce<EditPatternObjectToolsModeContentView>(
        QStringLiteral("EditPatternObjectToolsModeContentView"));
}

// The hook is one static shared by all panels and stays set until replaced; an empty function
// turns it off.
void EditPatternObjectToolsModeContentView::setFileDialogOpenedHookForTesting(std::function<void(QFileDialog*)> hook)
{
    fileDialogOpenedHook() = std::move(hook);
}

EditPatternObjectToolsModeContentView::EditPatternObjectToolsModeContentView(ContainerView* containerView)
    : BaseEditObjectToolsModeContainerContentView(containerView)
{
    setObjectName(QStringLiteral("EditPatternObjectToolsModeContentView"));
    m_allPatternPresets = ECPattern::allPatternPresets();
    // A mode object of another type leaves this null: the presets are still listed, but a click
    // changes nothing and no import block is installed.
    m_adaptor = qobject_cast<ECPatternSingleObjectToolsModeAdaptor*>(modeObject());
    if (m_adaptor)
        connect(m_adaptor, &ECPatternSingleObjectToolsModeAdaptor::valueChanged, this, [this](const QString& key) {
            // The grid may be scrolled somewhere else when the pattern changes, so the selection
            // follows without moving the view.
            if (key == QLatin1String("currentPattern"))
                updateSelectionAndScrollToVisible(false);
        });
    setupImportPattern();
}

EditPatternObjectToolsModeContentView::~EditPatternObjectToolsModeContentView() { teardown(); }

void EditPatternObjectToolsModeContentView::teardown()
{
    if (!m_patternPanelTornDown) {
        // Set before anything is released, so that a layout or selection update arriving during
        // the steps below returns at once.
        m_patternPanelTornDown = true;
        // A later request of the mode object finds no block rather than a deleted panel.
        if (m_adaptor)
            m_adaptor->setImportImageAsPatternBlock({});
        m_adaptor = nullptr;
        if (m_fileDialog) {
            // Disconnected before reject, which emits finished: the handler must not run for a
            // panel being torn down. Closing may already have scheduled the deletion, and asking
            // for it twice is harmless.
            m_fileDialog->disconnect(this);
            m_fileDialog->reject();
            m_fileDialog->deleteLater();
        }
        if (m_importFailedAlert)
            m_importFailedAlert->deleteLater();
        if (m_patternPresetsImageBrowser) {
            // Waits for running requests; none reaches this panel afterwards.
            m_patternPresetsImageBrowser->teardown();
            m_patternPresetsImageBrowser->setDelegate(nullptr);
        }
        m_allPatternPresets.clear();
    }
    BaseEditObjectToolsModeContainerContentView::teardown();
}

void EditPatternObjectToolsModeContentView::setupImportPattern()
{
    if (!m_adaptor)
        return;
    // The mode object can hold the block longer than the panel lives. The QPointer turns null with
    // the panel, and the flag covers the time between teardown and destruction.
    QPointer<EditPatternObjectToolsModeContentView> self(this);
    m_adaptor->setImportImageAsPatternBlock([self](ECPatternSingleObjectToolsModeAdaptor::Completion completion) {
        if (self && !self->m_patternPanelTornDown)
            self->runImportDialog(completion);
    });
}

void EditPatternObjectToolsModeContentView::runImportDialog(
    const ECPatternSingleObjectToolsModeAdaptor::Completion& completion)
{
    // One dialog at a time: a further request only brings the open one forward.
    if (m_fileDialog) {
        m_fileDialog->raise();
        return;
    }
    auto* dialog = new QFileDialog(
        window(), localized(QStringLiteral("_EditPatternObjectToolsModeContentView_ImportDialogTitle")));
    dialog->setObjectName(QStringLiteral("ImportImageAsPatternDialog"));
    // Deletion on closing also clears m_fileDialog, so the next request builds a new dialog.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setNameFilter(imageFileFilter());
    dialog->setWindowModality(Qt::WindowModal);
    m_fileDialog = dialog;
    // The dialog does not block, so this method has returned by the time finished arrives; the
    // completion is therefore captured by value.
    connect(dialog, &QFileDialog::finished, this, [this, dialog, completion](int result) {
        if (result != QDialog::Accepted)
            return;
        const QList<QUrl> urls = dialog->selectedUrls();
        // An empty list gives an empty URL here, which then takes the same path as an image that
        // fails to load.
        const QUrl url = urls.value(0);
        std::shared_ptr<ECPattern> pattern = url.isEmpty() ? nullptr : ECPattern::patternWithImageURL(url);
        if (completion)
            completion(pattern);
        if (!pattern)
            showImportFailedAlert(url.isLocalFile() ? QFileInfo(url.toLocalFile()).fileName() : url.toDisplayString());
        // An imported pattern need not be among the presets; if no item has its identifier, the
        // selection is cleared.
        updateSelectionAndScrollToVisible(true);
    });
    dialog->open();
    if (const auto& hook = fileDialogOpenedHook())
        hook(dialog);
}

void EditPatternObjectToolsModeContentView::showImportFailedAlert(const QString& fileName)
{
    // The completion runs before this call and could have torn the panel down.
    if (m_patternPanelTornDown)
        return;
    auto* alert = new QMessageBox(
        QMessageBox::Warning, QString(),
        localized(QStringLiteral("_EditPatternObjectToolsModeContentView_ImportFailedMessage")).arg(fileName),
        QMessageBox::Ok, window());
    alert->setObjectName(QStringLiteral("ImportImageAsPatternFailedAlert"));
    alert->setInformativeText(
        localized(QStringLiteral("_EditPatternObjectToolsModeContentView_ImportFailedInformative")));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    m_importFailedAlert = alert;
    alert->open();
}

QString EditPatternObjectToolsModeContentView::displayName() const
{
    return localized(QStringLiteral("_EditPatternObjectToolsModeContentView_Title"));
}

void EditPatternObjectToolsModeContentView::createSubviews()
{
    BaseEditObjectToolsModeContainerContentView::createSubviews();
    VibrancyScrollView* scrollView
        = addImageBrowserScrollView(QStringLiteral("PatternPresetsImageBrowser"), QSizeF(96, 96), 4, this);
    m_patternPresetsImageBrowserScrollView = scrollView;
    m_patternPresetsImageBrowser = qobject_cast<ImageBrowserView*>(scrollView->widget());
    // The layout skips a scroll view that does not exist yet, so it has to run again now.
    frameDidChange();
}

void EditPatternObjectToolsModeContentView::willAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::willAddAsFrontView();
    if (m_patternPresetsImageBrowser)
        m_patternPresetsImageBrowser->showProgressIndicatorUntilRebuild(true);
}

void EditPatternObjectToolsModeContentView::didAddAsFrontView()
{
    BaseEditObjectToolsModeContainerContentView::didAddAsFrontView();
    if (m_patternPresetsImageBrowser)
        m_patternPresetsImageBrowser->enlargeCellSizeForCurrentWidthToFillWidth();
    reloadPatterns();
    // reloadPatterns has already selected the item without scrolling; this call brings it into
    // view as the panel appears.
    updateSelectionAndScrollToVisible(true);
}

void EditPatternObjectToolsModeContentView::frameDidChange()
{
    BaseEditObjectToolsModeContainerContentView::frameDidChange();
    if (m_patternPanelTornDown)
        return;
    if (m_patternPresetsImageBrowserScrollView)
        m_patternPresetsImageBrowserScrollView->setGeometry(rectForContentViews());
}

void EditPatternObjectToolsModeContentView::reloadPatterns()
{
    if (!m_patternPresetsImageBrowser)
        return;
    QList<ImageBrowserBaseItemPtr> items;
    for (const std::shared_ptr<ECPattern>& preset : m_allPatternPresets) {
        auto item = ImageBrowserItem::create();
        // The address tells presets apart while m_allPatternPresets keeps them alive, but it
        // differs between runs. Selection therefore goes by the pattern's own identifier, stored
        // as user info.
        item->setIdentifier(QString::number(quintptr(preset.get())));
        item->setRepresentedObject(QVariant::fromValue(preset));
        item->setUserInfo(preset->identifier());
        items << item;
    }
    m_patternPresetsImageBrowser->setItems(items);
    // The items are new objects, so the selection is made again once the grid has them.
    updateSelectionAndScrollToVisible(false);
}

void EditPatternObjectToolsModeContentView::updateSelectionAndScrollToVisible(bool scroll)
{
    if (!m_patternPresetsImageBrowser || m_patternPanelTornDown)
        return;
    const std::shared_ptr<ECPattern> current = m_adaptor ? m_adaptor->currentPattern() : nullptr;
    // Matching by identifier rather than by pointer lets another ECPattern object with the same
    // identifier still select its preset.
    const ImageBrowserBaseItemPtr item = current
        ? m_patternPresetsImageBrowser->itemWithUserInfoEquals(current->identifier())
        : ImageBrowserBaseItemPtr();
    if (!item) {
        m_patternPresetsImageBrowser->setSelectedItems({});
        return;
    }
    m_patternPresetsImageBrowser->setSelectedItems({ item });
    if (scroll)
        m_patternPresetsImageBrowser->scrollItemToVisible(item);
}

void EditPatternObjectToolsModeContentView::imageBrowserViewDidClickOnItem(ImageBrowserView*,
                                                                           const ImageBrowserItemPtr& item,
                                                                           ImageBrowserItemView*)
{
    if (!item)
        return;
    const auto pattern = item->representedObject().value<std::shared_ptr<ECPattern>>();
    if (pattern && m_adaptor)
        m_adaptor->setCurrentPattern(pattern);
    // Runs whether or not a pattern was set, so the selection shows the mode object's current
    // pattern and not merely the item clicked.
    updateSelectionAndScrollToVisible(false);
}

// Uses the item alone and none of the panel's members. The shared pointer copied from it keeps the
// pattern alive while the thumbnail is made, even if the preset list is cleared meanwhile.
QImage EditPatternObjectToolsModeContentView::imageBrowserViewRequestsImageForItem(ImageBrowserView*,
                                                                                   const ImageBrowserItemPtr& item,
                                                                                   double)
{
    // Worker thread: the thumbnail is made under the pattern's own lock.
    const auto pattern = item ? item->representedObject().value<std::shared_ptr<ECPattern>>() : nullptr;
    return pattern ? pattern->thumbnail() : QImage();
}
