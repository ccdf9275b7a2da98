/*
 * Loads two QML overlays, a loading indicator and an error display, into an offscreen window and
 * checks their geometry, visibility, animation and message. Tests put a sized host item into the
 * window and let make() create the overlay as its visual child. Window and host are declared
 * before the overlay, so the overlay is destroyed first. Animation time moves only when the test
 * advances the virtual clock.
 */
#include "creative/player/content/element/view/components/LoadingAnimation.h"
#include "platform/ui/SkinnableComponent.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>

#include <memory>

using tolmaren::creative::player::content::element::view::components::LoadingAnimation;
using tolmaren::platform::SkinnableComponent;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::VirtualClock;

class TestOverlays : public QObject
{
    Q_OBJECT
    QQmlEngine *m_engine = nullptr;

    // Never returns null for a file that fails to load: qFatal ends the run with the error text.
    // The root of the file must be an item. The parent item does not own it; the returned pointer
    // does.
    std::unique_ptr<QQuickItem> make(const char *file, QQuickItem *parent)
    {
        QQmlComponent c(m_engine, SkinnableComponent::moduleUrl(QStringLiteral("creative/player/content/element/view/components/")
                                                               + QString::fromLatin1(file)));
        // Creation is split in two so that the parent is set before completeCreate(), and bindings
        // to the parent's size already find the host.
        QObject *o = c.beginCreate(m_engine->rootContext());
        if (!o)
            qFatal("%s", qPrintable(c.errorString()));
        auto *item = qobject_cast<QQuickItem *>(o);
        item->setParentItem(parent);
        c.completeCreate();
        return std::unique_ptr<QQuickItem>(item);
    }

private slots:
    void initTestCase()
    {
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
    }

    void overlaysStartHiddenAndFillTheirParent_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("loading indicator") << "LoadingIndicator.qml";
        QTest::newRow("error display") << "ErrorDisplay.qml";
    }
    void overlaysStartHiddenAndFillTheirParent()
    {
        QFETCH(QString, file);
        OffscreenWindow w;
        QQuickItem host;
        host.setSize(QSizeF(300, 200));
        w.add(&host);
        auto overlay = make(file.toLatin1().constData(), &host);
        QVERIFY(!overlay->isVisible());
        QCOMPARE(overlay->position(), QPointF(0, 0));
        QCOMPARE(overlay->size(), QSizeF(300, 200));
        // The second size shows that the overlay follows its host and did not just copy the size
        // once.
        host.setSize(QSizeF(120, 90));
        QCOMPARE(overlay->size(), QSizeF(120, 90));
    }

    void loadingIndicatorAnimatesWhileShown()
    {
        VirtualClock clock;
        OffscreenWindow w;
        // A known white background makes the dimming measurable: half of 255 is about 128.
        w.window()->setColor(Qt::white);
        QQuickItem host;
        host.setSize(QSizeF(300, 200));
        w.add(&host);
        auto indicator = make("LoadingIndicator.qml", &host);
        auto *animation = indicator->findChild<LoadingAnimation *>(QStringLiteral("animation"));
        QVERIFY(animation);
        QCOMPARE(animation->size(), QSizeF(150, 150));
        // The animation's middle (75, 75) lands on the host's middle, 300/2 and 200/2, so it is
        // centred.
        QCOMPARE(animation->mapToItem(&host, QPointF(75, 75)), QPointF(150, 100));

        QVERIFY(!animation->running());
        // The animation covers x 75 to 225 and y 25 to 175, so the pixel at (5, 5) shows only
        // background and backdrop.
        QVERIFY(w.pixelIs(5, 5, Qt::white));
        indicator->setVisible(true);
        QVERIFY(animation->running());
        // The backdrop dims what lies beneath.
        QVERIFY(w.pixelIs(5, 5, QColor(128, 128, 128), 4));

        const int first = animation->step();
        clock.advance(100);
        QVERIFY(animation->step() != first);

        indicator->setVisible(false);
        QVERIFY(!animation->running());
        // Hiding must stop the steps: ten times the earlier advance may not move them.
        const int stopped = animation->step();
        clock.advance(1000);
        QCOMPARE(animation->step(), stopped);
    }

    void errorDisplayShowsItsMessage()
    {
        OffscreenWindow w;
        QQuickItem host;
        host.setSize(QSizeF(300, 200));
        w.add(&host);
        auto display = make("ErrorDisplay.qml", &host);
        auto *label = display->findChild<QQuickItem *>(QStringLiteral("errorMsgLabel"));
        QVERIFY(label);
        // The message starts as null, yet the label must show an empty text.
        QVERIFY(display->property("errorMsg").isNull());
        QCOMPARE(label->property("text").toString(), QString());

        QQmlProperty msg(display.get(), QStringLiteral("errorMsg"));
        // The signal is declared in QML and has no C++ member to point to, hence the string form.
        QSignalSpy changed(display.get(), SIGNAL(errorMsgChanged()));
        msg.write(QStringLiteral("No data"));
        // Writing an equal value must not notify again, so the count stays at 1.
        msg.write(QStringLiteral("No data"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(label->property("text").toString(), QStringLiteral("No data"));
        // Null after a text is a real change: it notifies and clears the label.
        msg.write(QVariant::fromValue(nullptr));
        QCOMPARE(changed.count(), 2);
        QCOMPARE(label->property("text").toString(), QString());
        // Text from outside is never markup.
        msg.write(QStringLiteral("<b>bold</b>"));
        // 0 is the value of Text.PlainText.
        QCOMPARE(label->property("textFormat").toInt(), 0);
    }
};

TOLMAREN_TEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
