// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/InterfaceLibrary.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Loads widgets by name from an InterfaceLibrary and checks both outcomes: a registered builder
// makes the widgets and fills in the owner's pointers, and a name or owner that does not fit gives
// null and a logged warning. PaneOwner is the owner in both tests; its two QPointers are the
// outlets that the builder sets. Each expected warning is announced to QTest before the load that
// causes it.
class PaneOwner : public QObject {
public:
    QPointer<QLineEdit> nameField;
    QPointer<QWidget> contentView;
};

}

class TestInterfaceLibrary : public QObject {
    Q_OBJECT
private slots:
    void missingNameLogsDesignedMessage_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");

        // With no arguments given, %1 stands for the name that was asked for.
        QTest::newRow("widget") << "Widget NIB %1 not found" << QStringList {} << "Widget NIB GridWidget not found";
        QTest::newRow("sheet") << "Failed to load Sheet Window Nib '%1'" << QStringList {}
                               << "Failed to load Sheet Window Nib 'GridWidget'";
        QTest::newRow("view with class") << "Nib named '%1' failed loading from Class %2"
                                         << QStringList { "GridWidget", "BaseContentView" }
                                         << "Nib named 'GridWidget' failed loading from Class BaseContentView";
        QTest::newRow("by number, not by order")
            << "%2 holds %1" << QStringList { "GridWidget", "Pane" } << "Pane holds GridWidget";
        // Chained QString::arg calls would fail here: the first puts %2x in the text, and the
        // second would then fill that too, giving 'BaseContentViewx'.
        QTest::newRow("arguments are not filled in again")
            << "Nib named '%1' failed loading from Class %2" << QStringList { "%2x", "BaseContentView" }
            << "Nib named '%2x' failed loading from Class BaseContentView";
        // %10 is read as number ten, not as %1 followed by a zero, and a percent sign with no
        // digit after it is plain text.
        QTest::newRow("numbers without an argument stay")
            << "100% of %1, %2 and %10" << QStringList {} << "100% of GridWidget, %2 and %10";
    }

    void missingNameLogsDesignedMessage()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        InterfaceLibrary library;
        PaneOwner owner;
        // Must come before the load; QTest also fails the test if the announced message never
        // appears.
        QTest::ignoreMessage(QtWarningMsg, expected.toUtf8().constData());
        QCOMPARE(library.load(QStringLiteral("GridWidget"), &owner, format, arguments), nullptr);
    }

    void builderConnectsOutlets()
    {
        InterfaceLibrary library;
        library.registerBuilderFor<PaneOwner>(QStringLiteral("PreferencePaneGeneral"), [](PaneOwner* owner) {
            auto* content = new QWidget;
            auto* layout = new QVBoxLayout(content);
            owner->nameField = new QLineEdit(content);
            layout->addWidget(owner->nameField);
            owner->contentView = content;
            return content;
        });
        QVERIFY(library.contains(QStringLiteral("PreferencePaneGeneral")));

        PaneOwner first;
        PaneOwner second;
        // The builder gives its content no parent, so whoever loads it owns it. The views are
        // declared after their owners and so are destroyed before them.
        std::unique_ptr<QWidget> firstView(library.load(QStringLiteral("PreferencePaneGeneral"), &first));
        std::unique_ptr<QWidget> secondView(library.load(QStringLiteral("PreferencePaneGeneral"), &second));
        QVERIFY(firstView);
        // Every load builds a fresh set of widgets for its own owner.
        QVERIFY(firstView.get() != secondView.get());
        QCOMPARE(first.contentView.data(), firstView.get());
        QCOMPARE(first.nameField->parentWidget(), firstView.get());
        QCOMPARE(second.nameField->parentWidget(), secondView.get());

        // PaneOwner has no Q_OBJECT, so its meta-object also reports the class name QObject; the
        // name alone cannot tell the right owner from this one.
        QObject stranger;
        QTest::ignoreMessage(QtWarningMsg, "Interface file PreferencePaneGeneral cannot be built for owner QObject");
        QCOMPARE(library.load(QStringLiteral("PreferencePaneGeneral"), &stranger), nullptr);

        // Once unregistered, the name behaves like one that was never there, and the caller's own
        // format is used for the warning.
        library.unregisterBuilder(QStringLiteral("PreferencePaneGeneral"));
        QTest::ignoreMessage(QtWarningMsg, "Widget NIB PreferencePaneGeneral not found");
        QCOMPARE(
            library.load(QStringLiteral("PreferencePaneGeneral"), &first, QStringLiteral("Widget NIB %1 not found")),
            nullptr);
    }
};

QTEST_MAIN(TestInterfaceLibrary)
#include "tst_interfacelibrary.moc"
