/*
 * Runs the real player application in temporary user folders and checks what its static
 * preparation, construction and start each leave behind: logging, the download queue, native
 * handlers, the first view, pop-ups, icons and branding. Where a test calls prepare, it does so
 * before building the player, because logging and branding have to be set by then. Log manager,
 * branding and the two mobile handlers are process-wide, so cleanup resets them between tests.
 */
#include "app/MobilePlayer.h"
#include "app/MobilePlayerBrandless.h"
#include "log/LogLevel.h"
#include "log/LogsManager.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "mobile/player/ANEClipboard.h"
#include "mobile/player/ANEICSHandler.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "platform/core/Platform.h"
#include "components/popup/ErrorPopUpHandle.h"
#include "player/branding/PlayerBranding.h"
#include "player/utils/BusyIndicator.h"
#include "player/utils/ErrorPopUpService.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "utils/CacheUtil.h"
#include "views/MobilePlayerHomeView.h"

#include <QDirIterator>
#include <QGuiApplication>
#include <QIcon>
#include <QQuickWindow>

using namespace tolmaren;
using app::MobilePlayer;
using log::LogsManager;
using player::branding::PlayerBranding;

namespace {
// The text of every log file of the run.
QString logText(const test::TempUserFolder &home)
{
    // QDirIterator promises no sorted order, so positions in the joined text say something about
    // time only for lines of the same file.
    QString text;
    QDirIterator it(home.filePath(QStringLiteral("Tolmaren/Logs")), {QStringLiteral("*.log")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that can't be opened adds nothing, and the caller then sees its lines as missing.
        if (f.open(QIODevice::ReadOnly))
            text += QString::fromUtf8(f.readAll());
    }
    return text;
}

// A pixel of the window's icon drawn at 64 px.
QColor iconPixel(const MobilePlayer &player, int x, int y)
{
    // Coordinates run from 0 to 63. A point outside the image gives an invalid colour, so the
    // comparison in the test fails instead of passing by chance.
    return player.window()->icon().pixmap(QSize(64, 64)).toImage().pixelColor(x, y);
}
} // namespace

class TestMobilePlayer : public QObject
{
    Q_OBJECT
private slots:
    void cleanup()
    {
        // Qt Test calls cleanup after each test function, also after one that failed, so a test
        // that stops half way doesn't hand its singletons to the next.
        LogsManager::resetForTests();
        PlayerBranding::instance().resetForTests();
        mobile::player::MobileClipboard::setClipboard(nullptr);
        mobile::player::ICSHandler::setHandler(nullptr);
    }

    void startUpInOrder()
    {
        test::TempUserFolder home;
        // Logging has to be on before the player is built, since the end of this test looks for
        // lines written during construction.
        MobilePlayer::prepare();
        QVERIFY(LogsManager::enabled());
        QCOMPARE(LogsManager::logLevel(), log::LogLevel::DEBUG);
        QCOMPARE(*LogsManager::logStrategyType(), QStringLiteral("textFile"));

        QStringList order;
        {
            // The inner scope destroys the player before the instance pointers are checked and the
            // log is read.
            MobilePlayer player;
            QCOMPARE(MobilePlayer::instance(), &player);
            QVERIFY(player.firstTimeRun());
            QVERIFY(player.loaderManager());
            QCOMPARE(manager::LoaderManager::instance(), player.loaderManager());
            // The cache switch is on and the file cache reads it through the application.
            QVERIFY(player.loaderManager()->cacheToLocaleFile());
            QVERIFY(utils::CacheUtil::canCacheToFile());
            QCOMPARE(&manager::ServerManager::instance(), player.serverManager());

            // Connected before start(), which emits the signal; a later connection would leave the
            // list empty. The text recorded depends on the moment of the signal: the navigator
            // must exist but have no active view yet.
            connect(&player, &MobilePlayer::initialize, this, [&] {
                order << (player.navigator() && !player.navigator()->activeView() ? "initialize before the first view"
                                                                                   : "initialize late");
            });
            player.start(false);
            // Comparing the whole list also proves that the signal came once, since a second
            // emission would add a second entry.
            QCOMPARE(order, QStringList({"initialize before the first view"}));
            QVERIFY(dynamic_cast<mobile::player::ANEClipboard *>(&mobile::player::MobileClipboard::clipboard()));
            QVERIFY(dynamic_cast<mobile::player::ANEICSHandler *>(&mobile::player::ICSHandler::handler()));
            QVERIFY(qobject_cast<views::MobilePlayerHomeView *>(player.navigator()->activeView()));
            // True before start() and false after it, in the same run: starting is what uses up
            // the first run.
            QVERIFY(!player.firstTimeRun());
            QVERIFY(player.isOnStage());
        }
        // Both instance pointers must be cleared with the player, or later code would reach a
        // destroyed object.
        QVERIFY(!MobilePlayer::instance());
        QVERIFY(!manager::LoaderManager::instance());

        // Constructor and initialization lines are in the text file, in order.
        const QString text = logText(home);
        // The position only shows that a debug line of the player is there; the order check below
        // starts afresh.
        const qsizetype queue = text.indexOf(QStringLiteral("[DEBUG] [MobilePlayer#"));
        QVERIFY2(queue >= 0, qPrintable(text));
        QStringList lines;
        for (const char *line : {"download queue created, file cache on", "server manager created",
                                 "native clipboard installed", "navigation-bar handler installed"})
            lines << QString::fromLatin1(line);
        // Starting at -1 lets the first line stand at position 0. It also catches a missing line:
        // indexOf then returns -1, which is never greater than the last position, so absence and
        // wrong order fail the same check.
        qsizetype at = -1;
        for (const QString &line : lines) {
            const qsizetype next = text.indexOf(line);
            QVERIFY2(next > at, qPrintable(line));
            at = next;
        }
    }

    void loaderPopUpsAndBusyIndicator()
    {
        test::TempUserFolder home;
        MobilePlayer player;
        player.start(false);
        // The service hands out the interface only; the cast shows that start() has put the
        // application's own pop-up behind it.
        player::utils::IErrorPopUp *popUp = player::utils::ErrorPopUpService::create();
        QVERIFY(qobject_cast<components::popup::ErrorPopUpHandle *>(popUp));
        popUp->show(QStringLiteral("Error"), QStringLiteral("Can't load screen playlist"));
        QCOMPARE(player.popUpLayer()->popUps().size(), 1);
        QVERIFY(popUp->isOpen());

        QObject *busy = player.window()->findChild<QObject *>(QStringLiteral("busyIndicator"));
        QVERIFY(busy);
        // Reading a property that doesn't exist also gives false, so the check for true after
        // show() is the one that proves the name is right.
        QVERIFY(!busy->property("running").toBool());
        player::utils::BusyIndicator::show();
        QVERIFY(busy->property("running").toBool());
        player::utils::BusyIndicator::hide();
        QVERIFY(!busy->property("running").toBool());
    }

    void windowShowsTheIcon()
    {
        test::TempUserFolder home;
        MobilePlayer player;
        player.start(false);
        // The logo's blue, from the application's resources, on the window and the application.
        QCOMPARE(iconPixel(player, 32, 8), QColor(0x2f6db3));
        QCOMPARE(QGuiApplication::windowIcon().pixmap(QSize(64, 64)).toImage().pixelColor(32, 8), QColor(0x2f6db3));
    }

    void brandlessBuild()
    {
        test::TempUserFolder home;
        app::MobilePlayerBrandless::prepare();
        // Branding is off before the application exists.
        QVERIFY(PlayerBranding::instance().isBrandless());
        // The label is compared before the player is built, and the window title below must then
        // carry the same text.
        QCOMPARE(PlayerBranding::instance().mainLabel(), QStringLiteral("signage"));
        QVERIFY(LogsManager::enabled());
        QCOMPARE(*LogsManager::logStrategyType(), QStringLiteral("textFile"));

        app::MobilePlayerBrandless player;
        player.start(false);
        QCOMPARE(player.window()->title(), QStringLiteral("signage"));
        // The neutral logo's grey screen, not the maker's sign.
        QCOMPARE(iconPixel(player, 32, 30), QColor(0xd8d8d8));
    }

    void brandedDefaults()
    {
        // Relies on cleanup: brandlessBuild runs earlier in the same process and leaves branding
        // off and the label changed.
        QVERIFY(!PlayerBranding::instance().isBrandless());
        QCOMPARE(PlayerBranding::instance().mainLabel(), QStringLiteral("Tolmaren"));
        // Turning branding off changes nothing else.
        PlayerBranding::instance().setIsBrandless(true);
        // Set while branding is off, the label must survive turning it on again. The switch
        // neither restores the default label nor clears the new one.
        PlayerBranding::instance().setMainLabel(QStringLiteral("x"));
        PlayerBranding::instance().setIsBrandless(false);
        QCOMPARE(PlayerBranding::instance().mainLabel(), QStringLiteral("x"));
    }
};

TOLMAREN_TEST_MAIN(TestMobilePlayer)
#include "tst_mobileplayer.moc"
