// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/InterfaceLibrary.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

namespace {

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

        QTest::newRow("widget") << "Widget NIB %@ not found" << QStringList {} << "Widget NIB GridWidget not found";
        QTest::newRow("sheet") << "Failed to load Sheet Window Nib '%@'" << QStringList {}
                               << "Failed to load Sheet Window Nib 'GridWidget'";
        QTest::newRow("view with class") << "Nib named '%@' failed loading from Class %@"
                                         << QStringList { "GridWidget", "BaseContentView" }
                                         << "Nib named 'GridWidget' failed loading from Class BaseContentView";
        QTest::newRow("names with placeholders stay literal") << "Widget NIB %@ not found" << QStringList { "%@x" }
                                                             << "Widget NIB %@x not found";
    }

    void missingNameLogsDesignedMessage()
    {
        QFETCH(QString, format);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        InterfaceLibrary library;
        PaneOwner owner;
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
        std::unique_ptr<QWidget> firstView(library.load(QStringLiteral("PreferencePaneGeneral"), &first));
        std::unique_ptr<QWidget> secondView(library.load(QStringLiteral("PreferencePaneGeneral"), &second));
        QVERIFY(firstView);
        // Every load builds a fresh set of widgets for its own owner.
        QVERIFY(firstView.get() != secondView.get());
        QCOMPARE(first.contentView.data(), firstView.get());
        QCOMPARE(first.nameField->parentWidget(), firstView.get());
        QCOMPARE(second.nameField->parentWidget(), secondView.get());

        QObject stranger;
        QTest::ignoreMessage(QtWarningMsg, "Interface file PreferencePaneGeneral cannot be built for owner QObject");
        QCOMPARE(library.load(QStringLiteral("PreferencePaneGeneral"), &stranger), nullptr);

        library.unregisterBuilder(QStringLiteral("PreferencePaneGeneral"));
        QTest::ignoreMessage(QtWarningMsg, "Widget NIB PreferencePaneGeneral not found");
        QCOMPARE(library.load(QStringLiteral("PreferencePaneGeneral"), &first, QStringLiteral("Widget NIB %@ not found")), nullptr);
    }
};

QTEST_MAIN(TestInterfaceLibrary)
#include "tst_interfacelibrary.moc"
