// The three web-page displays over stand-in engine views: the HTML engine
// display's scale, zoom and offset rules and its content size, the native
// view's showing on the stage, the placeholder and the display factory.
#include "creative/player/content/element/view/components/webpage/WebPageDisplayFactory.h"
#include "creative/player/content/element/view/components/webpage/WebPageHtmlLoaderDisplay.h"
#include "creative/player/content/element/view/components/webpage/WebPageStageViewDisplay.h"
#include "creative/player/content/element/view/components/webpage/WebPageStubDisplay.h"
#include "platform/core/Platform.h"
#include "platform/ui/SkinnableComponent.h"
#include "support/FakeWebEngineItem.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QSettings>
#include <QSignalSpy>

#include <cmath>
#include <memory>
#include <stdexcept>

using namespace tolmaren;
using namespace tolmaren::creative::player::content::element::view::components::webpage;
using platform::Platform;
using platform::web::WebEngine;
using test::FakeWebEngineItem;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double INF = std::numeric_limits<double>::infinity();

template<class D> D *firstChild(QQuickItem *root)
{
    for (QQuickItem *child : root->childItems())
        if (auto *d = qobject_cast<D *>(child))
            return d;
    return nullptr;
}
} // namespace

// Each test builds its own window and fakes; what they share is the QML engine, which
// initTestCase() sets and scaledGroup() needs. Displays are made with plain new, and a parent item
// draws a child but does not own it, so a test that makes one this way also deletes it, before its
// group and window go out of scope.
class TestWebPageDisplays : public QObject
{
    Q_OBJECT
    QQmlEngine *m_engine = nullptr;

    // An item drawn at the given scale (a transform, as the creative's root
    // has), holding the display.
    std::unique_ptr<QQuickItem> scaledGroup(double sx, double sy)
    {
        // Needs m_engine, so it works once initTestCase() has run. A Scale transform takes
        // separate x and y factors, which the single scale property of an item could not give.
        QQmlComponent component(m_engine);
        // The aliases put both factors on the root item, so a test can change them later with
        // setProperty("sx", 0.5) without reaching for the transform.
        component.setData(QStringLiteral("import QtQuick\nItem { property alias sx: s.xScale; property alias sy: s.yScale;"
                                         " transform: Scale { id: s; xScale: %1; yScale: %2 } }")
                              .arg(sx)
                              .arg(sy)
                              .toUtf8(),
                          QUrl());
        // create() hands the object to the caller, and the pointer returned here takes it over. If
        // the QML fails to build, the cast yields null and so does this method.
        return std::unique_ptr<QQuickItem>(qobject_cast<QQuickItem *>(component.create()));
    }

private slots:
    void initTestCase()
    {
        // Owned by the test object, so it outlives every item the tests make from it.
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        // Set once here, before any test makes a display; the stub's QML content is looked up in a
        // later test.
        platform::SkinnableComponent::setEngine(m_engine);
    }

    void enginePlacement_data()
    {
        // The rows follow one rule per axis: page scale = zoom / 100 / creative scale, position =
        // -offset × page scale, size = box / page scale + offset. The creative's scale is divided
        // out, so the engine draws at the size of the screen, and the added offset keeps the box
        // filled after the shift.
        QTest::addColumn<double>("sx");
        QTest::addColumn<double>("sy");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<double>("offsetX");
        QTest::addColumn<double>("offsetY");
        QTest::addColumn<QSizeF>("pageScale");
        QTest::addColumn<QRectF>("geometry");
        // The display is 400 × 300.
        QTest::newRow("scale 1, zoom 100") << 1.0 << 1.0 << 100.0 << 0.0 << 0.0 << QSizeF(1, 1) << QRectF(0, 0, 400, 300);
        QTest::newRow("offsets shift at scale 1") << 1.0 << 1.0 << 100.0 << 30.0 << 20.0 << QSizeF(1, 1) << QRectF(-30, -20, 430, 320);
        // A zoom of exactly 1 counts as a factor of 1, not as one percent, whereas 1.5 further
        // down is read as a percentage and gives 0.015.
        QTest::newRow("zoom 1 is none") << 1.0 << 1.0 << 1.0 << 0.0 << 0.0 << QSizeF(1, 1) << QRectF(0, 0, 400, 300);
        QTest::newRow("zoom 0 is none") << 1.0 << 1.0 << 0.0 << 0.0 << 0.0 << QSizeF(1, 1) << QRectF(0, 0, 400, 300);
        QTest::newRow("zoom unset") << 1.0 << 1.0 << NaN << 0.0 << 0.0 << QSizeF(1, 1) << QRectF(0, 0, 400, 300);
        // Zoom 200 gives 2, and 2 / 0.5 gives a page scale of 4. The x position is -10 × 4 = -40,
        // the width 400 / 4 + 10 = 110 and the height 300 / 4 = 75.
        QTest::newRow("zoom 200 at scale 0.5") << 0.5 << 0.5 << 200.0 << 10.0 << 0.0 << QSizeF(4, 4) << QRectF(-40, 0, 110, 75);
        QTest::newRow("zoom 50") << 1.0 << 1.0 << 50.0 << 10.0 << 10.0 << QSizeF(0.5, 0.5) << QRectF(-5, -5, 810, 610);
        QTest::newRow("zoom 1.5 shrinks") << 1.0 << 1.0 << 1.5 << 0.0 << 0.0 << QSizeF(0.015, 0.015) << QRectF(0, 0, 400 / 0.015, 300 / 0.015);
        // Each axis uses its own scale: 1 / 0.5 = 2 across and 1 / 0.25 = 4 down, so the offset of
        // 4 moves the page by -16 and the height is 300 / 4 + 4 = 79.
        QTest::newRow("two scales") << 0.5 << 0.25 << 100.0 << 0.0 << 4.0 << QSizeF(2, 4) << QRectF(0, -16, 200, 79);
        // An offset of NaN or infinity counts as 0; carried into the sums it would spoil both
        // position and size.
        QTest::newRow("offsets not finite") << 1.0 << 1.0 << 100.0 << NaN << INF << QSizeF(1, 1) << QRectF(0, 0, 400, 300);
    }
    void enginePlacement()
    {
        QFETCH(double, sx);
        QFETCH(double, sy);
        QFETCH(double, zoom);
        QFETCH(double, offsetX);
        QFETCH(double, offsetY);
        QFETCH(QSizeF, pageScale);
        QFETCH(QRectF, geometry);
        // Installed before the display exists, so that the view it makes is a fake, which last()
        // then returns.
        FakeWebEngineItem::Install fakes;
        test::OffscreenWindow window;
        auto group = scaledGroup(sx, sy);
        window.add(group.get());
        auto *display = new WebPageHtmlLoaderDisplay();
        display->setZoom(zoom);
        display->setOffsetX(offsetX);
        display->setOffsetY(offsetY);
        display->setSize(QSizeF(400, 300));
        display->setParentItem(group.get());
        // Called by hand, so the placement is worked out at this point and the checks need not
        // wait for a frame.
        display->layoutPass();
        FakeWebEngineItem *view = fakes.last();
        // Stops the test here if no view was made, since the lines below go through the pointer.
        QVERIFY(view);
        QCOMPARE(view->parentItem(), display);
        QCOMPARE(QSizeF(view->pageScaleX(), view->pageScaleY()), pageScale);
        // Qt compares QRectF and QSizeF with a tolerance, so quotients such as 400 / 0.015 need
        // not agree to the last bit.
        QCOMPARE(QRectF(view->position(), view->size()), geometry);
        // A disabled item gets no mouse or key events, so the page cannot take input from the
        // creative.
        QVERIFY(!view->isEnabled());
        delete display;
    }

    void engineFollowsScaleAndContentOnce()
    {
        FakeWebEngineItem::Install fakes;
        test::OffscreenWindow window;
        auto group = scaledGroup(1, 1);
        window.add(group.get());
        auto *display = new WebPageHtmlLoaderDisplay();
        display->setSize(QSizeF(400, 300));
        // The address is set before the display is on the screen; the check below wants exactly
        // one load from the two steps together.
        display->setLocation(QStringLiteral("http://127.0.0.1:9/a.html"));
        display->setParentItem(group.get());
        display->layoutPass();
        FakeWebEngineItem *view = fakes.last();
        QCOMPARE(view->calls, QStringList{"load http://127.0.0.1:9/a.html"});

        // A scale of the creative changes without a size change.
        group->setProperty("sx", 0.5);
        // The layout pass must read the scale anew, as nothing else tells the display of the
        // change. The x page scale becomes 1 / 0.5 = 2 and the width 400 / 2 = 200, while y stays
        // at 1 and 300.
        display->layoutPass();
        QCOMPARE(view->pageScaleX(), 2.0);
        QCOMPARE(view->size(), QSizeF(200, 300));

        QSignalSpy complete(display, &IWebPageDisplay::complete);
        // The fake gives this answer when asked for its content size, so it has to be in place
        // before finish() reports the load.
        view->contentSizeAnswer = QSizeF(1000, 50000);
        view->finish(true);
        QCOMPARE(complete.count(), 1);
        QCOMPARE(complete.first().first().toBool(), true);
        // The page's width, and a height kept to the most a page may take.
        QCOMPARE(view->size(), QSizeF(1000, WebPageHtmlLoaderDisplay::MAX_PAGE_SIZE));
        // The page is put back to its top left corner by script, so that a scroll position of its
        // own does not add to the offsets.
        QVERIFY(view->scripts.first().contains(QStringLiteral("scrollTo(0, 0)")));

        // Later changes of the content size are not followed.
        view->reportContentsSize(QSizeF(3000, 3000));
        QCOMPARE(view->size(), QSizeF(1000, WebPageHtmlLoaderDisplay::MAX_PAGE_SIZE));

        // A page smaller than the box keeps the box; a failed load keeps it too.
        view->contentSizeAnswer = QSizeF(10, 10);
        // A second completion measures again: 10 × 10 lies below the box of 200 × 300, so each
        // side takes the larger value, the box.
        display->reload();
        view->finish(true);
        QCOMPARE(view->size(), QSizeF(200, 300));

        // stop() forgets the address; the page stays drawn while the display
        // is on the screen (its element fades out) and is blanked when it
        // leaves; the blank page's completion passes on.
        display->stop();
        QCOMPARE(display->location(), QString());
        QCOMPARE(view->count("html "), 0);
        display->setParentItem(nullptr);
        QCOMPARE(view->calls.last(), QStringLiteral("html "));
        view->finish(true);
        // The three completions are the first load, the reload and the blank page.
        QCOMPARE(complete.count(), 3);
        display->setParentItem(group.get());
        display->setLocation(QStringLiteral("http://127.0.0.1:9/a.html"));
        // Loads by address are counted here: the one at the start and this one. The same address
        // loads again because stop() had forgotten it.
        QCOMPARE(view->count("load "), 2);

        // Stopped and given an address again on the screen: never blanked.
        display->stop();
        display->setLocation(QStringLiteral("http://127.0.0.1:9/a.html"));
        display->setParentItem(nullptr);
        // Still the single blanking from before: the new address cancels the one that stop() had
        // left for the moment of leaving the screen.
        QCOMPARE(view->count("html "), 1);
        QCOMPARE(view->count("load "), 3);

        // Released off the screen, the view goes; back on the screen a new
        // one loads the address.
        display->release();
        // The old view is gone from here on, so the test must not touch its pointer again and asks
        // fakes.last() for the new one.
        QVERIFY(fakes.made().isEmpty());
        display->setParentItem(group.get());
        QCOMPARE(fakes.made().size(), 1);
        QCOMPARE(fakes.last()->calls, QStringList{"load http://127.0.0.1:9/a.html"});
        delete display;
    }

    void nativeViewShowsOnceLoaded()
    {
        FakeWebEngineItem::Install fakes;
        test::OffscreenWindow window;
        auto group = scaledGroup(0.5, 0.5);
        group->setPosition(QPointF(20, 10));
        window.add(group.get());
        auto *display = new WebPageStageViewDisplay();
        display->setSize(QSizeF(400, 300));
        display->setLocation(QStringLiteral("http://127.0.0.1:9/a.html"));
        display->setParentItem(group.get());
        FakeWebEngineItem *view = fakes.last();
        QVERIFY(view);
        QCOMPARE(view->backend, WebEngine::Backend::NativeView);
        // The view hangs on the window's root, not on the display, so neither the creative's scale
        // nor its position reaches it by inheritance; the display has to map its box itself.
        QCOMPARE(view->parentItem(), window.root());
        QCOMPARE(view->calls, QStringList{"load http://127.0.0.1:9/a.html"});
        display->layoutPass();
        QVERIFY(!display->isAttached());
        // The group lies at (20, 10) with scale 0.5, so the box of 400 × 300 maps to 200 × 150 at
        // that point. The place is already right while the view is still hidden.
        QCOMPARE(QRectF(view->position(), view->size()), QRectF(20, 10, 200, 150));

        view->finish(true);
        // Completion alone shows the view; no further layout pass is called between the two lines.
        QVERIFY(display->isAttached());

        // Off the stage during a reload: shown again only at its completion.
        display->setParentItem(nullptr);
        QVERIFY(!display->isAttached());
        // The reload starts while the display is off the stage, so the layout pass after its
        // return must not take the earlier completion as still valid.
        display->reload();
        display->setParentItem(group.get());
        display->layoutPass();
        QVERIFY(!display->isAttached());
        view->finish(true);
        QVERIFY(display->isAttached());

        // Back on the stage while loaded: shown at the first layout pass.
        display->setParentItem(nullptr);
        display->setParentItem(group.get());
        display->layoutPass();
        QVERIFY(display->isAttached());

        // stop() keeps the page but the next address loads afresh.
        display->stop();
        QVERIFY(display->isAttached());
        display->setLocation(QStringLiteral("http://127.0.0.1:9/a.html"));
        // The address is the same as before, yet it counts as a second load, because stop() has
        // dropped it even though the page is still shown.
        QCOMPARE(view->count("load "), 2);
        delete display;
        // The view is a child of the window's root, so it does not go with the display by itself;
        // deleting the display has to remove it too.
        QVERIFY(fakes.made().isEmpty());
    }

    void stubShowsTheAddressAndOpensWebLinks()
    {
        test::TempUserFolder home;
        // createDisplay() looks at this setting, so it is written first.
        Platform::settings().setValue(WebPageDisplayFactory::FORCE_SETTING, QStringLiteral("stub"));
        test::OffscreenWindow window;
        // Declared after the window, so the stub is destroyed before the window that shows it.
        std::unique_ptr<IWebPageDisplay> made(WebPageDisplayFactory::createDisplay());
        auto *stub = qobject_cast<WebPageStubDisplay *>(made.get());
        QVERIFY(stub);
        QVERIFY(!stub->isLoadable());
        QCOMPARE(stub->message(), WebPageDisplayFactory::STUB_MESSAGE);
        stub->setSize(QSizeF(300, 200));
        window.add(stub);
        QVERIFY(stub->content());

        QSignalSpy changed(stub, &WebPageStubDisplay::locationChanged);
        const QString page = QStringLiteral("https://127.0.0.1:9/<b>page</b>.html");
        stub->setLocation(page);
        // Setting the same address again must not announce a change, hence the single signal
        // below.
        stub->setLocation(page);
        QCOMPARE(changed.count(), 1);
        // Found by object name, so the names urlLink and stubMessage in the QML are part of what
        // this test holds fixed.
        auto *link = stub->content()->findChild<QObject *>(QStringLiteral("urlLink"));
        QVERIFY(link);
        QCOMPARE(link->property("text").toString(), page);
        // The address contains a b tag. As plain text it is shown letter by letter and cannot be
        // turned into markup.
        QCOMPARE(link->property("textFormat").toInt(), int(Qt::PlainText));
        auto *message = stub->content()->findChild<QObject *>(QStringLiteral("stubMessage"));
        QCOMPARE(message->property("text").toString(), WebPageDisplayFactory::STUB_MESSAGE);

        QStringList opened;
        WebPageStubDisplay::setUrlOpener([&](const QUrl &url) { opened << url.toString(); });
        // Just the http and https links reach the opener. The scheme is matched whatever its case:
        // QUrl turns HTTP into http, which is why the first address comes out in lower case.
        for (const char *text : {"HTTP://127.0.0.1:9/a", "https://127.0.0.1:9/b", "ftp://127.0.0.1/c", "javascript:alert(1)",
                                 "file:///etc/passwd", ""})
            stub->openLink(QString::fromLatin1(text));
        // The opener is static and holds a reference to the local list, so it must be taken out
        // before this function returns.
        WebPageStubDisplay::setUrlOpener(nullptr);
        QCOMPARE(opened, (QStringList{"http://127.0.0.1:9/a", "https://127.0.0.1:9/b"}));
    }

    void factoryChoice_data()
    {
        QTest::addColumn<QString>("forced");
        QTest::addColumn<int>("html");
        QTest::addColumn<int>("native");
        QTest::addColumn<QString>("made");
        // Capabilities: 1 supported, 0 not, -1 the test throws.
        QTest::newRow("engine") << "" << 1 << 1 << "WebPageHtmlLoaderDisplay";
        QTest::newRow("native view") << "" << 0 << 1 << "WebPageStageViewDisplay";
        // A capability test that throws counts as a no: the factory goes on to the native view and
        // does not pass the exception on.
        QTest::newRow("engine test fails") << "" << -1 << 1 << "WebPageStageViewDisplay";
        QTest::newRow("neither") << "" << -1 << -1 << "WebPageStubDisplay";
        // A forced display is made although its own capability is 0, here and in the next row, so
        // the setting comes before the capability tests.
        QTest::newRow("forced stage") << "Stage" << 1 << 0 << "WebPageStageViewDisplay";
        QTest::newRow("forced html") << "html" << 0 << 0 << "WebPageHtmlLoaderDisplay";
    }
    void factoryChoice()
    {
        QFETCH(QString, forced);
        QFETCH(int, html);
        QFETCH(int, native);
        QFETCH(QString, made);
        test::TempUserFolder home;
        Platform::settings().setValue(WebPageDisplayFactory::FORCE_SETTING, forced);
        auto capability = [](int answer) {
            // The inner function copies the answer, because it is called after the outer one has
            // returned and its parameter is gone.
            return [answer]() -> bool {
                if (answer < 0)
                    throw std::runtime_error("no answer");
                return answer == 1;
            };
        };
        WebPageDisplayFactory::setCapabilities(capability(html), capability(native));
        std::unique_ptr<IWebPageDisplay> display(WebPageDisplayFactory::createDisplay());
        // The capability tests are static, so the real ones go back before the comparison: a
        // failing QCOMPARE leaves the function at once and would leave the fakes to later tests.
        WebPageDisplayFactory::setCapabilities([] { return WebEngine::isAvailable(); }, [] { return WebEngine::isNativeViewAvailable(); });
        // className() includes the namespaces, so the part after the last :: is compared with the
        // row.
        QCOMPARE(QString::fromLatin1(display->metaObject()->className()).section(QStringLiteral("::"), -1), made);
    }
};

TOLMAREN_TEST_MAIN(TestWebPageDisplays)
#include "tst_webpagedisplays.moc"
