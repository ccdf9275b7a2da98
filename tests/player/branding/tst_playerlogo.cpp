/*
 * Drives the logo through its two brand states and checks what a click does in each. Brand and
 * home page are shared state: the first is kept in the PlayerBranding singleton, the second in the
 * platform settings that the logo reads when it opens the page. Addresses sent to the desktop are
 * caught by handlers and gathered in a list, so a test can compare them and no browser starts.
 */
#include "platform/core/Platform.h"
#include "player/branding/PlayerBranding.h"
#include "player/branding/PlayerLogo.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

#include <QDesktopServices>
#include <QQmlEngine>
#include <QSettings>

using namespace tolmaren;
using player::branding::PlayerBranding;
using player::branding::PlayerLogo;

class TestPlayerLogo : public QObject
{
    Q_OBJECT
    QList<QUrl> m_opened;

public slots:
    // Called by name through the handlers set below, so it has to be a slot. It is a public one
    // because QTest runs private slots as tests.
    void openUrl(const QUrl &url) { m_opened << url; }

private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(engine);
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "openUrl");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "openUrl");
        // File addresses are caught too, so that one wrongly let through is recorded and counted
        // instead of opened.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "openUrl");
    }
    void cleanupTestCase()
    {
        // The handlers point at this object and must be gone before it is.
        for (const char *scheme : {"https", "http", "file"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    void init() { m_opened.clear(); }
    // The singleton outlives each test, so a brand set by one would otherwise reach the next.
    void cleanup() { PlayerBranding::instance().resetForTests(); }

    void defaultLogoOpensTheHomePage()
    {
        test::TempUserFolder home;
        platform::Platform::settings().setValue(QString::fromLatin1(PlayerLogo::HOME_PAGE_KEY), QStringLiteral("https://maker.example/"));
        test::OffscreenWindow w(200, 200);
        PlayerLogo logo;
        logo.setSize(QSizeF(96, 96));
        w.add(&logo);
        QCOMPARE(logo.skinState(), QStringLiteral("defaultBrand"));
        QVERIFY(logo.part(QStringLiteral("defaultLogo")));
        QVERIFY(!logo.part(QStringLiteral("brandlessLogo")));
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(48, 48));
        QCOMPARE(m_opened, QList<QUrl>({QUrl(QStringLiteral("https://maker.example/"))}));

        // Only a web address goes to the browser.
        platform::Platform::settings().setValue(QString::fromLatin1(PlayerLogo::HOME_PAGE_KEY), QStringLiteral("file:///etc/passwd"));
        logo.openHomePage();
        // Still the one address from the click: the file address was dropped.
        QCOMPARE(m_opened.size(), 1);
    }

    void brandlessLogoDoesNothing()
    {
        PlayerBranding::instance().setIsBrandless(true);
        test::OffscreenWindow w(200, 200);
        PlayerLogo logo;
        logo.setSize(QSizeF(96, 96));
        w.add(&logo);
        QCOMPARE(logo.skinState(), QStringLiteral("brandless"));
        // A state's content is made only once the state is entered.
        QVERIFY(!logo.part(QStringLiteral("defaultLogo")));
        QObject *picture = logo.part(QStringLiteral("brandlessLogo"));
        QVERIFY(picture);
        QCOMPARE(picture->property("source").toUrl(), PlayerBranding::instance().brandlessLogo());
        // The picture may load after the state is entered, so its status is polled.
        QTRY_COMPARE(picture->property("status").toInt(), 1); // Image.Ready
        QTest::mouseClick(w.window(), Qt::LeftButton, {}, QPoint(48, 48));
        QVERIFY(m_opened.isEmpty());

        // Back to the maker's logo: its content is made now and kept after.
        PlayerBranding::instance().setIsBrandless(false);
        QVERIFY(logo.part(QStringLiteral("defaultLogo")));
        PlayerBranding::instance().setIsBrandless(true);
        QVERIFY(logo.part(QStringLiteral("defaultLogo")));
        QCOMPARE(logo.skinState(), QStringLiteral("brandless"));
    }
};

TOLMAREN_TEST_MAIN(TestPlayerLogo)
#include "tst_playerlogo.moc"
