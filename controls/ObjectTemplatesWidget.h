// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseFloatingWidget.h"
#include "controls/imagebrowser/ImageBrowserView.h"
#include "controls/imagebrowser/ImageBrowserViewDelegateProtocol.h"

#include "core/canvas/ECDocumentCanvasView.h"
#include "core/canvas/ECDocumentCanvasViewDelegate.h"
#include "core/content/ECObjectTemplate.h"
#include "core/model/ECDocument.h"
#include "core/model/ECDocumentDelegate.h"
#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QWidget>

// Offers ready-made objects to add to the canvas: the user's templates and the predefined
// ones; adds, removes (user templates only) and creates templates from the selection, with a
// preview of what would be stored.
class ObjectTemplatesWidget : public BaseFloatingWidget,
                              public ImageBrowserViewDelegateProtocol,
                              public ECDocumentDelegate,
                              public ECDocumentCanvasViewDelegate {
    Q_OBJECT
public:
    // The builder derives the content width from this value too, so changing it widens the popover
    // and keeps four columns.
    static constexpr int CellWidth = 105;
    static constexpr int CellHeight = 66;
    // Counts once per side, so thumbnails are 4 points narrower and lower than their cell.
    static constexpr int InnerCellPadding = 2;

    // A null canvas is accepted: no delegate is registered, and adding and creating then do
    // nothing.
    explicit ObjectTemplatesWidget(ECDocumentCanvasView* documentCanvasView);
    ~ObjectTemplatesWidget() override;

    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    int defaultContentViewSpacing() const override { return 0; }

    ECObjectTemplateRef selectedTemplate() const { return m_selectedTemplate; }
    // Null clears the selection. If the gallery shows a template of the same identifier and kind,
    // its reference is stored instead, so selectedTemplate() may return another object than the
    // one passed in.
    void setSelectedTemplate(const ECObjectTemplateRef& objectTemplate);

    // Rebuilds the whole gallery from the manager and clears the selection.
    void addImageBrowserItems();
    // With nothing selected on the canvas it only disables the create button and keeps the old
    // preview.
    void updateTemplateToAdd();

    // Actions
    void addToCanvas();
    // Asks for no confirmation, and shows a message if the manager could not remove the template.
    void remove();
    void createTemplate();

    // Null until the interface has loaded, as are the button and preview accessors below.
    ImageBrowserView* imageBrowserView() const { return m_imageBrowserView; }
    QPushButton* addToCanvasButton() const { return m_addToCanvasButton; }
    QPushButton* removeButton() const { return m_removeButton; }
    QPushButton* createTemplateButton() const { return m_createTemplateButton; }
    QLabel* createTemplatePreviewImageView() const { return m_createTemplatePreviewImageView; }
    // The failure message while it is shown.
    QMessageBox* failureAlert() const { return m_failureAlert; }

    // ImageBrowserViewDelegateProtocol
    void imageBrowserViewDidClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                        ImageBrowserItemView* withView) override;
    // Selects and adds in one step, which also closes the widget.
    void imageBrowserViewDidDoubleClickOnItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                              ImageBrowserItemView* withView) override;
    // Returns a null image for an item without a template.
    QImage imageBrowserViewRequestsImageForItem(ImageBrowserView* view, const ImageBrowserItemPtr& item,
                                                double withBackingScaleFactor) override;

    // ECDocumentDelegate
    void objectsInObjectsContainer(ECObjectsContainer* container, ECDocument* inDocumentDidChange,
                                   const QList<ECBaseObject*>& withChangedObjects, ECChangeAspects aspects) override;
    // ECDocumentCanvasViewDelegate
    void selectedObjectsDidChangeInDocumentCanvasView(ECDocumentCanvasView* canvas) override;

protected:
    // Gives the base class access to the protected hooks below through this type.
    friend class BaseFloatingWidget;
    void initialize() override;
    void interfaceDidLoad() override;
    void widgetDidOpen() override;
    void widgetWillClose() override;
    void widgetDidClose() override;

private:
    static void registerInterface();
    void removeDelegateRegistrations();
    void showFailure(const QString& messageKey);

    // Neither canvas nor document is owned; each may be destroyed before this widget.
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    QPointer<ECDocument> m_document;
    // True from registration with the canvas until the first removal, so the delegates are not
    // removed twice.
    bool m_registered = false;
    // The template that adding and removing act on; null when nothing is chosen.
    ECObjectTemplateRef m_selectedTemplate;
    NotificationCenter::Token m_templatesToken;
    // The builder sets this and the control pointers below; the widgets belong to the content
    // view's tree.
    QPointer<ImageBrowserView> m_imageBrowserView;
    QPointer<QScrollArea> m_scrollView;
    QPointer<QPushButton> m_addToCanvasButton;
    QPointer<QPushButton> m_removeButton;
    QPointer<QPushButton> m_createTemplateButton;
    QPointer<QLabel> m_createTemplatePreviewImageView;
    // Reset by the message's own callback when it is dismissed.
    QPointer<QMessageBox> m_failureAlert;
};
