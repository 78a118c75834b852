// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/support/ECPreferenceController.h"
#include "platform/foundation/UserDefaults.h"

#include <QtTest>

// Checks that the application and the core share one preference store, that defaults never
// overwrite a stored choice, and that bad folder names and path flatness values are refused.
// QtTest calls init and cleanup around each test and each table row, so every run has a new store
// installed as the standard one. The test object owns that store; UserDefaults and
// ECPreferenceController are handed plain pointers, or null to let go of them.
class TestPreferences : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void oneStoreShared();
    void followsAReplacedStandardStore();
    void coreDefaultsKeepUserValues_data();
    void coreDefaultsKeepUserValues();
    void userDataFolderNamedAfterBundle();
    void pathFlatness();

private:
    // Lives as long as the test object, so the files of earlier tests are still there; declared
    // first so that it is removed after the store.
    QTemporaryDir m_dir;
    std::unique_ptr<UserDefaults> m_store;
};

void TestPreferences::init()
{
    QVERIFY(m_dir.isValid());
    // The random number in the name gives the store an empty file, so values from an earlier test
    // can't leak in.
    m_store = std::make_unique<UserDefaults>(
        m_dir.filePath(QStringLiteral("defaults-%1.ini").arg(QRandomGenerator::global()->generate())));
    UserDefaults::setStandard(m_store.get());
}

void TestPreferences::cleanup()
{
    // Both pointers are cleared before the store is destroyed, so nothing is left pointing at it.
    ECPreferenceController::setStandardUserDefaults(nullptr);
    UserDefaults::setStandard(nullptr);
    m_store.reset();
}

void TestPreferences::oneStoreShared()
{
    // Null selects no store of its own, so the controller uses the standard one.
    ECPreferenceController::setStandardUserDefaults(nullptr);
    QCOMPARE(ECPreferenceController::userDefaults(), UserDefaults::standard());

    QSignalSpy changes(UserDefaults::standard(), &UserDefaults::valueChanged);
    ECPreferenceController::userDefaults()->setValue(ECPreferenceController::AnimateGUIKey, false);
    // The fallback is true, so false can only come from the stored value.
    QCOMPARE(UserDefaults::standard()->boolValue(QStringLiteral("EmblaraCorePreference_AnimateGUI"), true), false);
    QCOMPARE(changes.count(), 1);
    QVERIFY(!ECPreferenceController::animateGUI());

    // The application writes, the core reads the same value.
    UserDefaults::standard()->setValue(QStringLiteral("EmblaraPreference_LastSelectedClipartCategory"),
                                       QStringLiteral("Animals"));
    QCOMPARE(
        ECPreferenceController::userDefaults()->stringValue(ECPreferenceController::LastSelectedClipartCategoryKey),
        QStringLiteral("Animals"));
    UserDefaults::standard()->setValue(QStringLiteral("EmblaraCorePreference_ShowHintsForModifiersWhenDragging"),
                                       false);
    QVERIFY(!ECPreferenceController::showHintsForModifiersWhenDragging());
    // Writes pending changes to disk, because the QSettings below opens the file on its own.
    UserDefaults::standard()->synchronize();
    // Both wrote into one file.
    QSettings file(UserDefaults::standard()->filePath(), QSettings::IniFormat);
    QCOMPARE(file.value(QStringLiteral("EmblaraPreference_LastSelectedClipartCategory")).toString(),
             QStringLiteral("Animals"));
    QVERIFY(file.contains(QStringLiteral("EmblaraCorePreference_AnimateGUI")));
    QVERIFY(file.contains(QStringLiteral("EmblaraCorePreference_ShowHintsForModifiersWhenDragging")));
}

void TestPreferences::followsAReplacedStandardStore()
{
    ECPreferenceController::setStandardUserDefaults(nullptr);
    UserDefaults other(m_dir.filePath(QStringLiteral("other.ini")));
    UserDefaults::setStandard(&other);
    // The controller wasn't told of the change; it must look up the standard store on each call
    // and not hold on to the first one.
    QCOMPARE(ECPreferenceController::userDefaults(), &other);
    // Switched back before the local store goes out of scope.
    UserDefaults::setStandard(m_store.get());
    QCOMPARE(ECPreferenceController::userDefaults(), m_store.get());
}

void TestPreferences::coreDefaultsKeepUserValues_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("expected");
    // An invalid QVariant means that the key is left out of the store altogether.
    QTest::newRow("absent becomes on") << QVariant() << true;
    QTest::newRow("user turned it off") << QVariant(false) << false;
    QTest::newRow("user left it on") << QVariant(true) << true;
}

void TestPreferences::coreDefaultsKeepUserValues()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, expected);
    if (stored.isValid()) {
        m_store->setValue(ECPreferenceController::AnimateGUIKey, stored);
        m_store->setValue(ECPreferenceController::ShowHintsForModifiersWhenDraggingKey, stored);
    }
    ECPreferenceController::setStandardUserDefaults(nullptr);
    QCOMPARE(ECPreferenceController::animateGUI(), expected); // absent reads as on
    QCOMPARE(m_store->contains(ECPreferenceController::AnimateGUIKey), stored.isValid()); // selecting wrote nothing
    ECPreferenceController::registerCoreDefaultsIfAbsent();
    QVERIFY(m_store->contains(ECPreferenceController::AnimateGUIKey));
    // The fallback is the opposite of the expected value, so a key that wasn't written would make
    // this fail.
    QCOMPARE(m_store->boolValue(ECPreferenceController::AnimateGUIKey, !expected), expected);
    QCOMPARE(ECPreferenceController::animateGUI(), expected);
    QCOMPARE(ECPreferenceController::showHintsForModifiersWhenDragging(), expected);
}

void TestPreferences::userDataFolderNamedAfterBundle()
{
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    // Keeps the folders made by this test inside the temporary directory, away from the user's
    // real data.
    qputenv("XDG_DATA_HOME", m_dir.path().toLocal8Bit());
    ECPreferenceController::setApplicationBundleName(QStringLiteral("Emblara 4"));
    QCOMPARE(ECPreferenceController::applicationBundleName(), QStringLiteral("Emblara 4"));
    QCOMPARE(ECPreferenceController::userDataDirectory(), m_dir.path() + QStringLiteral("/Emblara 4"));
    // For another major version the number in the name is exchanged: Emblara 4 asked for 3 gives
    // Emblara 3.
    QCOMPARE(ECPreferenceController::userDataDirectoryOfMajorVersion(3), m_dir.path() + QStringLiteral("/Emblara 3"));
    QVERIFY(ECPreferenceController::createUserDataDirectoryIfNecessary());
    QVERIFY(QFileInfo(m_dir.path() + QStringLiteral("/Emblara 4")).isDir());

    // The name becomes one folder below the data directory, so blank names and names with a
    // separator or a parent reference are refused and the last good name stays.
    for (const char* bad : { "", "  ", "../evil", "a/b", ".." }) {
        // Announced again on each pass, since one call covers a single message.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Refusing application bundle name"));
        ECPreferenceController::setApplicationBundleName(QString::fromLatin1(bad));
        QCOMPARE(ECPreferenceController::applicationBundleName(), QStringLiteral("Emblara 4"));
    }
    if (saved.isEmpty())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", saved);
}

void TestPreferences::pathFlatness()
{
    ECPreferenceController::setDefaultPathFlatness(0.01);
    QCOMPARE(ECPreferenceController::defaultPathFlatness(), 0.01);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Ignoring path flatness"));
    ECPreferenceController::setDefaultPathFlatness(0.0);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Ignoring path flatness"));
    // NaN compares false with everything, so a plain test for zero or less would let it through;
    // it needs a case of its own.
    ECPreferenceController::setDefaultPathFlatness(qQNaN());
    QCOMPARE(ECPreferenceController::defaultPathFlatness(), 0.01);
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
