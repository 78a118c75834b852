// SPDX-License-Identifier: GPL-3.0-or-later
#include "propertyeditor/PopUpValueEditor.h"

#include "controls/VibrancyPopUpButton.h"
#include "core/model/ECValueDescriptionKeys.h"
#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/Selector.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

namespace K = ECValueDescriptionKeys;

namespace {

// Nil: no value, a null string or a null object.
bool isNil(const QVariant& value)
{
    // In Qt 6 QVariant::isNull() does not look inside a string, so a null QString has to be asked
    // itself. An empty string that is not null still counts as a value.
    if (value.typeId() == QMetaType::QString)
        return value.toString().isNull();
    return !value.isValid() || value.isNull();
}

// Objects match by identity; strings, numbers and other values by value; nil matches only
// nil.
bool representedObjectsMatch(const QVariant& a, const QVariant& b)
{
    if (isNil(a) || isNil(b))
        return isNil(a) && isNil(b);
    // As soon as one side is an object the pointers decide, so an object never matches a string or
    // a number.
    QObject* objectA = objectFromVariant(a);
    QObject* objectB = objectFromVariant(b);
    if (objectA || objectB)
        return objectA == objectB;
    return a == b;
}

QIcon iconFromVariant(const QVariant& value)
{
    QPixmap pixmap;
    if (value.typeId() == QMetaType::QImage)
        pixmap = QPixmap::fromImage(value.value<QImage>());
    else if (value.typeId() == QMetaType::QPixmap)
        pixmap = value.value<QPixmap>();
    else if (value.typeId() == QMetaType::QIcon)
        pixmap = value.value<QIcon>().pixmap(14, 14);
    // A variant of another type, or an empty image, ends here and gives a null icon, which the
    // caller does not set.
    if (pixmap.isNull())
        return {};
    // Larger pictures shrink in proportion, so 28 by 14 becomes 14 by 7; smaller ones are not
    // enlarged.
    if (pixmap.width() > 14 || pixmap.height() > 14)
        pixmap = pixmap.scaled(14, 14, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return QIcon(pixmap);
}

} // namespace

void PopUpValueEditor::buildContent()
{
    BaseTextDescriptionValueEditor::buildContent();
    const QVariantMap description = valueDescription();
    const QStringList titles = description.value(K::PopUpMenuTitles).toStringList();
    const bool hasTags = description.contains(K::PopUpMenuTags);
    const QVariantList tags = description.value(K::PopUpMenuTags).toList();
    const bool hasObjects = description.contains(K::PopUpMenuRepresentedObjects);
    const QVariantList objects = description.value(K::PopUpMenuRepresentedObjects).toList();
    const QVariantList icons = description.value(K::PopUpMenuIconImages).toList();

    m_popUpButton = new VibrancyPopUpButton(this);
    m_popUpButton->setIconSize(QSize(14, 14));
    m_popUpButton->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_popUpButton->setMinimumContentsLength(4);
    // Each title takes exactly one row, separators included, so i is both the row and the index
    // into the tags, objects, icons and actions.
    for (int i = 0; i < titles.size(); ++i) {
        if (titles.at(i) == K::PopUpMenuSeparatorTitle)
            m_popUpButton->insertSeparator(i);
        else
            m_popUpButton->addItem(titles.at(i));
        // The presence of the tags key decides, not the length of its list: with a list that is
        // too short the remaining items get tag 0. Without the key the row is the tag, so "A", a
        // separator and "B" get 0, 0 and 2.
        const qint64 tag = hasTags ? tags.value(i).toLongLong() : (titles.at(i) == K::PopUpMenuSeparatorTitle ? 0 : i);
        m_popUpButton->setItemData(i, tag, TagRole);
        if (hasObjects && i < objects.size()) {
            m_popUpButton->setItemData(i, objects.at(i), RepresentedObjectRole);
            // The flag tells an item whose object is nil from an item that has no object, as both
            // give back a null variant.
            m_popUpButton->setItemData(i, true, HasRepresentedObjectRole);
        }
        if (i < icons.size()) {
            const QIcon icon = iconFromVariant(icons.at(i));
            if (!icon.isNull())
                m_popUpButton->setItemIcon(i, icon);
        }
    }
    // QComboBox may already have selected a row while items were added, so what it shows is
    // recorded before the target is read.
    m_shownIndex = m_popUpButton->currentIndex();
    // activated comes only from a choice by the user, so the setCurrentIndex() calls in this class
    // do not write back to the target.
    connect(m_popUpButton, &QComboBox::activated, this, [this](int index) { popUpChanged(index); });
    m_popUpButton->show();
    valueInTargetDidChange();
}

void PopUpValueEditor::valueInTargetDidChange()
{
    if (!m_popUpButton)
        return;
    const QVariant value = targetValue();
    if (BaseValueEditor::isNumber(value)) {
        // Stored even if no item carries the tag, so that popUpChanged() compares with the
        // target's real value and not with the row still shown.
        m_currentlySelectedTag = value.toLongLong();
        for (int i = 0; i < m_popUpButton->count(); ++i) {
            // Separators carry a tag as well, often 0, and must be passed over or a value of 0
            // could select one. QComboBox marks them with this accessible description.
            if (m_popUpButton->itemData(i, TagRole).toLongLong() == m_currentlySelectedTag
                && m_popUpButton->itemData(i, Qt::AccessibleDescriptionRole).toString() != QLatin1String("separator")) {
                m_popUpButton->setCurrentIndex(i);
                m_shownIndex = i;
                return;
            }
        }
        // A number is never compared with represented objects, even when no tag matched.
        return;
    }
    for (int i = 0; i < m_popUpButton->count(); ++i) {
        if (!m_popUpButton->itemData(i, HasRepresentedObjectRole).toBool())
            continue;
        if (representedObjectsMatch(m_popUpButton->itemData(i, RepresentedObjectRole), value)) {
            m_currentlySelectedRepresentedObject = value;
            m_popUpButton->setCurrentIndex(i);
            m_shownIndex = i;
            return;
        }
    }
    // No item matches: the selection stays.
}

void PopUpValueEditor::popUpChanged(int index)
{
    if (!m_popUpButton || index < 0 || index >= m_popUpButton->count())
        return;
    const qint64 tag = m_popUpButton->itemData(index, TagRole).toLongLong();
    const QVariant object = m_popUpButton->itemData(index, RepresentedObjectRole);
    // Choosing the current item again writes nothing. Both parts must match, because two items can
    // share a tag and differ in their object.
    if (tag == m_currentlySelectedTag && representedObjectsMatch(object, m_currentlySelectedRepresentedObject))
        return;
    const QVariantList actions = valueDescription().value(K::PopUpMenuActionDictionaries).toList();
    // Only a map makes the row a command; an entry of another type in the list leaves it an
    // ordinary choice.
    if (index < actions.size() && actions.at(index).typeId() == QMetaType::QVariantMap) {
        const QVariantMap action = actions.at(index).toMap();
        QObject* target = objectFromVariant(action.value(K::PopUpActionTarget));
        const QString selector = action.value(K::PopUpActionAction).toString();
        if (target && !selector.isEmpty())
            invokeSelector(target, selector, action.value(K::PopUpActionObject));
        // A command changes no value: show the value again.
        m_popUpButton->setCurrentIndex(m_shownIndex);
        // Runs after the old row is restored, so that a command which did alter the target is
        // reflected; if no item matches, the restored row stands.
        valueInTargetDidChange();
        return;
    }
    // The new selection is recorded before writeValue(), so a refresh during the write already
    // finds it.
    m_currentlySelectedTag = tag;
    m_shownIndex = index;
    QVariant value;
    if (m_popUpButton->itemData(index, HasRepresentedObjectRole).toBool()) {
        value = object; // nil stays nil
        m_currentlySelectedRepresentedObject = object;
    } else {
        value = QVariant(int(tag));
    }
    // A menu choice has no difference to pass on. With an invalid delta,
    // changeForAdditionalValueTargetsValueForKey() sets the value itself.
    writeValue(value, QVariant());
}

void PopUpValueEditor::layoutContent()
{
    BaseTextDescriptionValueEditor::layoutContent();
    layoutPopUpButtonInValueColumn(m_popUpButton);
}

int PopUpValueEditor::requiredHeightForWidth(double width) const { return heightWithMinimum(width, 40); }

void PopUpValueEditor::setEnable(bool enable)
{
    if (m_popUpButton)
        m_popUpButton->setEnabled(enable);
    BaseTextDescriptionValueEditor::setEnable(enable);
}
