/*
 * Pins down small lookups that the rest of the program relies on: the creative kind for a file
 * extension, the joining of URL parts, one property name and the proxy fallback for each runtime
 * kind. Most checks are table-driven and call static helpers. The proxy test also changes the
 * process-wide runtime kind, which cleanup() puts back to desktop after every test and row.
 */
#include "conf/ConfManager.h"
#include "consts/CreativeConst.h"
#include "platform/core/Platform.h"
#include "support/TestMain.h"
#include "utils/CreativeUtils.h"

using tolmaren::conf::ConfManager;
using tolmaren::platform::Platform;
using tolmaren::utils::CreativeUtils;

class TestCreativeUtils : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        Platform::setRuntimeKind(QString::fromLatin1(Platform::RUNTIME_DESKTOP));
    }

    void kindByExtension_data()
    {
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("kind");
        for (const char *e : {"jpg", "JPG", "Jpeg", "gif", "PNG"})
            QTest::newRow(e) << e << "image";
        for (const char *e : {"mov", "avi", "Mp4", "mpeg", "FLV"})
            QTest::newRow(e) << e << "movie";
        QTest::newRow("SWF") << "SWF" << "swf";
        QTest::newRow("html") << "html" << "html";
        QTest::newRow("HTM") << "HTM" << "html";
        QTest::newRow("cnt") << "cnt" << "cnt";
        QTest::newRow("CNT") << "CNT" << "cnt";
        // Near misses give an empty kind: only whole extensions match, and neither a trailing
        // blank nor a leading dot is stripped. A null QString compares equal to "", so the rows do
        // not tell a null result from an empty one.
        for (const char *e : {"c", "cn", "cntx", "webm", "jpg ", ".jpg", ""})
            QTest::newRow(qPrintable(QStringLiteral("unknown '%1'").arg(e))) << e << "";
        QTest::newRow("null") << QString() << "";
    }

    void kindByExtension()
    {
        QFETCH(QString, ext);
        QFETCH(QString, kind);
        QCOMPARE(CreativeUtils::getCreativeTypeByExt(ext), kind);
    }

    void createUrl()
    {
        QCOMPARE(CreativeUtils::createUrl("https://host:8443/PlayerBackend", "/creative/get/", "a1b2.jpg"),
                 QString("https://host:8443/PlayerBackend/creative/get/a1b2.jpg"));
        // Nothing added or removed at the joins.
        QCOMPARE(CreativeUtils::createUrl("http://h/", "/creative/getcontent/", "/k.cnt"),
                 QString("http://h//creative/getcontent//k.cnt"));
    }

    void soundVolumeProperty()
    {
        QCOMPARE(QString(tolmaren::consts::CreativeConst::CREATIVE_PROPERTY_SOUND_VOLUME), QString("soundVolume"));
    }

    void rssProxyByRuntime_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("proxy");
        QTest::newRow("Desktop") << "Desktop" << false;
        QTest::newRow("PlugIn") << "PlugIn" << true;
        QTest::newRow("Mobile") << "Mobile" << true;
        // The kind is compared with its letter case, unlike the extensions above, so "desktop" is
        // treated as not being the desktop runtime.
        QTest::newRow("desktop lower case") << "desktop" << true;
    }

    void rssProxyByRuntime()
    {
        QFETCH(QString, kind);
        QFETCH(bool, proxy);
        Platform::setRuntimeKind(kind);
        // The same instance serves all rows, so the answer has to follow the current runtime kind.
        // A value stored when the instance was first built would fail once the kind changes.
        QCOMPARE(ConfManager::instance().rssServerProxyFallback(), proxy);
        QCOMPARE(&ConfManager::instance(), &ConfManager::instance());
    }
};

TOLMAREN_TEST_MAIN(TestCreativeUtils)
#include "tst_creativeutils.moc"
