// Video pictures through the stream's sink and our own surface under Qt
// Quick's software renderer, on Xvfb (TOLMAREN_TEST_XVFB): a picture put
// into the sink, and a clip played by the video element (red for its first
// second, blue for its second), reach the window's pixels.
#include "manager/LoaderManager.h"
#include "platform/video/VideoFrameView.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"
#include "player/model/PlaylistItemVO.h"
#include "support/EventLoopWait.h"
#include "support/OffscreenWindow.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QQmlEngine>
#include <QSGRendererInterface>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include <cstring>

#include <dlfcn.h>

using namespace tolmaren;
using platform::video::VideoFrameView;
using test::OffscreenWindow;
using test::waitUntil;

namespace {
// Fills a frame in memory through a write mapping. If the mapping fails, an invalid frame comes
// back, and the pixel check after it fails because an empty picture clears the view.
QVideoFrame filledFrame(const QSize &size, QRgb colour)
{
    QVideoFrame frame(QVideoFrameFormat(size, QVideoFrameFormat::Format_BGRX8888));
    if (!frame.map(QVideoFrame::WriteOnly))
        return {};
    for (int y = 0; y < size.height(); ++y) {
        // A row may be padded past width * 4 bytes, so its start comes from the stride. A QRgb
        // lies in little-endian memory as B, G, R, A, which matches the BGRX layout.
        auto *line = reinterpret_cast<quint32 *>(frame.bits(0) + y * frame.bytesPerLine(0));
        std::fill(line, line + size.width(), quint32(colour));
    }
    // A frame still mapped for writing can't be mapped for reading, so the mapping ends before the
    // frame is handed out.
    frame.unmap();
    return frame;
}
} // namespace

class TestVideoFrameView : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Qt Quick takes the graphics API only before its first window is made, so this can't move
        // into a test case.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        platform::Scheduler::useRealTime();
        // See tst_videoplayback: Mesa's driver stays loaded for the leak check.
        dlopen("/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", RTLD_NOW | RTLD_NODELETE);
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        platform::SkinnableComponent::setEngine(engine);
    }

    void pictureOfTheSinkFillsTheView()
    {
        OffscreenWindow window(200, 100);
        QCOMPARE(window.window()->rendererInterface()->graphicsApi(), QSGRendererInterface::Software);
        VideoFrameView view;
        window.add(&view);
        // The view covers x 50 to 150 of a window 200 wide: (100, 50) is its centre and (20, 50)
        // lies outside it.
        view.setPosition(QPointF(50, 0));
        view.setSize(QSizeF(100, 100));
        QVERIFY(window.pixelIs(100, 50, Qt::black));
        // The centre is covered whether the 16x8 picture is stretched or keeps its shape, since at
        // 100x50 it would still span y 25 to 75.
        view.videoSink()->setVideoFrame(filledFrame(QSize(16, 8), qRgb(0, 200, 0)));
        QVERIFY(window.pixelIs(100, 50, QColor(0, 200, 0)));
        QVERIFY(window.pixelIs(20, 50, Qt::black));
        // The next picture replaces it; an empty one clears the view.
        view.videoSink()->setVideoFrame(filledFrame(QSize(16, 8), qRgb(200, 0, 200)));
        QVERIFY(window.pixelIs(100, 50, QColor(200, 0, 200)));
        view.videoSink()->setVideoFrame(QVideoFrame());
        QVERIFY(window.pixelIs(100, 50, Qt::black));
    }

    void clipOfTheVideoElementShows()
    {
        test::FakeService service;
        QVERIFY(service.listen());
        QFile clip(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/video/redblue.mp4"));
        QVERIFY(clip.open(QIODevice::ReadOnly));
        service.setAnswer(QStringLiteral("/v/redblue.mp4"), test::FakeService::Answer::ok(clip.readAll(), "video/mp4"));
        // Locals go in reverse order: the element before the window and the queue, and the queue
        // before its folder and the service.
        test::TempUserFolder folder;
        manager::LoaderManager queue(false);
        OffscreenWindow window(320, 240);
        player::components::VideoElement e;
        e.setMediaDuration(3000);
        e.setUrl(service.url(QStringLiteral("/v/redblue.mp4")));
        e.setData(std::make_shared<player::model::PlaylistItemVO>());
        window.add(&e);
        e.setSize(QSizeF(320, 240));
        e.setSelected(true);
        e.startPlay();
        // Makes sure the colours below arrive through our own surface and not another video
        // object.
        QVERIFY(qobject_cast<VideoFrameView *>(e.videoContainer()->videoObject()));
        // Polled because download and decoding take real time. The tolerance of 40 allows for
        // colour shifts from lossy coding, and waiting for red before blue also proves the order.
        QVERIFY(waitUntil([&] { return window.pixelIs(160, 120, Qt::red, 40); }, 15000));
        QVERIFY(waitUntil([&] { return window.pixelIs(160, 120, Qt::blue, 40); }, 15000));
        e.stopPlay();
        e.finalize();
    }
};

TOLMAREN_TEST_MAIN(TestVideoFrameView)
#include "tst_videoframeview.moc"
