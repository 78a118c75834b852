// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/ECMeasurementUnitManagerDelegate.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QVariantList>
#include <QWidget>

class BaseValueEditor;
class ECMeasurementUnitManager;
class PropertyEditorViewDelegateProtocol;

// A vertical stack of value editors built from value descriptions for one target. Editors
// are created by class name, filtered by group keys, reused by "Identifier" across rebuilds
// as long as they edit the same target and keys, sorted by "Order" (highest on top) and
// laid out by hand. Edits can be forwarded to additional targets (multi-selection). The
// owner is the delegate and sets the view's height.
class PropertyEditorView : public QWidget, public ECMeasurementUnitManagerDelegate {
    Q_OBJECT

public:
    explicit PropertyEditorView(QWidget* parent = nullptr);
    PropertyEditorView(QObject* valuesTarget, const QVariantList& descriptions,
                       const QStringList& propertyGroupKeysToDisplay, ECMeasurementUnitManager* measurementUnitManager,
                       QWidget* parent = nullptr);
    ~PropertyEditorView() override;

    // Registers every editor class of the property editor (idempotent).
    static void registerValueEditorClasses();

    void rebuildForValueDescriptionProperties(const QVariantList& descriptions, QObject* valuesTarget, bool animated);
    void buildEditorsAnimated(bool animated);
    void layoutEditorsAnimated(bool animated);

    int requiredHeightForWidth(double width) const;
    int textDescriptionWidthForWidth(int width) const { return int(width * 0.35); }
    bool shouldDisplayControlForValueDescription(const QVariantMap& description) const;
    BaseValueEditor* findExistingEditorForValueDescriptionDictionary(const QVariantMap& description) const;

    void propertyEditorViewDidBecomeVisible();
    void callDelegateForChangedProperty(const QString& key);
    void callDelegateBecausePropertyEditorViewFrameHasToChange(bool animated);

    void setAdditionalValueTargets(const QList<QObject*>& targets, const QList<QVariantList>& descriptions);
    QList<QObject*> additionalValueTargets() const;
    QList<QVariantList> additionalValueDescriptionDictionaries() const { return m_additionalDescriptions; }
    // Writes the edit of key to each additional target that has a description for it: the
    // delta added to that target's own value in delta mode (numbers and points), else value.
    void changeForAdditionalValueTargetsValueForKey(const QString& key, const QVariant& value, const QVariant& delta);

    ECMeasurementUnitManager* measurementUnitManager() const;
    void setMeasurementUnitManager(ECMeasurementUnitManager* manager);
    void measurementUnitManagerDidChangeMeasurementUnit(ECMeasurementUnitManager* manager) override;

    void teardown();

    QObject* valuesTarget() const { return m_valuesTarget.data(); }
    QVariantList valuesDescriptionDictionaries() const { return m_descriptions; }
    QList<BaseValueEditor*> valueEditors() const { return m_valueEditors; }
    QStringList propertyGroupKeysToDisplay() const { return m_groupKeys; }
    void setPropertyGroupKeysToDisplay(const QStringList& keys) { m_groupKeys = keys; }

    int topSpacing() const { return m_topSpacing; }
    void setTopSpacing(int spacing) { m_topSpacing = spacing; }
    int bottomSpacing() const { return m_bottomSpacing; }
    void setBottomSpacing(int spacing) { m_bottomSpacing = spacing; }
    int leftAndRightSpacing() const { return m_leftAndRightSpacing; }
    void setLeftAndRightSpacing(int spacing) { m_leftAndRightSpacing = spacing; }
    void setInterEditorSpacing(int spacing) { m_interEditorSpacing = spacing; }
    bool animationsEnabled() const { return m_animationsEnabled; }
    void setAnimationsEnabled(bool enabled) { m_animationsEnabled = enabled; }

    PropertyEditorViewDelegateProtocol* delegate() const { return m_delegate; }
    void setDelegate(PropertyEditorViewDelegateProtocol* delegate) { m_delegate = delegate; }

    // The target an editor for this description edits.
    QObject* resolvedTargetForDescription(const QVariantMap& description) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    static bool animateGUI();
    void removeEditor(BaseValueEditor* editor);

    QPointer<QObject> m_valuesTarget;
    QVariantList m_descriptions;
    QList<BaseValueEditor*> m_valueEditors;
    QStringList m_groupKeys;
    QList<QPointer<QObject>> m_additionalTargets;
    QList<QVariantList> m_additionalDescriptions;
    QPointer<ECMeasurementUnitManager> m_measurementUnitManager;
    PropertyEditorViewDelegateProtocol* m_delegate = nullptr;
    int m_topSpacing = 6;
    int m_bottomSpacing = 6;
    int m_leftAndRightSpacing = 6;
    int m_interEditorSpacing = 2;
    bool m_animationsEnabled = false;
};
