// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/support/KTNormalValue.h"
#include "core/support/KTVectorValue.h"
#include "propertyeditor/PropertyEditorView.h"
#include "propertyeditor/PropertyEditorViewDelegateProtocol.h"

#include <QHash>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariant>

// An editable object of every value type the editors know, announcing each change the way
// the core's objects do (valueChanged after the change, nothing for an equal value).
class PropertyEditorTestTarget : public QObject {
    Q_OBJECT
    Q_PROPERTY(double number READ number WRITE setNumber)
    Q_PROPERTY(QPointF position READ position WRITE setPosition)
    Q_PROPERTY(QSizeF size READ size WRITE setSize)
    Q_PROPERTY(QRectF rect READ rect WRITE setRect)
    Q_PROPERTY(bool flag READ flag WRITE setFlag)
    Q_PROPERTY(bool editable READ editable WRITE setEditable)
    Q_PROPERTY(QString name READ name WRITE setName)
    Q_PROPERTY(int choice READ choice WRITE setChoice)
    Q_PROPERTY(QString choiceObject READ choiceObject WRITE setChoiceObject)
    Q_PROPERTY(QObject* choicePointer READ choicePointer WRITE setChoicePointer)
    Q_PROPERTY(KTVectorValue vector READ vector WRITE setVector)
    Q_PROPERTY(KTNormalValue normal READ normal WRITE setNormal)
    Q_PROPERTY(PropertyEditorTestTarget* child READ child WRITE setChild)

public:
    using QObject::QObject;

// Makes the getter, setter and member for one property. The setter ignores an equal value;
// otherwise it stores, counts and then announces, so a listener that reads the property back
// already sees the new value and the new count. On a new target setNumber(5) leaves
// writes["number"] at 1 and sends "number"; a second setNumber(5) does nothing. The point, size
// and rectangle types compare with a small tolerance, so a tiny move counts as equal. The name
// must match the Q_PROPERTY name, since it becomes the announced key.
#define TEST_TARGET_VALUE(Type, name, Setter, initial)                                                                 \
public:                                                                                                                \
    Type name() const { return m_##name; }                                                                             \
    void Setter(const Type& value)                                                                                     \
    {                                                                                                                  \
        if (m_##name == value)                                                                                         \
            return;                                                                                                    \
        m_##name = value;                                                                                              \
        ++writes[QStringLiteral(#name)];                                                                               \
        emit valueChanged(QStringLiteral(#name));                                                                      \
    }                                                                                                                  \
                                                                                                                       \
private:                                                                                                               \
    Type m_##name = initial;

    // Setting a property to the initial value given here is silent on a new target, for example
    // setNumber(0) or setEditable(true). A type with a comma in it, such as a map, cannot be
    // passed directly, because the preprocessor would split it into two arguments. Each use ends
    // in a private section, hence the access label after the list.
    TEST_TARGET_VALUE(double, number, setNumber, 0)
    TEST_TARGET_VALUE(QPointF, position, setPosition, QPointF())
    TEST_TARGET_VALUE(QSizeF, size, setSize, QSizeF())
    TEST_TARGET_VALUE(QRectF, rect, setRect, QRectF())
    TEST_TARGET_VALUE(bool, flag, setFlag, false)
    TEST_TARGET_VALUE(bool, editable, setEditable, true)
    TEST_TARGET_VALUE(QString, name, setName, QString())
    TEST_TARGET_VALUE(int, choice, setChoice, 0)
    TEST_TARGET_VALUE(QString, choiceObject, setChoiceObject, QString())
    TEST_TARGET_VALUE(KTVectorValue, vector, setVector, KTVectorValue())
    TEST_TARGET_VALUE(KTNormalValue, normal, setNormal, KTNormalValue())
#undef TEST_TARGET_VALUE

public:
    QObject* choicePointer() const { return m_choicePointer; }
    // Written by hand and unlike the generated setters: it announces every call, also for the
    // pointer already held, and does not count in writes. The object is not owned, so it must
    // outlive its use here or be replaced with null.
    void setChoicePointer(QObject* object)
    {
        m_choicePointer = object;
        emit valueChanged(QStringLiteral("choicePointer"));
    }
    PropertyEditorTestTarget* child() const { return m_child; }
    // Gives key paths a second step, such as child.number. The child is neither owned nor
    // reparented, and a change inside it is announced by the child itself, not by this object.
    // Like setChoicePointer it announces every call and leaves writes alone.
    void setChild(PropertyEditorTestTarget* child)
    {
        m_child = child;
        emit valueChanged(QStringLiteral("child"));
    }

    // Writes per key, so that tests can tell "wrote nothing" from "wrote the same".
    QHash<QString, int> writes;
    // Commands sent by pop-up items and buttons, with their argument.
    QStringList commands;
    // Runs parallel to commands: both slots append to both lists, so entry i here belongs to
    // command i.
    QVariantList commandArguments;

public slots:
    void runCommand(const QVariant& argument)
    {
        commands << QStringLiteral("runCommand");
        // Appended as one entry even when the argument holds a list, which keeps the two lists the
        // same length.
        commandArguments << argument;
    }
    void buttonPressed(QObject* sender)
    {
        commands << QStringLiteral("buttonPressed");
        // Keeps the bare pointer for comparing with the button that was pressed; it does not keep
        // that button alive.
        commandArguments << QVariant::fromValue(sender);
    }

signals:
    // Carries only the property name; the receiver reads the new value from the object.
    void valueChanged(const QString& key);

private:
    // Both pointers start as null, so a key path through child ends there until a test sets one.
    PropertyEditorTestTarget* m_child = nullptr;
    QObject* m_choicePointer = nullptr;
};

// Records what the view tells its owner.
class RecordingPropertyEditorDelegate : public PropertyEditorViewDelegateProtocol {
public:
    // Keys in the order they were reported, repeats included, so a test can check both order and
    // count.
    QStringList changedKeys;
    // Counts the calls only; the view and the flag that come with a request are dropped.
    int frameRequests = 0;
    void valueInPropertyEditorViewDidChange(PropertyEditorView*, const QString& key) override { changedKeys << key; }
    void frameOfPropertyEditorViewNeedsToChange(PropertyEditorView*, bool) override { ++frameRequests; }
};
