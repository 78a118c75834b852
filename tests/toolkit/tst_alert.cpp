// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/toolkit/Alert.h"

#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

#include <optional>

namespace {

// Clicks and types at real alerts and checks the code and suppression flag they hand back. A test
// fills an Alert, opens it as a QMessageBox and picks a button by its text through buttonTitled.
// The sheet tests get their answer in a callback that writes to a local optional, so an empty
// optional means that nothing has been answered yet. Codes count up from 1000 in the order the
// buttons were added. runModal blocks instead, so its test has to queue the clicks before the
// call.
QPushButton* buttonTitled(QMessageBox* box, const QString& title)
{
    for (QAbstractButton* button : box->buttons()) {
        // The text is compared whole, so a mnemonic ampersand in a label would keep it from
        // matching.
        if (button->text() == title)
            return qobject_cast<QPushButton*>(button);
    }
    // Null means that no button has the title; the cast above gives null too for a button that is
    // not a QPushButton.
    return nullptr;
}

struct Answer {
    int code = 0;
    bool suppressed = false;
};

}

class TestAlert : public QObject {
    Q_OBJECT
private slots:
    void answersByButtonPosition_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<QString>("clicked");
        QTest::addColumn<bool>("tickSuppression");
        QTest::addColumn<int>("expectedCode");

        const QStringList three { "Save", "Cancel", "Don't Save" };
        // The code is 1000 plus the position in the list: Save is at 0 and gives 1000, Don't Save
        // is at 2 and gives 1002.
        QTest::newRow("first button") << three << "Save" << false << 1000;
        QTest::newRow("second button") << three << "Cancel" << false << 1001;
        QTest::newRow("third button") << three << "Don't Save" << false << 1002;
        QTest::newRow("first button, suppressed") << three << "Save" << true << 1000;
        QTest::newRow("third button, suppressed") << three << "Don't Save" << true << 1002;
        QTest::newRow("two actions, second")
            << QStringList { "Vectorize", "Place Image" } << "Place Image" << false << 1001;
    }

    void answersByButtonPosition()
    {
        QFETCH(QStringList, titles);
        QFETCH(QString, clicked);
        QFETCH(bool, tickSuppression);
        QFETCH(int, expectedCode);

        QMainWindow window;
        auto* view = new QLabel(QStringLiteral("canvas"));
        window.setCentralWidget(view);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        Alert alert;
        alert.setMessageText(QStringLiteral("Keep your changes?"));
        alert.setInformativeText(QStringLiteral("They are lost otherwise."));
        alert.setAlertStyle(Alert::CriticalAlertStyle);
        for (const QString& title : titles)
            alert.addButton(title);
        alert.setShowsSuppressionButton(true);

        std::optional<Answer> answer;
        QPointer<QMessageBox> box = alert.beginSheetModalForWindow(view, [&answer](int code, bool suppressed) {
            answer = Answer { code, suppressed };
        });
        QVERIFY(box);
        // The sheet was asked for on the label, but it has to belong to the label's top-level
        // window for window modality to block the right one.
        QCOMPARE(box->parentWidget(), &window);
        QCOMPARE(box->windowModality(), Qt::WindowModal);
        QCOMPARE(box->informativeText(), QStringLiteral("They are lost otherwise."));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QVERIFY(box->checkBox());

        // Ticked before the button is clicked, because that click ends the alert and takes the
        // check box with it.
        if (tickSuppression)
            QTest::mouseClick(box->checkBox(), Qt::LeftButton);
        QPushButton* button = buttonTitled(box, clicked);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);

        QTRY_VERIFY(answer.has_value());
        QCOMPARE(answer->code, expectedCode);
        QCOMPARE(answer->suppressed, tickSuppression);
        // A QPointer turns null only when its object is destroyed, so this checks that the
        // answered box is deleted and not just hidden.
        QTRY_VERIFY(box.isNull());
    }

    void escapeOnlyCancels_data()
    {
        QTest::addColumn<QStringList>("titles");
        QTest::addColumn<int>("expectedCode"); // 0 = Escape does nothing

        QTest::newRow("cancel in the middle") << QStringList { "Save", "Cancel", "Don't Save" } << 1001;
        QTest::newRow("cancel last") << QStringList { "Vectorize", "Place Image", "Cancel" } << 1002;
        QTest::newRow("no cancel button") << QStringList { "Vectorize", "Place Image" } << 0;
        // With no button added the alert supplies an OK of its own, and Escape answers as that
        // first button, 1000.
        QTest::newRow("no buttons: OK") << QStringList {} << 1000;
    }

    void escapeOnlyCancels()
    {
        QFETCH(QStringList, titles);
        QFETCH(int, expectedCode);

        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        Alert alert;
        alert.setMessageText(QStringLiteral("Open the image?"));
        for (const QString& title : titles)
            alert.addButton(title);
        std::optional<int> code;
        QPointer<QMessageBox> box
            = alert.beginSheetModalForWindow(&window, [&code](int answer, bool) { code = answer; });
        QVERIFY(QTest::qWaitForWindowExposed(box));
        QTest::keyClick(box, Qt::Key_Escape);
        if (expectedCode == 0) {
            // Gives an answer that was queued by the key press the chance to arrive before the
            // test states that there is none.
            QCoreApplication::processEvents();
            QVERIFY(!code.has_value());
            QVERIFY(box && box->isVisible());
            // The ignored Escape must leave the alert in working order: its first button still
            // answers 1000.
            QTest::mouseClick(buttonTitled(box, titles.first()), Qt::LeftButton);
            QTRY_COMPARE(code.value_or(0), 1000);
        } else {
            QTRY_VERIFY(code.has_value());
            QCOMPARE(*code, expectedCode);
        }
    }

    void noWindowIsApplicationModal()
    {
        Alert alert;
        alert.setMessageText(QStringLiteral("No window"));
        alert.addButton(QStringLiteral("OK"));
        std::optional<int> code;
        QPointer<QMessageBox> box
            = alert.beginSheetModalForWindow(nullptr, [&code](int answer, bool) { code = answer; });
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        QVERIFY(!box->parentWidget());
        // This alert never asked for the suppression button, so the box has no check box at all.
        QVERIFY(!box->checkBox());
        QTest::mouseClick(buttonTitled(box, QStringLiteral("OK")), Qt::LeftButton);
        QTRY_COMPARE(code.value_or(0), 1000);
    }

    void runModalAnswersClickedButton()
    {
        Alert alert;
        alert.setMessageText(QStringLiteral("Blocking"));
        alert.addButton(QStringLiteral("Continue"));
        alert.addButton(QStringLiteral("Stop"));
        alert.setShowsSuppressionButton(true);
        // A zero timer fires only once an event loop runs, and here that is the loop inside
        // runModal. Queued after the call it would never run, as runModal waits for a click.
        QTimer::singleShot(0, this, [] {
            // runModal hands out no pointer to its box, so the box is looked up among the visible
            // top-level widgets.
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(widget);
                if (box && box->isVisible()) {
                    QTest::mouseClick(box->checkBox(), Qt::LeftButton);
                    QTest::mouseClick(buttonTitled(box, QStringLiteral("Stop")), Qt::LeftButton);
                }
            }
        });
        bool suppressed = false;
        QCOMPARE(alert.runModal(&suppressed), 1001);
        QVERIFY(suppressed);
    }
};

QTEST_MAIN(TestAlert)
#include "tst_alert.moc"
