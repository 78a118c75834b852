// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECLogging.h"

#include <QtTest>

// Checks that a log call reaches Qt's message handler with the right level and text. Each expected
// message is announced before the call, and QtTest fails the test if it doesn't arrive.
class TestLogging : public QObject {
    Q_OBJECT
private slots:
    void levelsAndPrefix();
};

void TestLogging::levelsAndPrefix()
{
    QTimer sender;
    const QString rendered = QStringLiteral("Took %1 to render %2 sampled documents").arg(0.25, 0, 'f', 2).arg(12);
    QTest::ignoreMessage(QtInfoMsg, "QTimer: Took 0.25 to render 12 sampled documents");
    // The class name of the sender becomes the prefix; with a null sender the text stands alone.
    ECLogging::logFromObject(&sender, ECLogging::TypeInfo, rendered);
    // A message with format characters is logged as it stands.
    QTest::ignoreMessage(QtWarningMsg, "Exception: 100% failed %s");
    ECLogging::logFromObject(nullptr, ECLogging::TypeError, QStringLiteral("Exception: 100% failed %s"));
    QTest::ignoreMessage(QtInfoMsg, "unknown type goes to information");
    // A type outside the known ones isn't dropped but logged as information.
    ECLogging::logFromObject(nullptr, 7, QStringLiteral("unknown type goes to information"));
}

QTEST_MAIN(TestLogging)
#include "tst_logging.moc"
