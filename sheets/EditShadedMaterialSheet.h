// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BackgroundView.h"
#include "controls/BaseSheet.h"
#include "controls/ObjectPreviewView.h"
#include "controls/colorpicker/ColorPickerControlView.h"
#include "core/filters/ECBaseFilter.h"
#include "core/filters/effects/ECShadedMaterial.h"
#include "core/filters/effects/ECShadedMaterialLight.h"
#include "core/model/ECBaseObject.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"
#include "sheets/EditShadedMaterialPreviewView.h"

#include <QList>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QUndoStack>

// Declares a dialog for editing a shaded material and its lights while previews follow. It is at
// once a BaseSheet, whose lifecycle hooks it overrides, and the delegate of the property editor
// that reports changed values and frame needs. The material, filter, preview objects and widgets
// are held by QPointer, so the sheet does not keep them alive and has to expect null. The private
// flags carry the state of one session: the open undo group, the held-back filter and whether
// teardown has run.
class EditShadedMaterialLightsModel;

// Edits a shaded material in place: its background colour and its lights, aimed on a lit
// sphere. Everything done while the sheet is open is one undo group, which Cancel reverts.
class EditShadedMaterialSheet : public BaseSheet, public PropertyEditorViewDelegateProtocol {
    Q_OBJECT
public:
    static const QString UndoGroupName;
    static constexpr int ContentWidth = 900;
    static constexpr int ContentHeight = 470;

    explicit EditShadedMaterialSheet(ECShadedMaterial* shadedMaterial);
    ~EditShadedMaterialSheet() override;

    QString title() const override;
    // The generic cancel request of the base class takes the same path as the Cancel button slot,
    // with a null sender.
    void cancelOperation() override { cancel(); }

    ECShadedMaterial* shadedMaterial() const;
    // Keeps a copy (turned upright) to preview the material on.
    void setObjectToPreview(ECBaseObject* object);
    // Converts the QPointer to a raw pointer, so it yields null when no object was set or when
    // that object has since been destroyed.
    ECBaseObject* objectToPreview() const { return m_objectToPreview; }
    int indexOfShaderBasedFilterInObjectToPreview() const { return m_indexOfShaderBasedFilter; }
    void setIndexOfShaderBasedFilterInObjectToPreview(int index);
    // Its updates from the material are held back while the sheet is open.
    ECBaseFilter* filterToDisableChangesForShadedMaterial() const { return m_filter; }
    void setFilterToDisableChangesForShadedMaterial(ECBaseFilter* filter);

    // The last selected light, in the order the user selected them.
    ECShadedMaterialLight* selectedLight() const;
    void setSelectedLight(ECShadedMaterialLight* light);
    // Returned as raw pointers in a list of its own; do not keep them beyond an operation that may
    // delete lights, such as a removal or an undo.
    QList<ECShadedMaterialLight*> selectedLights() const;

    // Asks for the object preview to follow the material (coalesced, held back while a
    // handle is being dragged).
    void shadedMaterialChanged();
    void refreshObjectPreview();

    // Q_INVOKABLE lets this and the following actions be called by name through the meta-object
    // system as well as directly. The sender defaults to null, so code without a triggering
    // control can call them too.
    Q_INVOKABLE void addLight(QObject* sender = nullptr);
    Q_INVOKABLE void removeLight(QObject* sender = nullptr);
    Q_INVOKABLE void duplicateLight(QObject* sender = nullptr);
    Q_INVOKABLE void save(QObject* sender = nullptr);
    Q_INVOKABLE void cancel(QObject* sender = nullptr);

    bool isUndoGroupOpen() const { return m_groupOpen; }

    // These accessors expose the widgets for use from outside, without passing ownership. Each
    // reads null until its widget is created and again once that widget is destroyed.
    EditShadedMaterialPreviewView* materialPreviewView() const { return m_materialPreviewView; }
    PropertyEditorView* propertyEditorView() const { return m_propertyEditorView; }
    ObjectPreviewView* objectPreviewView() const { return m_objectPreviewView; }
    BackgroundView* backgroundView() const { return m_backgroundView; }
    ColorPickerControlView* backgroundColorPickerControlView() const { return m_backgroundColorPickerControlView; }
    QListView* lightsListView() const { return m_lightsListView; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    void valueInPropertyEditorViewDidChange(PropertyEditorView* view, const QString& key) override;
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView* view, bool animated) override;

protected:
    void interfaceDidLoad() override;
    void teardown() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildContent();
    void lightsSelectionChanged();
    void lightsDidChange();
    void selectLights(const QList<ECShadedMaterialLight*>& lights);
    void finish(bool revert);

    // Non-owning: the material belongs to someone else and may be deleted while the sheet is open,
    // which turns this into null instead of a dangling pointer.
    QPointer<ECShadedMaterial> m_material;
    QPointer<QUndoStack> m_undoStack;
    bool m_groupOpen = false;
    bool m_revertOnTeardown = false;
    bool m_tornDown = false;
    bool m_filterHeldBack = false;
    bool m_changedWhileHeldBack = false;
    bool m_restoringSelection = false;
    NotificationCenter::Token m_observation;
    // Held by value, so it is destroyed together with the sheet and cannot fire afterwards.
    QTimer m_refreshTimer;

    QPointer<ECBaseObject> m_objectToPreview;
    QPointer<ECBaseObject> m_shownPreviewCopy;
    int m_indexOfShaderBasedFilter = 0;
    QPointer<ECBaseFilter> m_filter;
    // Kept apart from the list view's own selection, which does not record the order of clicks. A
    // deleted light leaves a null entry here, so readers have to skip nulls.
    QList<QPointer<ECShadedMaterialLight>> m_selectionOrder;

    // A plain pointer, unlike its neighbours: it is not cleared when the model is destroyed. The
    // type is only forward declared here, so code using the model needs its full definition.
    EditShadedMaterialLightsModel* m_lightsModel = nullptr;
    QPointer<QWidget> m_content;
    QPointer<EditShadedMaterialPreviewView> m_materialPreviewView;
    QPointer<PropertyEditorView> m_propertyEditorView;
    QPointer<QScrollArea> m_propertyScrollArea;
    QPointer<ObjectPreviewView> m_objectPreviewView;
    QPointer<BackgroundView> m_backgroundView;
    QPointer<ColorPickerControlView> m_backgroundColorPickerControlView;
    QPointer<QListView> m_lightsListView;
    QPointer<QPushButton> m_addButton;
    QPointer<QPushButton> m_removeButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
};
