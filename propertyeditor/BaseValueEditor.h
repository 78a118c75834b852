// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/KeyValueObservation.h"

#include <QPointer>
#include <QVariantMap>
#include <QWidget>

#include <optional>

class PropertyEditorView;
class BaseValueEditor;

// Value editors by class name, created for the "PropertyEditorClassName" of a description.
using ValueEditorRegistry = ClassRegistry<BaseValueEditor, PropertyEditorView*, const QVariantMap&>;

// One value of one target in a property editor view: binds the description and its target
// (the description's "ValueTarget", else the view's), observes the value and enable keys,
// and offers the hooks through which the view builds, measures and lays it out. Frames are
// top-left based.
class BaseValueEditor : public QWidget {
    Q_OBJECT

public:
    BaseValueEditor(PropertyEditorView* view, const QVariantMap& description);
    ~BaseValueEditor() override;

    // Whether the value holds a plain number of any width.
    static bool isNumber(const QVariant& value);

    template <class Editor> static bool registerEditorClass()
    {
        return ValueEditorRegistry::instance().registerClass(
            QString::fromLatin1(Editor::staticMetaObject.className()),
            [](PropertyEditorView* view, const QVariantMap& description) -> BaseValueEditor* {
                return new Editor(view, description);
            });
    }

    PropertyEditorView* propertyEditorView() const;
    QVariantMap valueDescription() const { return m_valueDescription; }
    QObject* valuesTarget() const { return m_valuesTarget.data(); }
    // The key and enable key observed since creation (an update keeps them).
    QString valueTargetKey() const { return m_valueTargetKey; }
    QString valueEnabledKey() const { return m_valueEnabledKey; }
    QString usageIdentifier() const;
    bool hasJustBeenCreatedAndNeverAligned() const { return m_hasJustBeenCreatedAndNeverAligned; }
    void setHasJustBeenCreatedAndNeverAligned(bool flag) { m_hasJustBeenCreatedAndNeverAligned = flag; }
    bool isTornDown() const { return m_tornDown; }

    // Hooks used by the view.
    virtual void buildContent() { }
    virtual void buildContentDidComplete();
    virtual void layoutContent() { }
    virtual int requiredHeightForWidth(double width) const;
    virtual void valueInTargetDidChange() { }
    virtual void updateWithNewValueDescription(const QVariantMap& description);
    virtual void setEnable(bool enable);
    virtual double ySpacingToPreviousElement() const;
    virtual double ySpacingToNextElement() const { return 0; }
    virtual float leftAndRightSpacingFactor() const { return 1.0f; }
    virtual QWidget* controlForKeyViewChain() const { return nullptr; }
    virtual void propertyEditorViewDidBecomeVisible() { }
    // Stops observing and releases the target; harmless when repeated.
    virtual void teardown();

    // Unit conversion between canvas units and the view's measurement unit, for the usages
    // "Position" and "Scale" (two numbers) and "Length" (one). Nothing happens without a
    // usage, without a unit manager or for another usage.
    void convertUnitsToDisplay(bool toDisplay, double* values, const QString& usage) const;
    void convertUnitsToDisplayMeasurementUnits(double* values, const QString& usage) const
    {
        convertUnitsToDisplay(true, values, usage);
    }
    void convertUnitsFromDisplayMeasurementUnits(double* values, const QString& usage) const
    {
        convertUnitsToDisplay(false, values, usage);
    }
    // The farthest a typed position or size may reach from the origin, in canvas units: an
    // object's size is clamped there, and far beyond it the document can no longer draw.
    static constexpr double maximumCanvasExtent = 1e6;
    // Whether a typed number, in canvas units, may be written for the usage: finite, and
    // for positions, lengths and sizes within the extent (sizes not negative). Anything
    // else is refused like text that is no number.
    static bool isDrawableNumber(double value, const QString& usage);
    QString formatNumberForDisplay(double value, const QString& usage, bool onlyInteger) const;
    // nullopt for text that is not a number.
    std::optional<double> interpretNumberFromDisplay(const QString& text, const QString& usage, bool onlyInteger) const;
    // Empty without a usage or unit manager.
    QString abbreviatedMeasurementUnitForUsageIdentifier(const QString& usage) const;

signals:
    // Typed text was refused (the editor beeped and wrote nothing).
    void inputRefused();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The look changed (light, dark, a window's palette): colours taken from the look once
    // are taken again.
    virtual void appearanceDidChange() { }
    // The four write-back steps: write, forward (with delta, or none for an invalid one), tell.
    // Reading the old value is the caller's first step. Answers whether the write succeeded.
    bool writeValue(const QVariant& value, const QVariant& delta, bool keyPath = false);
    // A write at a keystroke: the keystrokes typed into the field until endTyping() become
    // one undo step.
    bool writeTypedValue(const QVariant& value, bool keyPath = false);
    void endTyping() { ++m_typingSession; }
    QVariant targetValue(bool keyPath = false) const;
    void refuseInput();
    void applyEnableState();
    bool currentlyEnabled() const { return m_enabled; }

private:
    QPointer<PropertyEditorView> m_view;
    QVariantMap m_valueDescription;
    QPointer<QObject> m_valuesTarget;
    QString m_valueTargetKey;
    QString m_valueEnabledKey;
    KeyValueObservation m_valueObservation;
    KeyValueObservation m_enabledObservation;
    bool m_hasJustBeenCreatedAndNeverAligned = false;
    bool m_tornDown = false;
    bool m_enabled = true;
    int m_typingSession = 0;
};
