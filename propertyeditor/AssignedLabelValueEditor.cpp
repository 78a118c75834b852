// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/AssignedLabelValueEditor.h"

#include "controls/VibrancyPopUpButton.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StringTables.h"
#include "propertyeditor/PropertyEditorView.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QPixmap>

namespace K = ECValueDescriptionKeys;

namespace {

// Lets the user pick an object's label from a pop-up that mirrors the container's labels.
// buildContent creates the button and observes the container; a change of the list, or of a
// label's title or icon, leads to rebuildMenu, which refills the items, renews the label
// observations and selects the target's value again. A choice goes through popUpChanged, which
// either writes the label to the target or posts the request to edit labels. teardown ends the
// observations.
QIcon menuIcon(const QImage& image)
{
    if (image.isNull())
        return {};
    QImage copy = image.copy();
    const QSizeF points = copy.deviceIndependentSize();
    if (points.width() > 14 || points.height() > 14) {
        // The limit is in points, the scaling in pixels. At ratio 2, an image of 32 × 16 pixels is
        // 16 × 8 points, too wide: it is fitted into 28 × 28 pixels as 28 × 14, and with the ratio
        // set again it measures 14 × 7 points. Smaller images are not enlarged.
        const qreal ratio = copy.devicePixelRatio();
        copy = copy.scaled(QSize(int(14 * ratio), int(14 * ratio)), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        copy.setDevicePixelRatio(ratio);
    }
    return QIcon(QPixmap::fromImage(copy));
}

} // namespace

// Called here as well as in the base destructor, where the virtual call would no longer reach this
// class's teardown.
AssignedLabelValueEditor::~AssignedLabelValueEditor() { teardown(); }

QMenu* AssignedLabelValueEditor::labelsMenuInObjectsContainer(ECObjectsContainer* container, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    QAction* none = menu->addAction(menuIcon(ECLabel::noLabelIconPlatformImage()),
                                    localized(QStringLiteral("_Labels_NoLabelOption")));
    none->setData(QVariant());
    const QList<ECLabel*> labels = container ? container->availableLabels() : QList<ECLabel*>();
    if (!labels.isEmpty())
        menu->addSeparator();
    for (ECLabel* label : labels) {
        if (!label)
            continue;
        QAction* item = menu->addAction(menuIcon(label->labelIconPlatformImage()), label->title());
        item->setData(QVariant::fromValue<QObject*>(label));
    }
    return menu;
}

QList<ECLabel*> AssignedLabelValueEditor::observedLabels() const
{
    QList<ECLabel*> labels;
    for (const QPointer<ECLabel>& label : m_observedLabels)
        if (label)
            labels.append(label);
    return labels;
}

void AssignedLabelValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    // Without a container the pop-up still works, offering only "No label" and the edit item.
    m_objectsContainer
        = qobject_cast<ECObjectsContainer*>(objectFromVariant(valueDescription().value(K::ObjectsContainer)));
    if (m_objectsContainer)
        m_containerObservation = KeyValueObservation(m_objectsContainer, QStringLiteral("availableLabels"),
                                                     [this](const KeyValueObservation::Change&) { rebuildMenu(); });
    m_popUpButton = new VibrancyPopUpButton(this);
    m_popUpButton->setIconSize(QSize(14, 14));
    m_popUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_popUpButton->setMinimumContentsLength(4);
    // QComboBox emits activated for the user's choices only, so the setCurrentIndex in
    // valueInTargetDidChange does not write the value back to the target.
    connect(m_popUpButton, &QComboBox::activated, this, [this](int index) { popUpChanged(index); });
    m_popUpButton->show();
    rebuildMenu();
}

// Runs on every observed change, so it starts from nothing each time: old label observations go
// before new ones are added, otherwise a label would be observed twice.
void AssignedLabelValueEditor::rebuildMenu()
{
    if (!m_popUpButton || isTornDown())
        return;
    removeLabelObservers();
    QMenu* menu = labelsMenuInObjectsContainer(m_objectsContainer);
    m_popUpButton->clear();
    int index = 0;
    // A separator takes up an index in the combo box too, so index must count it or the item data
    // would land on the wrong row. With two labels: "No label" is 0, a separator 1, the labels 2
    // and 3, a separator 4 and the edit item 5.
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            m_popUpButton->insertSeparator(index++);
            continue;
        }
        m_popUpButton->addItem(action->icon(), action->text());
        m_popUpButton->setItemData(index, 0, TagRole);
        m_popUpButton->setItemData(index, action->data(), RepresentedObjectRole);
        ++index;
    }
    // The menu was only a source to copy from, and has no parent to delete it.
    delete menu;
    m_popUpButton->insertSeparator(index++);
    m_popUpButton->addItem(localized(QStringLiteral("_Labels_EditLabelsOption")));
    m_popUpButton->setItemData(index, EditLabelsTag, TagRole);
    addObserversToAllLabels();
    // Clearing the pop-up lost its selection, so it is taken from the target again.
    valueInTargetDidChange();
}

void AssignedLabelValueEditor::addObserversToAllLabels()
{
    if (!m_objectsContainer)
        return;
    for (ECLabel* label : m_objectsContainer->availableLabels()) {
        if (!label)
            continue;
        // Held in QPointers, so that observedLabels can leave out labels deleted since.
        m_observedLabels.append(label);
        for (const QString& key : { QStringLiteral("title"), QStringLiteral("labelIconPlatformImage") })
            m_labelObservations.push_back(std::make_unique<KeyValueObservation>(
                label, key, [this](const KeyValueObservation::Change&) { rebuildMenu(); }));
    }
}

void AssignedLabelValueEditor::removeLabelObservers()
{
    // Exactly the labels observed, even when the container's list has changed since.
    for (auto& observation : m_labelObservations)
        observation->invalidate();
    m_labelObservations.clear();
    m_observedLabels.clear();
}

void AssignedLabelValueEditor::valueInTargetDidChange()
{
    if (!m_popUpButton)
        return;
    QObject* value = objectFromVariant(targetValue());
    for (int i = 0; i < m_popUpButton->count(); ++i) {
        // Separators and the edit item hold no represented object, just like "No label", and must
        // not be taken for an empty value. QComboBox marks its separators with this accessible
        // description.
        if (m_popUpButton->itemData(i, Qt::AccessibleDescriptionRole).toString() == QLatin1String("separator")
            || m_popUpButton->itemData(i, TagRole).toInt() == EditLabelsTag)
            continue;
        if (objectFromVariant(m_popUpButton->itemData(i, RepresentedObjectRole)) == value) {
            m_popUpButton->setCurrentIndex(i);
            return;
        }
    }
}

void AssignedLabelValueEditor::popUpChanged(int index)
{
    if (!m_popUpButton || index < 0 || index >= m_popUpButton->count() || isTornDown())
        return;
    if (m_popUpButton->itemData(index, TagRole).toInt() == EditLabelsTag) {
        NotificationCenter::defaultCenter().post(LabelsEditRequestNotification, m_objectsContainer.data());
        // The pop-up already shows the edit item as chosen; this puts it back on the target's
        // label.
        valueInTargetDidChange();
        return;
    }
    QObject* label = objectFromVariant(m_popUpButton->itemData(index, RepresentedObjectRole));
    // No label is written as an empty value: a null object pointer does not convert.
    writeValue(label ? QVariant::fromValue<QObject*>(label) : QVariant(), QVariant());
}

void AssignedLabelValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    layoutPopUpButtonInValueColumn(m_popUpButton);
}

int AssignedLabelValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 40); }

// The base buildContent calls this before the button exists, hence the null check.
void AssignedLabelValueEditor::setEnable(bool enable)
{
    if (m_popUpButton)
        m_popUpButton->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}

// May run more than once, by an explicit call and again from the destructors; each step can be
// repeated without effect.
void AssignedLabelValueEditor::teardown()
{
    removeLabelObservers();
    m_containerObservation.invalidate();
    m_objectsContainer = nullptr;
    BaseTextDescriptionValueEditor::teardown();
}
