// Runs under Xvfb, a display without a window manager (TOLMAREN_TEST_XVFB).
#include "app/MobilePlayer.h"
#include "log/LogsManager.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

#include <QQuickWindow>
#include <QScreen>

using tolmaren::app::MobilePlayer;

// Starts the whole application and checks that its window and views take up the full screen.
class TestFullScreen : public QObject
{
    Q_OBJECT
private slots:
    // Runs before any test creates a window, since the graphics API must be chosen before the
    // first QQuickWindow.
    void initTestCase()
    {
        // Only the window system matters here, not OpenGL.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void coversTheScreenWithoutAWindowManager()
    {
        // Declared outside the inner block, so the folder outlives the player that uses it.
        tolmaren::test::TempUserFolder home;
        {
            MobilePlayer player;
            player.start();
            QQuickWindow *w = player.window();
            QVERIFY(QTest::qWaitForWindowExposed(w));
            const QRect screen = w->screen()->geometry();
            // The window system may apply the size after the window is exposed, so the comparison
            // is retried.
            QTRY_COMPARE(w->geometry(), screen);
            QVERIFY(w->flags() & Qt::FramelessWindowHint);
            // The views fill it.
            QCOMPARE(player.navigator()->size(), QSizeF(screen.size()));
        }
        // The clipboard, the handler and the logs are process-wide and outlast the player, so they
        // are reset by hand.
        tolmaren::mobile::player::MobileClipboard::setClipboard(nullptr);
        tolmaren::mobile::player::ICSHandler::setHandler(nullptr);
        tolmaren::log::LogsManager::resetForTests();
    }
};

TOLMAREN_TEST_MAIN(TestFullScreen)
#include "tst_fullscreen.moc"
