/*
 * Drives the error window and its handle through a pop-up layer on an offscreen window, with mouse
 * clicks and grabbed pixels. A bare window only announces that it should close and stays where it
 * is; with a handle, the same click takes the window off the layer, and window and handle are then
 * deleted. That deletion is deferred, so tests flush it by hand before asking what is gone. Skins
 * need the engine from initTestCase, and skin parts are read only after the window is on a layer.
 */
#include "components/CustomButton.h"
#include "components/popup/ErrorPopUp.h"
#include "components/popup/ErrorPopUpHandle.h"
#include "platform/ui/PopUpLayer.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/TextGrab.h"
#include "utils/LocaleManager.h"

#include <QDeadlineTimer>
#include <QQmlEngine>
#include <QSignalSpy>

#include <atomic>

using namespace tolmaren;
using components::popup::ErrorPopUp;
using components::popup::ErrorPopUpHandle;
using platform::PopUpLayer;
using test::OffscreenWindow;

namespace {
// Looks the part up by objectName below the skin and returns null if there is none. The skin must
// exist already, so add the pop-up to a layer first.
QQuickItem *skinPart(ErrorPopUp *p, const char *name)
{
    return p->skin()->findChild<QQuickItem *>(QString::fromLatin1(name));
}
void clickOK(OffscreenWindow &w, ErrorPopUp *p)
{
    // Clicks the middle of the button in scene coordinates, so it works wherever the window is
    // centred. For a button of 60 by 20 that is its point (30, 10), mapped to the scene.
    QQuickItem *ok = p->partAs<QQuickItem>(QStringLiteral("btnOK"));
    // A failed QVERIFY leaves only this helper: the test is marked as failed, but its function
    // goes on.
    QVERIFY(ok);
    QTest::mouseClick(w.window(), Qt::LeftButton, {}, ok->mapToScene(QPointF(ok->width() / 2, ok->height() / 2)).toPoint());
}
void flushDeletes()
{
    // deleteLater() waits for the event loop, which a test function doesn't return to while it
    // runs. Sending the deferred deletions here lets a test see their effect at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestErrorPopUp : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(engine);
    }

    void plainPopUpAndItsPicture()
    {
        OffscreenWindow w(480, 320);
        // Declared after the window, so it is destroyed first, while the root item it was built on
        // still exists.
        PopUpLayer layer(w.root());
        auto *p = new ErrorPopUp();
        layer.addPopUp(p);
        layer.centerPopUp(p);
        QVERIFY(p->skinError().isEmpty());
        QCOMPARE(p->title(), QStringLiteral("Error"));
        QCOMPARE(p->message(), QString());
        QVERIFY(p->width() >= 76 && p->height() >= 76);
        QCOMPARE(p->skinState(), QStringLiteral("normal"));
        QVERIFY(test::grabShowsText(w.grab(), skinPart(p, "titleDisplay"), QStringLiteral("Error")));

        // Shown the way its owners show it.
        auto *handle = new ErrorPopUpHandle(&layer);
        handle->show(QStringLiteral("Network Error"), QStringLiteral("Please check network connectivity"));
        w.grab();
        ErrorPopUp *shown = handle->popUp();
        const QImage grab = w.grab();
        QVERIFY(test::grabShowsText(grab, skinPart(shown, "titleDisplay"), QStringLiteral("Network Error")));
        QVERIFY(test::grabShowsText(grab, skinPart(shown, "messageDisplay"), QStringLiteral("Please check network connectivity")));
        // The counter-check: the last letter differs only in case, so this shows that the text
        // comparison can fail and that the two checks above mean something.
        QVERIFY(!test::grabShowsText(grab, skinPart(shown, "messageDisplay"), QStringLiteral("Please check network connectivitY")));
        // Centred on the layer, the whole button inside the window.
        QVERIFY(qAbs(shown->x() + shown->width() / 2 - 240) <= 1);
        // The middle of a 480 by 320 window is (240, 160). One pixel of slack allows for rounding
        // when the window's size is odd.
        QVERIFY(qAbs(shown->y() + shown->height() / 2 - 160) <= 1);
        QQuickItem *ok = shown->partAs<QQuickItem>(QStringLiteral("btnOK"));
        QVERIFY(ok->mapToItem(shown, QPointF(0, ok->height())).y() < shown->height());
    }

    void okAnnouncesCloseAndStays()
    {
        OffscreenWindow w(480, 320);
        PopUpLayer layer(w.root());
        auto *p = new ErrorPopUp();
        layer.addPopUp(p);
        layer.centerPopUp(p);
        QSignalSpy close(p, &ErrorPopUp::close);
        clickOK(w, p);
        QCOMPARE(close.count(), 1);
        clickOK(w, p);
        // The second click counts too, so the first one neither disabled the button nor took the
        // window away.
        QCOMPARE(close.count(), 2);
        // The window never removes itself.
        QVERIFY(p->isVisible());
        QCOMPARE(layer.popUps().size(), 1);
        // The title bar's close button announces the same.
        p->partAs<components::CustomButton>(QStringLiteral("closeButton"))->click();
        QCOMPARE(close.count(), 3);
    }

    void border_data()
    {
        QTest::addColumn<bool>("borderVisible");
        QTest::addColumn<QColor>("corner");
        // The corner pixel tells the two cases apart: red when the frame covers it, green when the
        // background reaches the edge.
        QTest::newRow("frame") << true << QColor(Qt::red);
        QTest::newRow("no frame") << false << QColor(Qt::green);
    }
    void border()
    {
        QFETCH(bool, borderVisible);
        QFETCH(QColor, corner);
        OffscreenWindow w(480, 320);
        // Black differs from both the frame and the background, so the pixel just outside the
        // window can be told from them.
        w.window()->setColor(Qt::black);
        PopUpLayer layer(w.root());
        auto *p = new ErrorPopUp();
        // Set by name before the window joins the layer. setProperty() accepts an unknown name
        // without stopping the test, so the pixel checks below are what prove that these values
        // arrive.
        p->setProperty("borderVisible", borderVisible);
        p->setProperty("borderColor", QColor(Qt::red));
        p->setProperty("backgroundColor", QColor(Qt::green));
        // A shadow would tint the pixel outside the corner, which must stay black.
        p->setProperty("dropShadowVisible", false);
        layer.addPopUp(p);
        layer.centerPopUp(p);
        // The bottom corners are square without a control bar.
        const QPoint bottomLeft = p->mapToScene(QPointF(0, p->height() - 1)).toPoint();
        // With the corner pixel at (200, 209), the next checks read (201, 208) and (199, 210). One
        // step inwards must already be background and one step outwards already window, so the
        // frame is exactly one pixel wide.
        QVERIFY(w.pixelIs(bottomLeft.x(), bottomLeft.y(), corner));
        QVERIFY(w.pixelIs(bottomLeft.x() + 1, bottomLeft.y() - 1, Qt::green));
        QVERIFY(w.pixelIs(bottomLeft.x() - 1, bottomLeft.y() + 1, Qt::black));
    }

    void inactiveAndDisabled()
    {
        OffscreenWindow w(480, 320);
        PopUpLayer layer(w.root());
        auto *first = new ErrorPopUp();
        layer.addPopUp(first);
        auto *second = new ErrorPopUp();
        layer.addPopUp(second);
        QCOMPARE(first->skinState(), QStringLiteral("inactive"));
        QCOMPARE(second->skinState(), QStringLiteral("normal"));
        QCOMPARE(first->skin()->property("shadowOpacity").toReal(), 0.22);
        // Only the top window is in the normal state; taking it away must give that state back to
        // the one below.
        layer.removePopUp(second);
        QCOMPARE(first->skinState(), QStringLiteral("normal"));
        first->setEnabled(false);
        QCOMPARE(first->skinState(), QStringLiteral("disabled"));
        QCOMPARE(first->skin()->opacity(), 0.5);
    }

    void oneAtATimeAndOK()
    {
        OffscreenWindow w(480, 320);
        PopUpLayer layer(w.root());
        auto *handle = new ErrorPopUpHandle(&layer);
        // The handle deletes itself, so a plain pointer would dangle by the end of the test.
        // QPointer turns null instead.
        QPointer<ErrorPopUpHandle> alive = handle;
        QSignalSpy closed(handle, &player::utils::IErrorPopUp::closed);
        handle->show(QStringLiteral("Error"), QStringLiteral("Can't load screen playlist"));
        handle->show(QStringLiteral("Network Error"), QStringLiteral("Please check network connectivity"));
        QCOMPARE(layer.popUps().size(), 1);
        // Read after the second show(), so the test holds whether the handle reuses its window or
        // builds a new one.
        ErrorPopUp *p = handle->popUp();
        QCOMPARE(p->title(), QStringLiteral("Network Error"));
        QCOMPARE(p->message(), QStringLiteral("Please check network connectivity"));
        QVERIFY(handle->isOpen());

        // OK closes it whoever opened it; the handle goes with its window.
        clickOK(w, p);
        QCOMPARE(closed.count(), 1);
        // Right after the click the handle may be gone already or may only be waiting for its
        // deletion; both are accepted here. After the flush it must be gone.
        QVERIFY(alive.isNull() || !alive->isOpen());
        QVERIFY(layer.popUps().isEmpty());
        flushDeletes();
        QVERIFY(alive.isNull());
    }

    void closeRemovesTheWindow()
    {
        OffscreenWindow w(480, 320);
        PopUpLayer layer(w.root());
        auto *handle = new ErrorPopUpHandle(&layer);
        QSignalSpy closed(handle, &player::utils::IErrorPopUp::closed);
        handle->show(QStringLiteral("Error"), QStringLiteral("x"));
        QPointer<ErrorPopUp> p = handle->popUp();
        handle->close();
        // closed reports a close by the user. When the owner calls close() itself, no signal is
        // sent.
        QCOMPARE(closed.count(), 0);
        QVERIFY(layer.popUps().isEmpty());
        flushDeletes();
        QVERIFY(p.isNull());
    }

    // A render loop may still be drawing a frame once it has synchronised
    // with the UI thread (a threaded one does): a pop-up closed just then
    // must not take that frame down with it.
    void closesWhileAFrameIsDrawn()
    {
        // Atomic because a threaded render loop raises it from the render thread while the test
        // reads it on the UI thread.
        std::atomic<int> synced = 0;
        OffscreenWindow w(480, 320);
        PopUpLayer layer(w.root());
        // The direct connection runs the lambda at the moment of synchronising. A queued one would
        // wait for the UI thread, and the frame could be finished before the pop-up is closed.
        connect(w.window(), &QQuickWindow::afterSynchronizing, w.window(), [&synced] { ++synced; }, Qt::DirectConnection);
        // Whether the close meets a frame still being drawn is a matter of timing, so one round
        // would prove little.
        for (int i = 0; i < 200; ++i) {
            auto *handle = new ErrorPopUpHandle(&layer);
            handle->show(QStringLiteral("Network Error"), QStringLiteral("Please check network connectivity"));
            // Taken after show() and before update(), so the wait ends only with a synchronisation
            // that comes after the pop-up was shown.
            const int before = synced;
            w.window()->update();
            // Limits the wait to five seconds, so a window that never draws fails the check below
            // instead of hanging the test.
            QDeadlineTimer deadline(5000);
            while (synced == before && !deadline.hasExpired())
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QVERIFY(synced > before);
            handle->close();
            // Frees the window's items at once, while the frame may still be using them; waiting
            // longer would miss the case under test.
            flushDeletes();
        }
    }

    void titleFollowsTheMessageTable()
    {
        utils::LocaleManager &table = utils::LocaleManager::instance();
        // Set before the pop-up is built, which takes its default title from the table. No layer
        // or skin is needed to read the title.
        table.setText(QStringLiteral("msg_Error"), QStringLiteral("Fehler"));
        ErrorPopUp p;
        QCOMPARE(p.title(), QStringLiteral("Fehler"));
        // The table is shared by the whole process, and plainPopUpAndItsPicture expects the
        // English title.
        table.setText(QStringLiteral("msg_Error"), QStringLiteral("Error"));
    }
};

TOLMAREN_TEST_MAIN(TestErrorPopUp)
#include "tst_errorpopup.moc"
