// Web pages and video-service clips in the play loop, over stand-in engine
// views and video-service hosts, in virtual time: how many pages a playlist
// of many web creatives holds, and a page that grows past its memory bound
// while the rest of the playlist plays on.
#include "creative/player/content/ContentPlayerElement.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/YouTubePlayer.h"
#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"
#include "creative/player/content/element/view/components/webpage/WebPageDisplay.h"
#include "creative/player/content/element/view/components/webpage/WebPageHtmlLoaderDisplay.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/web/WebEngine.h"
#include "player/PlayFixture.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/view/ScreenPlayer.h"
#include "support/FakeWebEngineItem.h"
#include "support/FakeYouTubeHost.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace tolmaren;
using creative::player::content::ContentPlayerElement;
using creative::player::content::element::view::WebPagePlayer;
using creative::player::content::element::view::YouTubePlayer;
using creative::player::content::element::view::components::webpage::WebPageHtmlLoaderDisplay;
using manager::LoaderManager;
using manager::ServerManager;
using platform::web::WebEngine;
using player::components::ScreenPlayerPlaylist;
using test::FakeService;
using test::FakeWebEngineItem;
using test::FakeYouTubeHost;

namespace {
constexpr int IO_WAIT = 15000;
constexpr qint64 MiB = 1024 * 1024;

QString pageUrl(int n)
{
    return QStringLiteral("http://127.0.0.1:9/page%1.html").arg(n);
}

QByteArray documentOf(const QJsonObject &child)
{
    const QJsonObject root{{"objectType", "::CreativeRootPlayerVO"}, {"width", 640}, {"height", 360}, {"children", QJsonArray{child}}};
    const QJsonObject answer{{"playerContent", QJsonObject{{"content", QString::fromUtf8(QJsonDocument(root).toJson())}}}};
    return QJsonDocument(answer).toJson(QJsonDocument::Compact);
}

QJsonObject pageElement(int n)
{
    return {{"objectType", "::WebPagePlayerVO"}, {"width", 640}, {"height", 360}, {"url", pageUrl(n)}};
}

QJsonObject clipElement(int n)
{
    return {{"objectType", "::YouTubePlayerVO"}, {"width", 640}, {"height", 360}, {"videoId", QStringLiteral("clip%1").arg(n)}};
}

// A screen player on a window, playing content creatives served by the fake
// service, with every web page and video-service player a stand-in.
struct Loop {
    explicit Loop(FakeService &service)
        : service(service)
    {
        ServerManager::PLAYER_SERVER = service.url(QStringLiteral("/PlayerBackend"));
        player.setSize(QSizeF(640, 360));
        window.add(&player);
    }
    ~Loop() { player.destroy(); }

    // Serves one creative document per element and plays them in turn.
    void play(const QList<QJsonObject> &elements, double seconds)
    {
        player::model::PlaylistItemList items;
        for (int i = 0; i < elements.size(); ++i) {
            const QString key = QStringLiteral("%1.cnt").arg(i + 1);
            service.setAnswer(QStringLiteral("/PlayerBackend/creative/getcontent/") + key, FakeService::Answer::json(documentOf(elements.at(i))));
            items << test::item(test::itemObject(key, seconds));
        }
        player.setPlaylistItems(items);
        player.startPlay();
    }
    ScreenPlayerPlaylist *playlist() const { return player.screenPlayerPlaylist(); }
    // The element on screen, once its document has come.
    ContentPlayerElement *shown() const
    {
        auto *element = qobject_cast<ContentPlayerElement *>(playlist()->selectedItem());
        return element && element->rootPlayer() && element->rootPlayer()->getPlayerAt(0) ? element : nullptr;
    }
    bool waitForTurn(int index)
    {
        return test::waitFor(clock, [&] { return playlist()->selectedIndex() == index && shown() && !shown()->contentNotLoaded(); }, IO_WAIT);
    }
    // Pages held now: views of the web engine and video-service hosts alive.
    int pagesHeld()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(fakes.made().size()) + FakeYouTubeHost::liveCount();
    }

    FakeService &service;
    test::TempUserFolder folder;
    test::VirtualClock clock;
    ServerManager server;
    LoaderManager queue{false};
    FakeWebEngineItem::Install fakes;
    FakeYouTubeHost::Installed hosts;
    test::OffscreenWindow window{640, 360};
    tolmaren::player::view::ScreenPlayer player;
};

// The stand-in view of the web-page element on screen.
FakeWebEngineItem *shownPage(const Loop &loop)
{
    auto *page = loop.shown() ? qobject_cast<WebPagePlayer *>(loop.shown()->rootPlayer()->getPlayerAt(0)) : nullptr;
    auto *display = page && page->pageDisplay ? qobject_cast<WebPageHtmlLoaderDisplay *>(page->pageDisplay->display()) : nullptr;
    return display ? qobject_cast<FakeWebEngineItem *>(display->engineView()) : nullptr;
}
} // namespace

class TestWebElementsInLoop : public QObject
{
    Q_OBJECT
    FakeService m_service;

private slots:
    void initTestCase()
    {
        test::useSkinEngine(this);
        QVERIFY(m_service.listen());
    }

    // Only the creatives on screen, and the one that plays next, hold a page.
    void manyWebCreativesHoldAtMostTwoPages()
    {
        Loop loop(m_service);
        const QList<QJsonObject> elements{pageElement(1), clipElement(2), pageElement(3), pageElement(4), clipElement(5), pageElement(6)};
        loop.play(elements, 4);
        int most = 0;
        for (int round = 0; round < 2; ++round)
            for (int i = 0; i < elements.size(); ++i) {
                QVERIFY2(loop.waitForTurn(i), qPrintable(QStringLiteral("round %1, item %2").arg(round).arg(i)));
                // Each turn shows its own page or clip.
                if (elements.at(i).value("objectType").toString() == u"::WebPagePlayerVO") {
                    QVERIFY(shownPage(loop));
                    QCOMPARE(shownPage(loop)->calls.last(), QStringLiteral("load ") + pageUrl(i + 1));
                } else {
                    loop.clock.runDue();
                    auto *clip = qobject_cast<YouTubePlayer *>(loop.shown()->rootPlayer()->getPlayerAt(0));
                    QVERIFY(clip && clip->loader());
                    auto *api = qobject_cast<test::FakeYouTubeApi *>(clip->loader()->player());
                    QVERIFY(api);
                    QVERIFY(api->calls.contains(QStringLiteral("cueVideoById clip%1").arg(i + 1)));
                }
                // Through the turn and the fade to the next.
                for (int step = 0; step < 100 && loop.playlist()->selectedIndex() == i; ++step) {
                    loop.clock.advance(100);
                    most = std::max(most, loop.pagesHeld());
                }
                for (int step = 0; step < 15; ++step) {
                    loop.clock.advance(100);
                    most = std::max(most, loop.pagesHeld());
                }
            }
        QVERIFY2(most <= 2, qPrintable(QString::number(most)));
    }

    // A page past its memory bound is ended with a warning; the creative's
    // turn and the rest of the playlist go on, and the next turn loads it
    // again.
    void aPageGrowingWithoutEndIsEndedAndTheRestPlays()
    {
        WebEngine::setPageMemoryLimit(300 * MiB);
        // The greedy page's process grows 100 MiB a look; the other holds 80 MiB.
        int looks = 0;
        WebEngine::setResidentReader([&](qint64 pid) { return pid == 777 ? qint64(++looks) * 100 * MiB : 80 * MiB; });
        test::LogCapture logs(log::LogLevel::WARN);
        Loop loop(m_service);
        loop.play({pageElement(1), pageElement(2)}, 8);
        for (int round = 0; round < 2; ++round) {
            QVERIFY(loop.waitForTurn(0));
            FakeWebEngineItem *greedy = shownPage(loop);
            QVERIFY(greedy);
            greedy->finish(true);
            greedy->pid = 777;
            looks = 0;
            loop.clock.advance(2000);
            QCOMPARE(greedy->count(QStringLiteral("ended")), round);
            loop.clock.advance(2000);
            QCOMPARE(greedy->calls.last(), QStringLiteral("ended"));
            QCOMPARE(logs.count(QStringLiteral("page process 777 holds 400 MiB, over the bound of 300 MiB; the page is ended")), round + 1);
            // The turn goes on to its end, then the next creative plays.
            QCOMPARE(loop.playlist()->selectedIndex(), 0);
            loop.clock.advance(4100);
            QVERIFY(loop.waitForTurn(1));
            FakeWebEngineItem *other = shownPage(loop);
            QVERIFY(other);
            QCOMPARE(other->calls.last(), QStringLiteral("load ") + pageUrl(2));
            other->finish(true);
            other->pid = 888;
            loop.clock.advance(7900);
            QVERIFY(!other->calls.contains(QStringLiteral("ended")));
            loop.clock.advance(200);
        }
        QCOMPARE(logs.count(QStringLiteral("the page is ended")), 2);
        WebEngine::setResidentReader({});
        WebEngine::setPageMemoryLimit(0);
    }
};

TOLMAREN_TEST_MAIN(TestWebElementsInLoop)
#include "tst_webelementsinloop.moc"
