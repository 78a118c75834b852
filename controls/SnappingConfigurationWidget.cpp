// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/SnappingConfigurationWidget.h"

#include "platform/foundation/KeyValueCoding.h"
#include "platform/foundation/StringTables.h"
#include "platform/toolkit/InterfaceLibrary.h"

#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Turns "snapToGrid" into "_SnappingConfigurationWidget_SnapToGrid". The key must not be empty,
// since its first character is read.
QString titleKeyForKey(const QString& key)
{
    QString name = key;
    name[0] = name.at(0).toUpper();
    return QStringLiteral("_SnappingConfigurationWidget_") + name;
}
}

QStringList SnappingConfigurationWidget::snappingKeys()
{
    // Each string serves as the artboard's property key, the check box's object name and the base
    // of its title key, so renaming one affects all three. The order is the order of the boxes.
    return { QStringLiteral("snappingEnabled"), QStringLiteral("snapToObjects"), QStringLiteral("snapToRulerGuides"),
             QStringLiteral("snapToObjectsContainerBounds"), QStringLiteral("snapToGrid") };
}

void SnappingConfigurationWidget::registerInterface()
{
    // The constructor calls this for every widget, but the builder is needed only once per
    // program.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    InterfaceLibrary::shared().registerBuilderFor<SnappingConfigurationWidget>(
        QStringLiteral("SnappingConfigurationWidget"), [](SnappingConfigurationWidget* owner) -> QWidget* {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("SnappingConfigurationWidgetContentView"));
            auto* layout = new QVBoxLayout(content);
            layout->setContentsMargins(4, 4, 4, 4);
            for (const QString& key : snappingKeys()) {
                auto* box = new QCheckBox(localized(titleKeyForKey(key)), content);
                box->setObjectName(key);
                layout->addWidget(box);
                // Kept on the owner, because bind() and checkBoxForKey() search this list rather
                // than the content view.
                owner->m_checkBoxes.append(box);
            }
            content->resize(content->sizeHint());
            return content;
        });
}

SnappingConfigurationWidget::SnappingConfigurationWidget(ECObjectsContainer* objectsContainer)
    : m_objectsContainer(objectsContainer)
{
    registerInterface();
    if (objectsContainer) {
        // An artboard that goes away takes its settings with it.
        connect(objectsContainer, &QObject::destroyed, this, [this] {
            unbind();
            close();
        });
    }
}

SnappingConfigurationWidget::~SnappingConfigurationWidget() { unbind(); }

QCheckBox* SnappingConfigurationWidget::checkBoxForKey(const QString& key) const
{
    for (const QPointer<QCheckBox>& box : m_checkBoxes) {
        // Gives nullptr for an unknown key, and also before the interface has been built.
        if (box && box->objectName() == key)
            return box;
    }
    return nullptr;
}

void SnappingConfigurationWidget::interfaceDidLoad()
{
    BaseFloatingWidget::interfaceDidLoad();
    // The boxes exist only once the interface is loaded, so binding cannot happen in the
    // constructor.
    bind();
}

void SnappingConfigurationWidget::bind()
{
    // Drops earlier observations and the delegate registration first, so that binding again does
    // not double them.
    unbind();
    if (!m_objectsContainer) {
        // Without an artboard there is nothing to read or write, so the boxes are shown disabled.
        for (const QPointer<QCheckBox>& box : std::as_const(m_checkBoxes)) {
            if (box)
                box->setEnabled(false);
        }
        return;
    }
    m_document = m_objectsContainer->document();
    if (m_document)
        m_document->addDelegate(this);
    for (const QPointer<QCheckBox>& box : std::as_const(m_checkBoxes)) {
        if (!box)
            continue;
        const QString key = box->objectName();
        QPointer<QCheckBox> guard = box;
        m_observations.emplace_back(
            m_objectsContainer.data(), key,
            [guard](const KeyValueObservation::Change& change) {
                if (!guard || !change.newValue.isValid())
                    return;
                // Keeps the box from announcing a change that came from the artboard and not from
                // the user.
                const QSignalBlocker blocker(guard.data());
                guard->setChecked(change.newValue.toBool());
            },
            KeyValueObservation::Initial);
        // clicked comes from the user's action and not from setChecked(), so observed values are
        // not written back.
        connect(box, &QCheckBox::clicked, this, [this, key](bool checked) {
            // Writes only a real difference, so an unchanged value triggers no further change
            // notice.
            if (m_objectsContainer && valueForKeyPath(m_objectsContainer, key).toBool() != checked)
                setValueForKeyPath(m_objectsContainer, key, checked);
        });
    }
}

void SnappingConfigurationWidget::unbind()
{
    // Runs on closing, on removal of the artboard and from the destructor, possibly one after
    // another. Clearing the list and the document pointer makes a repeated call do nothing.
    m_observations.clear();
    if (m_document)
        m_document->removeDelegate(this);
    m_document = nullptr;
}

void SnappingConfigurationWidget::widgetWillClose()
{
    BaseFloatingWidget::widgetWillClose();
    unbind();
}

void SnappingConfigurationWidget::documentDidRemoveObjectsContainer(ECDocument*, ECObjectsContainer* container)
{
    // The document reports each removed artboard; only the one being configured closes this
    // widget.
    if (container != m_objectsContainer)
        return;
    unbind();
    close();
}
