// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/BaseSheet.h"
#include "core/canvas/ECDocumentCanvasView.h"
#include "core/model/ECDocument.h"
#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECMeasurementUnitManagerDelegate.h"
#include "core/model/ECObjectsContainer.h"
#include "platform/toolkit/ColorWell.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QWidget>

#include <memory>

// Edits an artboard live: size in the document's unit, the unit itself, size presets, colours,
// rulers and clipping. Everything done while it is open is one undo group; Cancel (and
// Escape) reverts the group as a whole.
class EditCanvasSheet : public BaseSheet, public ECMeasurementUnitManagerDelegate {
    Q_OBJECT
public:
    // Inline, so the header can be included in many sources and still yield one object. It is
    // built at run time, so another source's static initialisers can't count on it being ready.
    static inline const QString UndoGroupName = QStringLiteral("Edit Canvas Sheet");

    // The sheet owns none of the three objects. Each is held in a QPointer, which turns null when
    // its object is destroyed, so the matching getter can return null while the sheet is still
    // alive.
    EditCanvasSheet(ECObjectsContainer* objectsContainer, ECDocument* document,
                    ECDocumentCanvasView* documentCanvasView);
    ~EditCanvasSheet() override;

    QString interfaceName() const override { return QStringLiteral("EditCanvasSheet"); }
    QString title() const override;

    ECObjectsContainer* objectsContainer() const { return m_objectsContainer; }
    ECDocument* document() const { return m_document; }
    ECDocumentCanvasView* documentCanvasView() const { return m_documentCanvasView; }
    // Lends the manager without giving it away: the unique_ptr keeps ownership, so callers must
    // not delete it or hold it longer than the sheet.
    ECMeasurementUnitManager* measurementUnitManager() const { return m_measurementUnitManager.get(); }

    // This getter and the ones for the other controls return null until the member is assigned,
    // and again once the widget is gone. Check the result when the sheet may not be loaded or may
    // already be closed.
    QComboBox* measurementUnitsPopupButton() const { return m_unitsPopUp; }
    QLineEdit* sizeXTextField() const { return m_sizeXField; }
    QLineEdit* sizeYTextField() const { return m_sizeYField; }
    QLabel* sizeXLabel() const { return m_sizeXLabel; }
    QLabel* sizeYLabel() const { return m_sizeYLabel; }
    QComboBox* sizeSuggestionsPopUpButton() const { return m_suggestionsPopUp; }
    ColorWell* backgroundColorWell() const { return m_backgroundWell; }
    ColorWell* rulerGuideColorWell() const { return m_rulerGuideWell; }
    QCheckBox* showRulersCheckbox() const { return m_showRulersBox; }
    QCheckBox* clipToBoundsCheckbox() const { return m_clipBox; }
    QSlider* rulerOpacitySlider() const { return m_opacitySlider; }
    QPushButton* sizeToFitButton() const { return m_sizeToFitButton; }
    QPushButton* fitToWindowButton() const { return m_fitToWindowButton; }
    QPushButton* okButton() const { return m_okButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }

    // Refused input (a beep each); tests and tools read it.
    int refusedInputCount() const { return m_refusedInputCount; }

    // Comes from the delegate interface, not from a Qt signal, so no connect() is involved and the
    // manager that changed arrives as the argument.
    void measurementUnitManagerDidChangeMeasurementUnit(ECMeasurementUnitManager* manager) override;

    // The sender defaults to null here and in the actions below, so code can call them directly,
    // without a control. Q_INVOKABLE also makes them callable by name through the meta-object.
    Q_INVOKABLE void measurementUnitsChanged(QObject* sender = nullptr);
    // A size field's text changed; other senders are ignored.
    Q_INVOKABLE void controlTextDidChange(QObject* field);
    Q_INVOKABLE void sizeSuggestionSelected(QObject* sender = nullptr);
    Q_INVOKABLE void sizeCanvasToFit(QObject* sender = nullptr);
    Q_INVOKABLE void sizeCanvasToFitWindowSize(QObject* sender = nullptr);
    Q_INVOKABLE void backgroundColorChanged(QObject* sender = nullptr);
    Q_INVOKABLE void rulerGuideColorChanged(QObject* sender = nullptr);
    Q_INVOKABLE void showRulersChanged(QObject* sender = nullptr);
    Q_INVOKABLE void clipToBoundsChanged(QObject* sender = nullptr);
    Q_INVOKABLE void rulerOpacitySliderChanged(QObject* sender = nullptr);
    // OK is the base's close: teardown ends the group and keeps the changes.
    Q_INVOKABLE void cancel(QObject* sender = nullptr);
    // Passes no sender, so cancel() has to work with a null one.
    void cancelOperation() override { cancel(); }

protected:
    void interfaceDidLoad() override;
    void sheetWillAppear() override;
    void sheetDidAppear() override;
    void teardown() override;

private:
    static void registerInterface();
    void refreshSizeFields();
    void refuseInput();
    void deactivateColorWells();
    QUndoStack* undoStack() const;

    // Guarded pointers rather than owning ones: deleting the sheet leaves the container, document
    // and canvas view alone.
    QPointer<ECObjectsContainer> m_objectsContainer;
    QPointer<ECDocument> m_document;
    QPointer<ECDocumentCanvasView> m_documentCanvasView;
    // The one model object here that the sheet owns; it is destroyed along with the sheet.
    std::unique_ptr<ECMeasurementUnitManager> m_measurementUnitManager;
    // The stack the group was opened on, kept apart from the container that may go first.
    QPointer<QUndoStack> m_groupStack;
    bool m_undoGroupOpen = false;
    bool m_destroying = false;
    // Counts per sheet object, starting from zero each time one is created.
    int m_refusedInputCount = 0;

    // The controls are guarded because widgets are normally deleted by their Qt parent, which can
    // happen before the sheet itself goes. A stale pointer then reads as null instead of dangling.
    QPointer<QComboBox> m_unitsPopUp;
    QPointer<QLineEdit> m_sizeXField;
    QPointer<QLineEdit> m_sizeYField;
    QPointer<QLabel> m_sizeXLabel;
    QPointer<QLabel> m_sizeYLabel;
    QPointer<QComboBox> m_suggestionsPopUp;
    QPointer<ColorWell> m_backgroundWell;
    QPointer<ColorWell> m_rulerGuideWell;
    QPointer<QCheckBox> m_showRulersBox;
    QPointer<QCheckBox> m_clipBox;
    QPointer<QSlider> m_opacitySlider;
    QPointer<QPushButton> m_sizeToFitButton;
    QPointer<QPushButton> m_fitToWindowButton;
    QPointer<QPushButton> m_okButton;
    QPointer<QPushButton> m_cancelButton;
};
