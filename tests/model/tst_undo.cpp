// SPDX-License-Identifier: GPL-3.0-or-later
#include "helper_ModelKinds.h"

#include "core/model/ECColor.h"
#include "core/model/ECColorsContainer.h"
#include "core/model/ECDocument.h"
#include "core/model/ECGroupObject.h"
#include "core/model/ECLabel.h"
#include "core/model/ECObjectsContainer.h"
#include "core/model/ECObjectsContainerRulerGuide.h"
#include "core/support/ECUndo.h"

#include <QMetaProperty>
#include <QSignalSpy>
#include <QUndoStack>
#include <QtTest>

#include <memory>

namespace {

// A value of the same type that differs from the current one and survives clamping.
QVariant differentValue(const QVariant& current, QMetaType type)
{
    switch (type.id()) {
    case QMetaType::Bool:
        return !current.toBool();
    case QMetaType::Int:
        return current.toInt() == 0 ? 1 : 0;
    case QMetaType::Double:
        return current.toDouble() > 0.5 ? current.toDouble() - 0.25 : current.toDouble() + 0.25;
    case QMetaType::Float:
        return current.toFloat() > 0.5f ? current.toFloat() - 0.25f : current.toFloat() + 0.25f;
    case QMetaType::QString:
        return current.toString() + QStringLiteral("x");
    case QMetaType::QStringList:
        return current.toStringList() << QStringLiteral("x");
    case QMetaType::QPointF:
        return current.toPointF() + QPointF(3, 4);
    case QMetaType::QSizeF:
        return current.toSizeF() + QSizeF(5, 6);
    case QMetaType::QColor:
        return current.value<QColor>() == QColor(10, 20, 30) ? QColor(40, 50, 60) : QColor(10, 20, 30);
    default:
        return {};
    }
}

// Interface state and preview settings: announced, deliberately not undo steps.
const QStringList keysWithoutUndo { QStringLiteral("isCollapsed"), QStringLiteral("printInfoData"), QStringLiteral("effectsScaling") };

struct Fixture {
    std::unique_ptr<ECDocument> document { ECDocument::configuredDocumentWithEmptyObjectsContainer() };
    ECObjectsContainer* container() const { return document->primaryObjectsContainer(); }
    QUndoStack* stack() const { return document->undoManager(); }
};

QObject* makeTarget(const QString& kind, Fixture& f)
{
    ECObjectsContainer* container = f.container();
    if (kind == QLatin1String("TestBoxObject") || kind == QLatin1String("ECGroupObject")) {
        ECBaseObject* object = ECBaseObject::createObjectOfKind(kind, container);
        container->addObject(object);
        if (auto* group = qobject_cast<ECGroupObject*>(object)) {
            // A member, so that group-only keys (combine mode) are reachable too.
            auto* member = new TestBoxObject(container);
            group->addSubObject(member, 0);
            return member->enclosingGroupObject();
        }
        return object;
    }
    if (kind == QLatin1String("ECObjectsContainer"))
        return container;
    if (kind == QLatin1String("ECColor")) {
        ECColor* color = container->colorsContainer()->newColor();
        return color;
    }
    if (kind == QLatin1String("ECLabel"))
        return container->addNewLabel(QStringLiteral("L"), Qt::red);
    if (kind == QLatin1String("ECObjectsContainerRulerGuide")) {
        auto* guide = new ECObjectsContainerRulerGuide();
        container->addRulerGuide(guide);
        return guide;
    }
    if (kind == QLatin1String("ECDocument"))
        return f.document.get();
    return nullptr;
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT
private slots:
    void everySetterRecordsOneStepAndAnnounces_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("key");
        const QStringList kinds { QStringLiteral("TestBoxObject"), QStringLiteral("ECGroupObject"), QStringLiteral("ECObjectsContainer"),
                                  QStringLiteral("ECColor"), QStringLiteral("ECLabel"), QStringLiteral("ECObjectsContainerRulerGuide"),
                                  QStringLiteral("ECDocument") };
        for (const QString& kind : kinds) {
            Fixture f;
            QObject* target = makeTarget(kind, f);
            QVERIFY(target);
            const QMetaObject* meta = target->metaObject();
            for (int i = 0; i < meta->propertyCount(); ++i) {
                const QMetaProperty property = meta->property(i);
                const QString key = QString::fromLatin1(property.name());
                if (!property.isWritable() || key == QLatin1String("objectName"))
                    continue;
                if (!differentValue(property.read(target), property.metaType()).isValid())
                    continue;
                QTest::newRow(qPrintable(kind + QLatin1Char('.') + key)) << kind << key;
            }
        }
    }

    void everySetterRecordsOneStepAndAnnounces()
    {
        QFETCH(QString, kind);
        QFETCH(QString, key);
        Fixture f;
        QObject* target = makeTarget(kind, f);
        ECUndo::closeImplicitGroup(f.stack());
        const int before = f.stack()->count();
        const QByteArray name = key.toLatin1();
        const QVariant oldValue = target->property(name);
        const QVariant newValue = differentValue(oldValue, target->metaObject()->property(target->metaObject()->indexOfProperty(name)).metaType());
        QSignalSpy spy(target, SIGNAL(valueChanged(QString)));
        QVERIFY(target->setProperty(name, newValue));
        QCOMPARE(target->property(name), newValue);
        QVERIFY2(spy.contains(QVariantList { key }), "valueChanged(key) was not emitted");
        ECUndo::closeImplicitGroup(f.stack());
        if (keysWithoutUndo.contains(key)) {
            QCOMPARE(f.stack()->count(), before);
            return;
        }
        QCOMPARE(f.stack()->count(), before + 1);
        f.stack()->undo();
        QCOMPARE(target->property(name), oldValue);
        f.stack()->redo();
        QCOMPARE(target->property(name), newValue);
    }

    void twoChangesInOneEventAreOneStep()
    {
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        ECUndo::closeImplicitGroup(f.stack());
        const int before = f.stack()->count();
        box->setOpacity(0.5);
        box->setCornerRadius(7);
        // The implicit group closes when control returns to the event loop.
        QTRY_COMPARE(f.stack()->count(), before + 1);
        f.stack()->undo();
        QCOMPARE(box->opacity(), 1.0);
        QCOMPARE(box->cornerRadius(), 0.0);
        f.stack()->redo();
        QCOMPARE(box->opacity(), 0.5);
        QCOMPARE(box->cornerRadius(), 7.0);
    }

    void namedGroupAroundEditsUndoesInOneStep()
    {
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        ECUndo::closeImplicitGroup(f.stack());
        KTUndoManagerHelper::beginUndoGroup(f.stack(), QStringLiteral("Edit"));
        box->setRotation(30);
        QCoreApplication::processEvents();
        box->setUserName(QStringLiteral("Named"));
        QVERIFY(KTUndoManagerHelper::endUndoGroup(f.stack()));
        QCOMPARE(f.stack()->count(), 1);
        f.stack()->undo();
        QCOMPARE(box->rotation(), 0.0);
        QCOMPARE(box->userName(), QString());
    }

    void derivedKeysAreAnnounced_data()
    {
        QTest::addColumn<QString>("setKey");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("derivedKey");
        QTest::newRow("enabled → visible") << "enabled" << QVariant(false) << "visible";
        QTest::newRow("userName → displayName") << "userName" << QVariant(QStringLiteral("Sun")) << "displayName";
        QTest::newRow("position → frame") << "position" << QVariant(QPointF(10, 10)) << "frame";
        QTest::newRow("label → assignedLabel") << "assignedLabelIdentifier" << QVariant(QStringLiteral("id")) << "assignedLabel";
    }

    void derivedKeysAreAnnounced()
    {
        QFETCH(QString, setKey);
        QFETCH(QVariant, value);
        QFETCH(QString, derivedKey);
        Fixture f;
        auto* box = new TestBoxObject(f.container());
        f.container()->addObject(box);
        QSignalSpy spy(box, &ECBaseObject::valueChanged);
        box->setProperty(setKey.toLatin1(), value);
        QVERIFY(spy.contains(QVariantList { derivedKey }));
    }

    void contentNumberChangesWithEveryEdit()
    {
        Fixture f;
        auto* group = new ECGroupObject(f.container());
        f.container()->addObject(group);
        auto* box = new TestBoxObject(f.container());
        group->addSubObject(box, 0);
        const quint64 groupBefore = group->contentIsDirtyMagicNumber();
        const quint64 boxBefore = box->contentIsDirtyMagicNumber();
        box->setCornerRadius(3);
        QVERIFY(box->contentIsDirtyMagicNumber() != boxBefore);
        QVERIFY(group->contentIsDirtyMagicNumber() != groupBefore);
    }
};

QTEST_MAIN(TestUndo)
#include "tst_undo.moc"
