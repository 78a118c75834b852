// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/colorsadjust/ObjectsContainerColorsAdjustViewDelegate.h"
#include "panelkit/BaseContainerContentView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QVariantList>

class ContainerView;
class ECBaseObject;
class ObjectsContainerColorsAdjustView;
class PropertyEditorView;
class QImage;
#include <QScrollArea>

/*
 * The inspector: the value descriptions of the selection in one property editor. The first
 * selected object is the editor's target, the others of the same kind are additional
 * targets; a selection of mixed kinds shows no editor. Before the editor sees the
 * descriptions they are rewritten three times: the styles panel is put in front as a group
 * when it lives in the inspector, placeholder entries become buttons whose actions live
 * here, and tool-mode buttons are pointed at this panel. While the canvas is in a
 * single-object tool mode, that mode's panel rolls over the container. With nothing editable
 * selected, the colours of the canvas's active artboard fill the bottom, at most half high.
 */
class InspectorContentView : public BaseContainerContentView,
                             public PropertyEditorViewDelegateProtocol,
                             public ObjectsContainerColorsAdjustViewDelegate {
    Q_OBJECT
public:
    explicit InspectorContentView(ContainerView* containerView);
    ~InspectorContentView() override;

    // Puts the panel class into the panel registry (idempotent).
    static void registerPanelClass();
    static bool shouldBeAddedToContainerView(ContainerView* containerView);
    // The roll-over panel class of a canvas tool mode; empty for a mode without one.
    static QString singleObjectToolsModeContentViewClassNameForMode(int mode);
    // The placeholder types that become buttons, in the order of their table.
    static QStringList placeholderTypes();

    // Hooks.
    void teardown() override;
    void createSubviews() override;
    void selectedObjectsDidChange() override;
    void documentInContainerDidChange() override;
    void didAddToContainerView() override;
    void objectsDidChange(const QList<ECBaseObject*>& changedObjects, ECObjectsContainer* inObjectsContainer,
                          ECChangeAspects aspects = ECAllChangeAspects) override;
    void canvasDidEnterFocusMode() override;
    void canvasDidExitFocusMode() override;
    void canvasDidChangeRootLevelObjectsForFocusMode() override;
    void frameDidChange() override;
    void measurementUnitManagerInContainerDidChange() override;
    void canvasDidEnterSingleObjectToolsMode() override;
    void canvasDidExitSingleObjectToolsMode() override;
    QString displayName() const override;
    QString placeholderString() const override;
    QRect rectForPlaceholderString() const override;

    // PropertyEditorViewDelegateProtocol
    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;
    // ObjectsContainerColorsAdjustViewDelegate
    void objectsContainerColorsAdjustViewDidRebuild(ObjectsContainerColorsAdjustView* view) override;

    void updatePropertiesView();
    void observeObjects(const QList<ECBaseObject*>& objects);
    void adjustPropertyEditorViewSize();
    void updateColorAdjustView();
    // Bottom-aligned in the subview area, at most half its height; empty without the view.
    QRect rectForObjectsContainerColorsAdjustView() const;

    // The three rewrite passes; each answers a rewritten copy.
    QVariantList modifyValueEditorsForEmbeddedStylesContentView(const QVariantList& descriptions);
    QVariantList replacePlaceholderEditorsWithObjectSpecificValueEditorsInDictionaries(const QVariantList& descriptions,
                                                                                       QObject* forObject);
    QVariantList prepareSingleObjectToolsModeEditorsWithObjectSpecificValueEditorsInDictionaries(
        const QVariantList& descriptions, QObject* forObject);

    // Writes the image as PNG to the path, replacing a file there only when the whole image
    // is written. Nothing is written for a null image. Answers false with a reason.
    static bool writeImageAsPNGToPath(const QImage& image, const QString& path, QString* errorMessage = nullptr);
    // Writes the last selected image's PNG to the path; an alert on the window tells of a failure.
    bool saveImageOfObjectToPath(ECBaseObject* object, const QString& path);

    PropertyEditorView* propertyEditorView() const;
    QScrollArea* propertyEditorScrollView() const;
    bool everySelectedObjectSameClass() const { return m_everySelectedObjectSameClass; }
    ContainerView* embeddedContainerViewForStylesContentView() const;
    ObjectsContainerColorsAdjustView* objectsContainerColorsAdjustView() const;
    QList<ECBaseObject*> observedObjectsForPropertyEditDictionary() const;

public slots:
    // Button actions of the placeholder entries.
    void selectNewFileForEmbeddedDocument();
    void editEmbeddedDocument();
    void editBrush();
    void editLineDash();
    void editImageMask();
    void vectorize();
    void editPath();
    void saveImage();
    void enhanceImage();
    // Action of the tool-mode entry buttons: the sender is the button.
    void enterSingleObjectMode(QObject* sender);

protected:
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* windowForSheets() const;
    ECBaseObject* lastSelectedObject() const;
    void teardownEmbeddedContainerView();
    void removeColorAdjustView();

    QPointer<QScrollArea> m_propertyEditorScrollView;
    QPointer<PropertyEditorView> m_propertyEditorView;
    QList<QPointer<ECBaseObject>> m_observedObjectsForPropertyEditDictionary;
    QList<QMetaObject::Connection> m_observations;
    bool m_everySelectedObjectSameClass = true;
    QPointer<ContainerView> m_embeddedContainerViewForStylesContentView;
    QPointer<ObjectsContainerColorsAdjustView> m_objectsContainerColorsAdjustView;
    bool m_tornDownInspector = false;
};
