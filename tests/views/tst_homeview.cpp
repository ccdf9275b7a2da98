/*
 * Drives the whole application from its home view: key field, run-automatically box, play button,
 * paste and context menu. A test prepares the store, clipboard or extensions, builds a Launch,
 * starts it, and then reads the view on top of the navigator, the local store and the log. What
 * the start itself must see has to be in place before start(). A temporary user folder for each
 * row and the resets in cleanup() keep rows apart. The fake service holds its answers, so
 * slide-show views stay open instead of failing and going home.
 */
#include "ane/ANEICSNavBar.h"
#include "log/LogsManager.h"
#include "ane/ANEUIPasteboard.h"
#include "app/MobilePlayer.h"
#include "app/MobilePlayerBrandless.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "platform/system/ExtensionContext.h"
#include "platform/store/LocalStore.h"
#include "platform/core/Platform.h"
#include "player/branding/PlayerBranding.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "support/fakeservice/FakeService.h"
#include "views/MobilePlayerHomeView.h"
#include "views/SlideShowView.h"

#include <QClipboard>
#include <QtQuickTest/quicktest.h>
#include <QSettings>
#include <QQuickWindow>

using namespace tolmaren;
using app::MobilePlayer;
using platform::ExtensionContext;
using platform::LocalStore;
using platform::Platform;
using player::branding::PlayerBranding;
using views::MobilePlayerHomeView;
using views::SlideShowView;

namespace {
// Records every navigation-bar call made through the native handler.
struct NavBarRecorder : platform::INativeExtension {
    // Borrowed from the test object, so the recorded names outlive the recorder.
    QStringList *calls;
    explicit NavBarRecorder(QStringList *c) : calls(c) {}
    QVariant call(const QString &function, const QVariantList &) override
    {
        *calls << function;
        return {};
    }
};

// One launch of the application on a fresh or prepared user folder.
class Launch
{
public:
    // Builds the application without starting it, so that firstLaunch() can look at firstTimeRun()
    // on both sides of start(). The branding flag is set before the application object exists.
    explicit Launch(bool brandless = false)
    {
        // The brandless class's own set-up without its logging.
        if (brandless)
            PlayerBranding::instance().setIsBrandless(true);
        app = brandless ? std::make_unique<app::MobilePlayerBrandless>() : std::make_unique<MobilePlayer>();
    }
    // Objects given to deleteLater() go only when their event is delivered, and a test may end
    // without another turn of the event loop. Delivering those events here keeps old views from
    // living on into the next launch.
    ~Launch()
    {
        app.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The order matters: the new size reaches the content item only after the window system has
    // answered, and the layout follows at the next polish. Tests map item positions to the window,
    // so they need both to be done.
    void start()
    {
        app->start(false);
        app->window()->resize(800, 600);
        QVERIFY(QTest::qWaitForWindowExposed(app->window()));
        QTRY_COMPARE(app->window()->contentItem()->size(), QSizeF(800, 600));
        QVERIFY(QQuickTest::qWaitForPolish(app->window()));
    }
    // Null while another view is on top, as slideShow() is in the opposite case, so the two also
    // tell which view is active.
    MobilePlayerHomeView *home() const { return qobject_cast<MobilePlayerHomeView *>(app->navigator()->activeView()); }
    SlideShowView *slideShow() const { return qobject_cast<SlideShowView *>(app->navigator()->activeView()); }
    // Needs the home view on top, since the result of home() is used unchecked.
    QQuickItem *skinItem(const char *name) const
    {
        return home()->skin()->findChild<QQuickItem *>(QString::fromLatin1(name));
    }

    std::unique_ptr<MobilePlayer> app;
};

// An item of the scene below `item` by its object name.
QQuickItem *itemNamed(QQuickItem *item, const QString &name)
{
    // Null is allowed, so callers can pass a skin that may be missing. The search goes depth first
    // through childItems(), the visual tree, because findChild() follows QObject ownership, which
    // can differ from it. The first match wins.
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    return nullptr;
}

// The store and one of its keys are both called runAutomatically; the screen key lies in the same
// store. An invalid QVariant means that nothing was ever saved, which the tests tell apart from a
// saved empty string.
QVariant stored(const char *key)
{
    return LocalStore::getLocal(QStringLiteral("runAutomatically"))->value(QString::fromLatin1(key));
}
void store(const char *key, const QVariant &value)
{
    LocalStore::getLocal(QStringLiteral("runAutomatically"))->setValue(QString::fromLatin1(key), value);
}
} // namespace

class TestHomeView : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::TempUserFolder> m_home;
    // Names of the navigation-bar calls in the order made, emptied before each row.
    QStringList m_navBar;
    // The player back end of the slide-show views opened here: it never answers.
    test::FakeService m_service;

private slots:
    // The service is started once and shared by all tests. A held request stays pending, so a
    // slide show neither starts to play nor runs into a network error, and its view stays until
    // the test closes it.
    void initTestCase()
    {
        QVERIFY(m_service.listen());
        test::FakeService::Answer hold;
        hold.hold = true;
        m_service.setDefaultAnswer(hold);
    }

    // The temporary folder comes first, so that the settings written next do not land in the
    // folder of the row before.
    void init()
    {
        m_home = std::make_unique<test::TempUserFolder>();
        Platform::settings().setValue(QStringLiteral("server/pageUrl"), m_service.url());
        m_navBar.clear();
        // Registers a factory, not an object: each recorder it builds gets the same list, so calls
        // from several of them end up in one sequence.
        ExtensionContext::registerExtension(QString::fromLatin1(ane::ANEICSNavBar::EXTENSION_ID), [this](ExtensionContext &) {
            return std::make_unique<NavBarRecorder>(&m_navBar);
        });
    }
    // Runs after failed rows too. These objects live as long as the process, so a brandless flag
    // or a clipboard text left behind would change the next launch. The Launch is a local of the
    // test and is gone by now, and the user folder is dropped last.
    void cleanup()
    {
        ExtensionContext::unregisterExtension(QString::fromLatin1(ane::ANEICSNavBar::EXTENSION_ID));
        ane::ANEICSNavBar::resetForTests();
        ane::ANEUIPasteboard::resetForTests();
        mobile::player::MobileClipboard::setClipboard(nullptr);
        mobile::player::ICSHandler::setHandler(nullptr);
        PlayerBranding::instance().resetForTests();
        log::LogsManager::resetForTests();
        QGuiApplication::clipboard()->clear();
        m_home.reset();
    }

    // savedRun and savedKey are written before the launch, unless invalid. QVariant(QString()) is
    // a valid value, a saved empty key, and differs from QVariant(), no key at all.
    void firstLaunch_data()
    {
        QTest::addColumn<bool>("brandless");
        QTest::addColumn<QVariant>("savedRun");
        QTest::addColumn<QVariant>("savedKey");     // invalid: none saved
        QTest::addColumn<QString>("field");         // after the launch
        QTest::addColumn<QVariant>("keyAfter");     // store after the launch
        QTest::addColumn<QVariant>("played");       // screenId pushed; invalid: no play

        const QString demo = MobilePlayerHomeView::demoScreenKey();
        const QString key = QStringLiteral("0b9d7e3a-2f41-4c8e-9a55-6d0c1e2f3a4b");
        QTest::newRow("branded, empty store") << false << QVariant() << QVariant() << demo << QVariant(demo) << QVariant();
        QTest::newRow("brandless, empty store") << true << QVariant() << QVariant() << "" << QVariant() << QVariant();
        QTest::newRow("box on, key saved") << false << QVariant(true) << QVariant(key) << key << QVariant(key) << QVariant(key);
        // The automatic play uses the key as the store had it, here none, so the view gets an
        // empty screenId. The demo key still ends up in the store and in the field.
        QTest::newRow("box on, no key: plays empty, then demo") << false << QVariant(true) << QVariant() << demo << QVariant(demo) << QVariant(QString());
        QTest::newRow("saved empty key counts as none") << false << QVariant(false) << QVariant(QString()) << demo << QVariant(demo) << QVariant();
        QTest::newRow("brandless, box on, key saved") << true << QVariant(true) << QVariant(key) << key << QVariant(key) << QVariant(key);
        // Without branding there is no demo key to fill in, so the saved empty key stays as it is.
        // In the other brandless row with an empty field nothing was saved, and the launch must
        // not write anything either.
        QTest::newRow("brandless, saved empty key stays") << true << QVariant() << QVariant(QString()) << "" << QVariant(QString()) << QVariant();
    }
    void firstLaunch()
    {
        QFETCH(bool, brandless);
        QFETCH(QVariant, savedRun);
        QFETCH(QVariant, savedKey);
        QFETCH(QString, field);
        QFETCH(QVariant, keyAfter);
        QFETCH(QVariant, played);
        if (savedRun.isValid())
            store("runAutomatically", savedRun);
        if (savedKey.isValid())
            store("screenKey", savedKey);

        // Must exist before the launch, since the line looked for below is logged during it.
        test::LogCapture capture;
        Launch launch(brandless);
        QVERIFY(launch.app->firstTimeRun());
        launch.start();
        QVERIFY(!launch.app->firstTimeRun());
        QVERIFY(capture.consoleLines().contains(QStringLiteral("firstTimeRun set to false")));
        // Compared as QVariant, not as text, so a missing key and a saved empty one do not pass
        // for each other.
        QCOMPARE(stored("screenKey"), keyAfter);

        if (played.isValid()) {
            QVERIFY(launch.slideShow());
            QCOMPARE(launch.slideShow()->screenId(), played.toString());
            // Back home: the field shows the saved key and nothing plays again.
            QVERIFY(launch.app->navigator()->backKeyPressed());
        }
        MobilePlayerHomeView *home = launch.home();
        QVERIFY(home);
        QCOMPARE(home->tiScreenKey()->text(), field);
        // An invalid savedRun converts to false, so a box that was never saved has to come up
        // unticked.
        QCOMPARE(home->cbRunAutomatically()->selected(), savedRun.toBool());
        // One view left on the stack: going back has not put a second home view on top of the
        // first.
        QCOMPARE(launch.app->navigator()->length(), 1);
    }

    // Only the first home view of a launch plays by itself. The box stays on here, so a later home
    // view that also did so would be covered at once by a slide show, and launch.home() would be
    // null.
    void laterCreationsRestoreWithoutAutoRun()
    {
        store("runAutomatically", true);
        store("screenKey", QStringLiteral("k1"));
        Launch launch;
        launch.start();
        QVERIFY(launch.slideShow());
        launch.app->navigator()->popView();
        QVERIFY(launch.home());
        // Edited while the first home view was gone: the new one reads it.
        store("screenKey", QStringLiteral("k2"));
        // The home view is replaced by the slide show and made anew on the way back. It must read
        // k2 from the store instead of bringing back the k1 it showed before.
        launch.home()->btnPlayOnClick();
        launch.app->navigator()->popView();
        QVERIFY(launch.home());
        QCOMPARE(launch.home()->tiScreenKey()->text(), QStringLiteral("k2"));
        QVERIFY(launch.home()->cbRunAutomatically()->selected());
    }

    // Brandless, so the field starts empty and nothing is stored: one key press must then store
    // exactly one letter, without any confirming step.
    void editsAreSavedAtOnce()
    {
        Launch launch(true);
        launch.start();
        MobilePlayerHomeView *home = launch.home();
        home->tiScreenKey()->takeFocus();
        QTest::keyClick(launch.app->window(), Qt::Key_A);
        QCOMPARE(stored("screenKey").toString(), QStringLiteral("a"));
        QTest::keyClick(launch.app->window(), Qt::Key_Backspace);
        // Clearing the field stores an empty string and does not remove the entry.
        QCOMPARE(stored("screenKey"), QVariant(QString()));

        // The launch alone writes no value for the box, so an untouched box can be told from one
        // switched off.
        QVERIFY(!stored("runAutomatically").isValid());
        home->cbRunAutomatically()->click();
        QCOMPARE(stored("runAutomatically").toBool(), true);
        home->cbRunAutomatically()->click();
        QCOMPARE(stored("runAutomatically").toBool(), false);
    }

    void typedKeyPlays()
    {
        Launch launch(true);
        launch.start();
        MobilePlayerHomeView *home = launch.home();
        home->tiScreenKey()->takeFocus();
        for (Qt::Key k : {Qt::Key_Space, Qt::Key_X, Qt::Key_Y})
            QTest::keyClick(launch.app->window(), k);
        // A real click at a point 10 by 10 inside the button, mapped to the window, so the
        // button's own mouse handling is tested too.
        QTest::mouseClick(launch.app->window(), Qt::LeftButton, {},
                          home->btnPlay()->mapToScene(QPointF(10, 10)).toPoint());
        QVERIFY(launch.slideShow());
        // Neither trimmed nor checked.
        QCOMPARE(launch.slideShow()->screenId(), QStringLiteral(" xy"));
        // Escape acts as the back key. The new home view shows the key again because each edit was
        // stored.
        QTest::keyClick(launch.app->window(), Qt::Key_Escape);
        QVERIFY(launch.home());
        QCOMPARE(launch.home()->tiScreenKey()->text(), QStringLiteral(" xy"));
    }

    // Activating the home view calls initAutoHide and then hideNavBar; activating the slide show
    // calls hideNavBar alone. mid() skips what has been checked: two calls after the launch, three
    // after the play.
    void activationHidesTheNavigationBar()
    {
        Launch launch(true);
        launch.start();
        QCOMPARE(m_navBar, QStringList({"initAutoHide", "hideNavBar"}));
        launch.home()->btnPlayOnClick();
        QCOMPARE(m_navBar.mid(2), QStringList({"hideNavBar"}));
        launch.app->navigator()->popView();
        QCOMPARE(m_navBar.mid(3), QStringList({"initAutoHide", "hideNavBar"}));
    }

    void paste_data()
    {
        QTest::addColumn<QVariant>("clipboard"); // invalid: no text
        QTest::addColumn<QString>("field");
        // Blanks go inside the text as well as at its ends, so this is more than trimming, while
        // the tab and the line break are kept.
        QTest::newRow("blanks go, tabs and breaks stay") << QVariant(QStringLiteral("  4a1f 8c2e\t-93b7\n ")) << "4a1f8c2e\t-93b7\n";
        QTest::newRow("only blanks: empty") << QVariant(QStringLiteral("   ")) << "";
        QTest::newRow("no text: unchanged") << QVariant() << "before";
    }
    void paste()
    {
        QFETCH(QVariant, clipboard);
        QFETCH(QString, field);
        store("screenKey", QStringLiteral("before"));
        Launch launch;
        launch.start();
        // The row without text sets nothing and relies on cleanup() having emptied the clipboard
        // after the row before.
        if (clipboard.isValid())
            QGuiApplication::clipboard()->setText(clipboard.toString());
        MobilePlayerHomeView *home = launch.home();
        home->onPaste();
        QCOMPARE(home->tiScreenKey()->text(), field);
        QCOMPARE(stored("screenKey").toString(), field);
        // The field takes the focus whenever there was text, even if only blanks, and is left
        // alone otherwise.
        QCOMPARE(home->tiScreenKey()->hasTextFocus(), clipboard.isValid());
    }

    // The two sources hold different texts, so the result shows that a registered pasteboard
    // extension goes before the system clipboard. Its text loses its blanks in the same way: "
    // from ios " becomes "fromios".
    void pasteFromTheExtension()
    {
        QStringList calls;
        struct Pasteboard : platform::INativeExtension {
            QVariant call(const QString &, const QVariantList &) override { return QStringLiteral(" from ios "); }
        };
        ExtensionContext::registerExtension(QString::fromLatin1(ane::ANEUIPasteboard::EXTENSION_ID),
                                            [](ExtensionContext &) { return std::make_unique<Pasteboard>(); });
        QGuiApplication::clipboard()->setText(QStringLiteral("system"));
        Launch launch(true);
        launch.start();
        launch.home()->onPaste();
        QCOMPARE(launch.home()->tiScreenKey()->text(), QStringLiteral("fromios"));
        // cleanup() unregisters only the navigation-bar extension, so this one has to be taken out
        // here or later pastes would read from it.
        ExtensionContext::unregisterExtension(QString::fromLatin1(ane::ANEUIPasteboard::EXTENSION_ID));
    }

    void longPressOpensTheMenu()
    {
        // Time stands still between calls of advance(), so the limit of 1,000 ms can be checked to
        // the millisecond.
        test::VirtualClock clock;
        Launch launch(true);
        launch.start();
        MobilePlayerHomeView *home = launch.home();
        QQuickWindow *w = launch.app->window();
        const QPoint field = home->tiScreenKey()->mapToScene(QPointF(20, 10)).toPoint();
        const QPoint away = home->tiScreenKey()->mapToScene(QPointF(20, 300)).toPoint();
        platform::ViewMenu *menu = launch.app->viewMenu();

        // Released over the field before the time: nothing.
        QTest::mousePress(w, Qt::LeftButton, {}, field);
        clock.advance(999);
        QTest::mouseRelease(w, Qt::LeftButton, {}, field);
        // A long further wait shows that the release cancelled the opening and did not merely put
        // it off.
        clock.advance(5000);
        QVERIFY(!menu->isOpen());
        QVERIFY(!home->longPressPending());

        // Released elsewhere: still opens when the time is up.
        QTest::mousePress(w, Qt::LeftButton, {}, field);
        QTest::mouseMove(w, away);
        QTest::mouseRelease(w, Qt::LeftButton, {}, away);
        clock.advance(999);
        QVERIFY(!menu->isOpen());
        // 999 + 1 = 1,000 ms since the press: the menu opens on this very millisecond.
        clock.advance(1);
        QVERIFY(menu->isOpen());
        QCOMPARE(menu->labels(), QStringList({"Paste", "Keyboard"}));
        // Drawn: the menu's skin shows both items.
        QVERIFY(menu->skin());
        QQuickItem *paste = itemNamed(menu->skin(), QStringLiteral("menuItem0"));
        QVERIFY(paste && paste->isVisible() && paste->width() > 0);
        QVERIFY(itemNamed(menu->skin(), QStringLiteral("menuItem1")));

        // Keyboard: the field takes the focus on the next frame.
        home->btnPlay()->forceActiveFocus();
        // 1 is the place of "Keyboard" in the labels. The play button was given the focus just
        // before, so the field can have it below only if the menu moved it there.
        menu->trigger(1);
        QVERIFY(!menu->isOpen());
        QVERIFY(!home->tiScreenKey()->hasTextFocus());
        clock.advance(20);
        QVERIFY(home->tiScreenKey()->hasTextFocus());
    }

    // On a desktop: a right click on the key field opens the menu at once,
    // the menu key opens and closes it, and its paste drops the blanks as
    // the paste keys in the field do.
    void desktopWaysToTheMenuAndThePaste()
    {
        test::VirtualClock clock;
        Launch launch(true);
        launch.start();
        MobilePlayerHomeView *home = launch.home();
        QQuickWindow *w = launch.app->window();
        platform::ViewMenu *menu = launch.app->viewMenu();
        const QPoint field = home->tiScreenKey()->mapToScene(QPointF(20, 10)).toPoint();

        QTest::mouseClick(w, Qt::RightButton, {}, field);
        QVERIFY(menu->isOpen());
        // The right click must not also start the wait of a long press, or the menu would open a
        // second time later.
        QVERIFY(!home->longPressPending());
        QTest::keyClick(w, Qt::Key_Escape);
        QVERIFY(!menu->isOpen());
        QTest::keyClick(w, Qt::Key_Menu);
        QVERIFY(menu->isOpen());
        QCOMPARE(menu->labels(), QStringList({"Paste", "Keyboard"}));
        QTest::keyClick(w, Qt::Key_Menu);
        QVERIFY(!menu->isOpen());

        QGuiApplication::clipboard()->setText(QStringLiteral(" 4a1f 8c2e \n"));
        QTest::mouseClick(w, Qt::RightButton, {}, field);
        // The menu's row places its items when the window next polishes.
        QVERIFY(QQuickTest::qWaitForPolish(w));
        QQuickItem *paste = itemNamed(menu->skin(), QStringLiteral("menuItem0"));
        QVERIFY(paste);
        QTest::mouseClick(w, Qt::LeftButton, {}, paste->mapToScene(QPointF(paste->width() / 2, paste->height() / 2)).toPoint());
        QVERIFY(!menu->isOpen());
        // Both blanks and the one before the line break are gone, while the line break itself
        // reaches field and store.
        QCOMPARE(home->tiScreenKey()->text(), QStringLiteral("4a1f8c2e\n"));
        QCOMPARE(stored("screenKey").toString(), QStringLiteral("4a1f8c2e\n"));

        QGuiApplication::clipboard()->setText(QStringLiteral("  5b2e-9c3f  "));
        // The paste keys go to the item with the focus, which the paste from the menu has moved to
        // the field.
        QVERIFY(home->tiScreenKey()->hasTextFocus());
        QTest::keySequence(w, QKeySequence::Paste);
        // The pasted text replaces the old one as a whole; it is not inserted at the cursor.
        QCOMPARE(home->tiScreenKey()->text(), QStringLiteral("5b2e-9c3f"));
        QCOMPARE(stored("screenKey").toString(), QStringLiteral("5b2e-9c3f"));
    }

    // The window manager's close, then the application goes: over and over,
    // as a screen is switched off and on.
    void windowClosesCleanly()
    {
        // Beyond the checks in start() nothing is compared: the test passes if no round crashes.
        // The Launch ends with each round, so the application is taken down after its window has
        // already closed.
        for (int i = 0; i < 100; ++i) {
            Launch launch(true);
            launch.start();
            launch.app->window()->close();
        }
    }

    void secondPressRestartsTheWait()
    {
        test::VirtualClock clock;
        Launch launch(true);
        launch.start();
        MobilePlayerHomeView *home = launch.home();
        int opened = 0;
        // Adds 1 when the menu opens and 0 when it closes, so opened counts the openings alone.
        connect(launch.app->viewMenu(), &platform::ViewMenu::isOpenChanged, this,
                [&] { opened += launch.app->viewMenu()->isOpen(); });
        home->onTouchBegin();
        clock.advance(600);
        home->onTouchBegin();
        // 1,200 ms after the first press but only 600 after the second. The 400 below complete the
        // second wait at 1,000 ms, and the long wait after it shows that nothing is left of the
        // first.
        clock.advance(600);
        QCOMPARE(opened, 0);
        clock.advance(400);
        QCOMPARE(opened, 1);
        clock.advance(5000);
        QCOMPARE(opened, 1);
    }

    void pictureOfTheHomeView_data()
    {
        QTest::addColumn<bool>("brandless");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("key");
        QTest::newRow("branded") << false << "Tolmaren" << MobilePlayerHomeView::demoScreenKey();
        QTest::newRow("brandless") << true << "signage" << "";
    }
    void pictureOfTheHomeView()
    {
        QFETCH(bool, brandless);
        QFETCH(QString, label);
        QFETCH(QString, key);
        Launch launch(brandless);
        launch.start();
        // One picture serves all the checks below, so they look at the same frame.
        const QImage grab = launch.app->window()->grabWindow();
        QVERIFY(!grab.isNull());
        QVERIFY(test::grabShowsText(grab, launch.skinItem("mainLabelDisplay"), label));
        QQuickItem *keyText = launch.home()->tiScreenKey()->partAs<QQuickItem>(QStringLiteral("textDisplay"));
        QCOMPARE(keyText->property("text").toString(), key);
        if (key.isEmpty()) {
            // The prompt shows in the empty field.
            QQuickItem *prompt = launch.home()->tiScreenKey()->partAs<QQuickItem>(QStringLiteral("promptDisplay"));
            QVERIFY(test::grabShowsText(grab, prompt, prompt->property("text").toString()));
        } else {
            QVERIFY(test::grabShowsText(grab, keyText, key));
            // A counter-check: with its 4s turned into 5s the key must not be found, which proves
            // that the comparison can tell digits apart. It needs a demo key with at least one 4
            // in it.
            QVERIFY(!test::grabShowsText(grab, keyText, QString(key).replace(u'4', u'5')));
        }
    }

    // A folder is created where the store's file belongs, so reading it fails on any platform. The
    // launch must go on with an empty key and an unticked box and log the failure. Brandless,
    // because branding would fill in the demo key.
    void unreadableStoreGivesDefaults()
    {
        QVERIFY(QDir().mkpath(LocalStore::pathOf(QStringLiteral("runAutomatically"))));
        test::LogCapture capture;
        Launch launch(true);
        launch.start();
        QVERIFY(launch.home());
        QCOMPARE(launch.home()->tiScreenKey()->text(), QString());
        QVERIFY(!launch.home()->cbRunAutomatically()->selected());
        QVERIFY(capture.contains(QStringLiteral("store cannot be read")));
    }
};

TOLMAREN_TEST_MAIN(TestHomeView)
#include "tst_homeview.moc"
