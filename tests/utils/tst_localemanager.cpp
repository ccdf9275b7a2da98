/*
 * Checks the table of interface texts, both from C++ and through a QML binding. All tests work on
 * the one instance of the process, so a text changed by one test is seen by those after it and has
 * to be put back. Keys are fixed: texts can be replaced, but setting an unknown key adds nothing.
 */
#include "support/TestMain.h"
#include "utils/LocaleManager.h"

#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>

using tolmaren::utils::LocaleManager;

class TestLocaleManager : public QObject
{
    Q_OBJECT
private slots:
    void singleton()
    {
        LocaleManager &a = LocaleManager::instance();
        QCOMPARE(&LocaleManager::instance(), &a);
        try {
            // The instance already exists at this point, so this constructor has to throw. The
            // last check of the test makes sure that the failed attempt did not replace the first
            // instance.
            LocaleManager second;
            QFAIL("a second table was made");
        } catch (const std::exception &e) {
            QCOMPARE(QString(e.what()), QString("Only one LocaleManager instance should be instantiated"));
        }
        QCOMPARE(&LocaleManager::instance(), &a);
    }

    void rows_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("msg_Error") << "msg_Error" << "Error";
        QTest::newRow("words of the key") << "msg_WrongUserOrPassword" << "Wrong user or password";
        QTest::newRow("acronym") << "msg_FPSDoesNotMatch" << "FPS does not match";
        QTest::newRow("lower-case key") << "msg_processing" << "processing";
        QTest::newRow("folder name") << "txt_RootFolder" << "Root folder";
        QTest::newRow("OK") << "msg_OK" << "OK";
    }

    void rows()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        QCOMPARE(LocaleManager::instance().text(key), text);
    }

    // Holds the number and order of the keys, so adding, removing or moving one means adjusting
    // these numbers. The index counts from zero: msg_Error is the 92nd key.
    void everyKeyInOrder()
    {
        const QStringList &keys = LocaleManager::messageKeys();
        QCOMPARE(keys.size(), 148);
        QCOMPARE(keys.first(), QString("msg_WrongUserOrPassword"));
        QCOMPARE(keys.last(), QString("msg_Group"));
        QCOMPARE(keys.indexOf("msg_Error"), 91);
        for (const QString &k : keys)
            QVERIFY2(!LocaleManager::instance().text(k).isEmpty(), qPrintable(k));
        QCOMPARE(LocaleManager::instance().count(), 148);
    }

    // getText hands back the key itself, unlike text, which would give "Error" for the same
    // argument.
    void getTextGivesItsArgument()
    {
        QCOMPARE(LocaleManager::instance().getText("msg_Error"), QString("msg_Error"));
        QCOMPARE(LocaleManager::instance().getText(""), QString(""));
    }

    void changedTextIsFollowed()
    {
        LocaleManager &m = LocaleManager::instance();
        QQmlEngine engine;
        // The engine does not take ownership of a context property, so the shared instance
        // outlives it. The binding reads msg_Error as a property and is evaluated again when that
        // property notifies.
        engine.rootContext()->setContextProperty("locale", &m);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { property string title: locale.msg_Error }", QUrl());
        // create returns null when the QML has errors, and otherwise an object the caller owns.
        // Declared after the engine, it is destroyed before it.
        std::unique_ptr<QObject> binding(component.create());
        QVERIFY2(binding, qPrintable(component.errorString()));
        QCOMPARE(binding->property("title").toString(), QString("Error"));

        QSignalSpy changed(&m, &LocaleManager::textChanged);
        // One change must give exactly one signal carrying the key, and both the C++ getter and
        // the binding must then show the new text.
        m.setText("msg_Error", "Fehler");
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString("msg_Error"));
        QCOMPARE(m.msg_Error(), QString("Fehler"));
        QCOMPARE(binding->property("title").toString(), QString("Fehler"));

        m.setText("msg_NoSuchKey", "x"); // only the table's members
        QVERIFY(!m.contains("msg_NoSuchKey"));
        // Puts the text back because rows expects "Error" from the same instance.
        m.setText("msg_Error", "Error");
    }
};

TOLMAREN_TEST_MAIN(TestLocaleManager)
#include "tst_localemanager.moc"
