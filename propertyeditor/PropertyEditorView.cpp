// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PropertyEditorView.h"

#include "core/model/ECMeasurementUnitManager.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/KeyValueCoding.h"
#include "propertyeditor/BaseValueEditor.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QLoggingCategory>
#include <QPointF>
#include <QPropertyAnimation>
#include <QSet>
#include <QSizeF>

#include <algorithm>
#include <cmath>
#include <limits>

// Turns a list of description maps into a column of value editors for a target object. A rebuild
// filters the descriptions by group key, reuses or creates an editor for each, removes those left
// over, sorts by Order and lays out the column. New descriptions, another unit manager and a
// changed unit all go through that rebuild, while a resize only repeats the layout. Changes are
// passed to further targets by key, as a copy or as a difference. teardown() lets go of the
// targets, the editors and the unit manager.
Q_LOGGING_CATEGORY(propertyEditorLog, "emblara.propertyeditor")

namespace K = ECValueDescriptionKeys;

namespace {

double orderOf(const BaseValueEditor* editor)
{
    // The sort is descending, so the highest Order is at the top and minus infinity falls below
    // even negative orders.
    const QVariant order = editor->valueDescription().value(K::Order);
    // Descriptions without an Order go to the bottom.
    return order.isValid() ? order.toDouble() : -std::numeric_limits<double>::infinity();
}

} // namespace

PropertyEditorView::PropertyEditorView(QWidget* parent)
    : QWidget(parent)
{
    // The registry has to be filled before a rebuild looks up class names. The other constructor
    // delegates to this one, so this has happened by the time it builds.
    registerValueEditorClasses();
    resize(300, 500);
}

PropertyEditorView::PropertyEditorView(QObject* valuesTarget, const QVariantList& descriptions,
                                       const QStringList& propertyGroupKeysToDisplay,
                                       ECMeasurementUnitManager* measurementUnitManager, QWidget* parent)
    : PropertyEditorView(parent)
{
    m_measurementUnitManager = measurementUnitManager;
    if (measurementUnitManager)
        measurementUnitManager->addDelegate(this);
    // Set before the rebuild, which reads the group keys to decide what is shown.
    m_groupKeys = propertyGroupKeysToDisplay;
    rebuildForValueDescriptionProperties(descriptions, valuesTarget, false);
}

// Runs while the child editors still exist; QWidget's destructor deletes them afterwards.
PropertyEditorView::~PropertyEditorView() { teardown(); }

bool PropertyEditorView::animateGUI()
{
    // Read anew each time, so the preference pane takes effect at once.
    return ECPreferenceController::animateGUI();
}

void PropertyEditorView::rebuildForValueDescriptionProperties(const QVariantList& descriptions, QObject* valuesTarget,
                                                              bool animated)
{
    // Target and descriptions are kept in members, because a unit change rebuilds later without
    // the caller handing them over again.
    m_valuesTarget = valuesTarget;
    m_descriptions = descriptions;
    buildEditorsAnimated(animated);
}

QObject* PropertyEditorView::resolvedTargetForDescription(const QVariantMap& description) const
{
    // A target named in the description takes precedence over the common one.
    if (QObject* own = objectFromVariant(description.value(K::ValueTarget)))
        return own;
    return m_valuesTarget.data();
}

bool PropertyEditorView::shouldDisplayControlForValueDescription(const QVariantMap& description) const
{
    // A description without group keys is shown in every view, but one with an empty list is shown
    // in none. Otherwise a single shared key is enough: keys "a" and "b" pass when the view
    // displays only "b".
    if (!description.contains(K::GroupKeys))
        return true;
    const QStringList keys = description.value(K::GroupKeys).toStringList();
    for (const QString& key : keys) {
        if (m_groupKeys.contains(key))
            return true;
    }
    return false;
}

BaseValueEditor* PropertyEditorView::findExistingEditorForValueDescriptionDictionary(
    const QVariantMap& description) const
{
    const QVariant identifier = description.value(K::Identifier);
    // Without an identifier nothing can be matched, so such an editor is made anew at each rebuild
    // and the old one is removed.
    if (identifier.toString().isEmpty())
        return nullptr;
    // Editors added earlier in the same rebuild are found as well, so identifiers have to be
    // unique within a list, or two descriptions may share one editor.
    for (BaseValueEditor* editor : m_valueEditors) {
        if (editor->valueDescription().value(K::Identifier).toString() == identifier.toString())
            return editor;
    }
    return nullptr;
}

void PropertyEditorView::buildEditorsAnimated(bool animated)
{
    QSet<BaseValueEditor*> kept;
    QWidget* previousKeyView = nullptr;
    for (const QVariant& entry : std::as_const(m_descriptions)) {
        const QVariantMap description = entry.toMap();
        if (!shouldDisplayControlForValueDescription(description))
            continue;
        const QString className = description.value(K::PropertyEditorClassName).toString();
        // An unknown class costs only its own row; the remaining descriptions are still built.
        if (!ValueEditorRegistry::instance().contains(className)) {
            qCWarning(propertyEditorLog).noquote()
                << QStringLiteral("No Class for Description found: %1").arg(QDebug::toString(description));
            continue;
        }
        BaseValueEditor* editor = findExistingEditorForValueDescriptionDictionary(description);
        // An editor stays bound to its target and keys: reuse it only while they are the
        // same, so that a new selection never edits the previous object.
        if (editor
            && (editor->valuesTarget() != resolvedTargetForDescription(description)
                || editor->valueTargetKey() != description.value(K::ValueTargetKey).toString()
                || editor->valueEnabledKey() != description.value(K::ValueEnabledKey).toString()
                || QString::fromLatin1(editor->metaObject()->className()) != className))
            editor = nullptr;
        if (editor) {
            editor->updateWithNewValueDescription(description);
        } else {
            editor = ValueEditorRegistry::instance().create(className, this, description);
            if (!editor) {
                qCWarning(propertyEditorLog) << "Value editor class" << className << "could not be created";
                continue;
            }
            // Makes the first layout place the editor directly, instead of sliding it in from the
            // provisional geometry set below.
            editor->setHasJustBeenCreatedAndNeverAligned(true);
            editor->setParent(this);
            editor->setGeometry(m_leftAndRightSpacing, 0, std::max(0, width() - 2 * m_leftAndRightSpacing), 100);
            // The content must exist before the editor is asked for its key view control and its
            // height further down.
            editor->buildContent();
            editor->buildContentDidComplete();
            // A child added to a parent that is already visible stays hidden until it is shown
            // explicitly.
            editor->show();
            m_valueEditors.append(editor);
        }
        // The tab chain follows the order of the descriptions, as it is linked before the sort.
        // Editors without such a control are passed over.
        if (QWidget* control = editor->controlForKeyViewChain()) {
            if (previousKeyView)
                QWidget::setTabOrder(previousKeyView, control);
            previousKeyView = control;
        }
        kept.insert(editor);
    }

    // Iterates over a copy, because removeEditor() takes entries out of m_valueEditors.
    const QList<BaseValueEditor*> existing = m_valueEditors;
    for (BaseValueEditor* editor : existing) {
        if (!kept.contains(editor))
            removeEditor(editor);
    }

    // Orders 10, none and 20 become 20, 10, none. The stable sort leaves equal orders in list
    // order, where reused editors stand before new ones.
    std::stable_sort(m_valueEditors.begin(), m_valueEditors.end(),
                     [](const BaseValueEditor* a, const BaseValueEditor* b) { return orderOf(a) > orderOf(b); });
    layoutEditorsAnimated(animated);
}

void PropertyEditorView::removeEditor(BaseValueEditor* editor)
{
    m_valueEditors.removeAll(editor);
    editor->hide();
    editor->teardown();
    // Deletion waits for the event loop, so a rebuild started from one of the editor's own signals
    // does not destroy it while that signal is still being handled.
    editor->deleteLater();
}

void PropertyEditorView::layoutEditorsAnimated(bool animated)
{
    // The caller, this view and the user's preference must all allow animation.
    const bool animates = animated && m_animationsEnabled && animateGUI();
    const int w = width();
    double y = m_topSpacing;
    for (int i = 0; i < m_valueEditors.size(); ++i) {
        BaseValueEditor* editor = m_valueEditors.at(i);
        // The first editor sits right at the top spacing. Truncating at each step keeps the
        // positions on whole pixels.
        if (i > 0)
            y = std::trunc(y + editor->ySpacingToPreviousElement());
        // The factor scales the side margins: with a width of 300 and a spacing of 10, factor 1
        // leaves 280 for the editor and factor 0 lets it run from edge to edge.
        const int margin = int(m_leftAndRightSpacing * editor->leftAndRightSpacingFactor());
        const int editorWidth = std::max(0, w - 2 * margin);
        // The height depends on the width, so the width has to be settled first.
        const int h = editor->requiredHeightForWidth(editorWidth);
        const QRect target(margin, int(y), editorWidth, h);
        const QRect current = editor->geometry();
        if (animates && !current.isNull() && !editor->hasJustBeenCreatedAndNeverAligned()) {
            // The width changes at once; the move and the height animate.
            editor->setGeometry(margin, current.y(), editorWidth, current.height());
            // No start value is given, so the animation begins at the geometry just set. The
            // editor is also its parent, so the animation cannot outlive it.
            auto* animation = new QPropertyAnimation(editor, "geometry", editor);
            animation->setDuration(500);
            animation->setEndValue(target);
            animation->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            editor->setGeometry(target);
        }
        editor->layoutContent();
        // Cleared once the editor has a real position, so that later layouts may animate it.
        editor->setHasJustBeenCreatedAndNeverAligned(false);
        // With y 10, height 24, spacing 5 and an extra 0.5 after the editor, the sum of 39.5
        // becomes 39 for the next one.
        y = std::trunc(y + (m_interEditorSpacing + h) + editor->ySpacingToNextElement());
    }
}

int PropertyEditorView::requiredHeightForWidth(double width) const
{
    // Top and bottom spacing count even without editors; the spacing between editors is added only
    // where another follows. With 10 at each end, heights 24 and 40 and a spacing of 5, the result
    // is 89.
    float h = float(m_topSpacing + m_bottomSpacing);
    const int n = int(m_valueEditors.size());
    for (int i = 0; i < n; ++i) {
        const BaseValueEditor* editor = m_valueEditors.at(i);
        h += float(editor->requiredHeightForWidth(width - 2 * m_leftAndRightSpacing));
        if (i > 0)
            h += float(editor->ySpacingToPreviousElement());
        if (i < n - 1)
            h += float(m_interEditorSpacing + editor->ySpacingToNextElement());
    }
    return int(h);
}

void PropertyEditorView::propertyEditorViewDidBecomeVisible()
{
    for (BaseValueEditor* editor : std::as_const(m_valueEditors))
        editor->propertyEditorViewDidBecomeVisible();
}

void PropertyEditorView::callDelegateForChangedProperty(const QString& key)
{
    if (m_delegate)
        m_delegate->valueInPropertyEditorViewDidChange(this, key);
}

void PropertyEditorView::callDelegateBecausePropertyEditorViewFrameHasToChange(bool animated)
{
    // The editors are placed before the delegate is told, so it finds them in their new
    // arrangement when it adapts the frame.
    layoutEditorsAnimated(animated);
    if (m_delegate)
        m_delegate->frameOfPropertyEditorViewNeedsToChange(this, animated);
}

void PropertyEditorView::setAdditionalValueTargets(const QList<QObject*>& targets,
                                                   const QList<QVariantList>& descriptions)
{
    // Targets and descriptions belong together by index. The targets are held weakly, so one that
    // is destroyed turns into null and keeps its place.
    m_additionalTargets.clear();
    for (QObject* target : targets)
        m_additionalTargets.append(target);
    m_additionalDescriptions = descriptions;
}

QList<QObject*> PropertyEditorView::additionalValueTargets() const
{
    QList<QObject*> targets;
    // Destroyed targets come back as null entries, so callers must check each one.
    for (const QPointer<QObject>& target : m_additionalTargets)
        targets.append(target.data());
    return targets;
}

void PropertyEditorView::changeForAdditionalValueTargetsValueForKey(const QString& key, const QVariant& value,
                                                                    const QVariant& delta)
{
    for (int i = 0; i < m_additionalTargets.size(); ++i) {
        QObject* target = m_additionalTargets.at(i).data();
        // A target without a list at its index gets an empty one, finds no match below and is
        // skipped.
        const QVariantList descriptions = m_additionalDescriptions.value(i);
        QVariantMap description;
        bool found = false;
        for (const QVariant& entry : descriptions) {
            const QVariantMap candidate = entry.toMap();
            // The first description with the same key wins; a target that does not describe the
            // key is left unchanged.
            if (candidate.value(K::ValueTargetKey).toString() == key) {
                description = candidate;
                found = true;
                break;
            }
        }
        if (!found)
            continue;
        // As with the main target, an object named in the description comes before the listed one.
        QObject* object = objectFromVariant(description.value(K::ValueTarget));
        if (!object)
            object = target;
        const QString keyPath = description.contains(K::ValueTargetKeyForAdditionalValueTargets)
            ? description.value(K::ValueTargetKeyForAdditionalValueTargets).toString()
            : key;
        // Only the first part of the path is checked, so "a.b" needs a property "a". This passes
        // over objects of a kind that lacks the property.
        if (!object || keyPath.isEmpty() || !hasPropertyNamed(object, keyPath.section(QLatin1Char('.'), 0, 0)))
            continue;
        // Both a delta and the description's consent are needed. If the main value goes from 10 to
        // 15, another target at 40 becomes 45 in delta mode and 15 otherwise.
        if (delta.isValid() && description.value(K::UsesDeltaValuesForAdditionalValueTargets).toBool()) {
            // The current value is read where the new one is written.
            const QVariant current = valueForKeyPath(object, keyPath);
            QVariant newValue;
            if (BaseValueEditor::isNumber(delta)) {
                newValue = QVariant(float(current.toFloat() + delta.toFloat()));
            } else if (current.typeId() == QMetaType::QPointF || current.typeId() == QMetaType::QPoint) {
                const QPointF d = delta.toPointF();
                newValue = QVariant(current.toPointF() + d);
            } else if (current.typeId() == QMetaType::QSizeF && delta.typeId() == QMetaType::QPointF) {
                // PointValueEditor sends the difference of a size as a point: a size of 20 by 30
                // with delta (5, -2) becomes 25 by 28.
                const QPointF d = delta.toPointF();
                const QSizeF s = current.toSizeF();
                newValue = QVariant(QSizeF(s.width() + d.x(), s.height() + d.y()));
            } else {
                // A delta that does not fit the current type leaves the target as it is, rather
                // than overwriting it with the absolute value.
                continue;
            }
            setValueForKeyPath(object, keyPath, newValue);
        } else {
            setValueForKeyPath(object, keyPath, value);
        }
    }
}

ECMeasurementUnitManager* PropertyEditorView::measurementUnitManager() const { return m_measurementUnitManager.data(); }

void PropertyEditorView::setMeasurementUnitManager(ECMeasurementUnitManager* manager)
{
    // The old manager must be left before the pointer is replaced, or it would go on reporting
    // unit changes to this view. Setting the same manager again removes and adds it once.
    if (m_measurementUnitManager)
        m_measurementUnitManager->removeDelegate(this);
    m_measurementUnitManager = manager;
    if (manager)
        manager->addDelegate(this);
    buildEditorsAnimated(false);
}

void PropertyEditorView::measurementUnitManagerDidChangeMeasurementUnit(ECMeasurementUnitManager*)
{
    // Every editor shows its value again in the new unit.
    // Reused editors show their value again through updateWithNewValueDescription.
    buildEditorsAnimated(false);
}

void PropertyEditorView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Not animated, so that the editors follow the edge during a resize instead of lagging behind
    // it.
    layoutEditorsAnimated(false);
}

void PropertyEditorView::teardown()
{
    m_valuesTarget = nullptr;
    m_descriptions.clear();
    const QList<BaseValueEditor*> editors = m_valueEditors;
    // The list is emptied before the editors are torn down, so a call back into the view meanwhile
    // finds none of them. They are not deleted here and remain children of the view.
    m_valueEditors.clear();
    for (BaseValueEditor* editor : editors)
        editor->teardown();
    m_groupKeys.clear();
    m_additionalTargets.clear();
    m_additionalDescriptions.clear();
    // Leaves the manager's delegates before the view goes away. With the pointer cleared as well,
    // a second call, such as the destructor's, has nothing left to undo.
    if (m_measurementUnitManager)
        m_measurementUnitManager->removeDelegate(this);
    m_measurementUnitManager = nullptr;
}
