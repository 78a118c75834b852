// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/VibrancyScrollView.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"
#include "core/canvas/ECPatternSingleObjectToolsModeAdaptor.h"
#include "core/filters/ECPattern.h"
#include "toolmodes/BaseEditObjectToolsModeContainerContentView.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>

#include <functional>
#include <memory>

Q_DECLARE_METATYPE(std::shared_ptr<ECPattern>)

// The panel of tool mode 4: every pattern preset in a grid; a click makes it the fill's
// pattern. It also answers the mode's request to import an image as a pattern.
class EditPatternObjectToolsModeContentView : public BaseEditObjectToolsModeContainerContentView,
                                              public ImageBrowserViewDelegateProtocol {
    Q_OBJECT
public:
    explicit EditPatternObjectToolsModeContentView(ContainerView* containerView);
    ~EditPatternObjectToolsModeContentView() override;

    static void registerPanelClass();
    // Tests answer the file dialog themselves: called once the dialog is open.
    static void setFileDialogOpenedHookForTesting(std::function<void(QFileDialog*)> hook);

    void teardown() override;
    void setupImportPattern();
    QString displayName() const override;
    void createSubviews() override;
    void willAddAsFrontView() override;
    void didAddAsFrontView() override;
    void frameDidChange() override;

    void updateSelectionAndScrollToVisible(bool scroll);
    void reloadPatterns();

    ImageBrowserView* patternPresetsImageBrowser() const { return m_patternPresetsImageBrowser; }
    VibrancyScrollView* patternPresetsImageBrowserScrollView() const { return m_patternPresetsImageBrowserScrollView; }
    ECPatternSingleObjectToolsModeAdaptor* adaptor() const { return m_adaptor.data(); }
    // The alert shown for an image that cannot become a pattern (nullptr when none is open).
    QMessageBox* importFailedAlert() const { return m_importFailedAlert; }

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

private:
    void runImportDialog(const ECPatternSingleObjectToolsModeAdaptor::Completion& completion);
    void showImportFailedAlert(const QString& fileName);

    QPointer<ECPatternSingleObjectToolsModeAdaptor> m_adaptor;
    QList<std::shared_ptr<ECPattern>> m_allPatternPresets;
    QPointer<ImageBrowserView> m_patternPresetsImageBrowser;
    QPointer<VibrancyScrollView> m_patternPresetsImageBrowserScrollView;
    QPointer<QFileDialog> m_fileDialog;
    QPointer<QMessageBox> m_importFailedAlert;
    bool m_patternPanelTornDown = false;
};
