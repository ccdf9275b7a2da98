/*
 * Checks how a renderer is chosen from the OpenGL renderer string, which render loop goes with it,
 * and what happens when the environment has already named one. The two table-driven tests hand
 * their inputs straight to choose() and renderLoop() and look only at the result. The last test
 * goes through apply() and current(), which share one choice for the whole process. It therefore
 * needs QT_QUICK_BACKEND=software set before the run, and the first apply() has to happen while
 * its log capture is open.
 */
#include "platform/RendererChoice.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

using tolmaren::platform::RendererChoice;
using Renderer = RendererChoice::Renderer;

class TestRendererChoice : public QObject
{
    Q_OBJECT
private slots:
    void probedRendererPicksTheRenderer_data()
    {
        QTest::addColumn<bool>("probed");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << true << "softpipe" << true;
        QTest::newRow("swrast") << true << "Mesa swrast" << true;
        QTest::newRow("classic software rasterizer") << true << "Software Rasterizer" << true;
        QTest::newRow("no context") << false << "" << true;
        QTest::newRow("Intel GPU") << true << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        // This hardware string carries the same "LLVM 15.0.6" as the llvmpipe row, so a match on
        // "LLVM" alone would send a real GPU to software. "Mesa" is no better a sign, as it stands
        // in both the swrast and the Intel row.
        QTest::newRow("AMD GPU") << true << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)" << false;
        QTest::newRow("NVIDIA GPU") << true << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << false;
        QTest::newRow("empty string") << true << "" << false;
    }
    void probedRendererPicksTheRenderer()
    {
        QFETCH(bool, probed);
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        // nullopt means that no context could be made, which is a different case from a context
        // that reported some string.
        const RendererChoice::Choice choice = RendererChoice::choose(probed ? std::optional<QString>(renderer) : std::nullopt);
        QCOMPARE(choice.renderer == Renderer::Software, software);
        QVERIFY(choice.reason.contains(probed ? renderer : QStringLiteral("no OpenGL")));
    }

    void renderLoopFollowsTheRenderer_data()
    {
        QTest::addColumn<bool>("software");
        QTest::addColumn<QByteArray>("named");
        QTest::addColumn<QByteArray>("loop");
        QTest::newRow("software") << true << QByteArray() << QByteArray("threaded");
        QTest::newRow("software, loop named") << true << QByteArray("basic") << QByteArray("basic");
        // An empty result leaves the loop to Qt. Only software without a named loop gets
        // "threaded"; a named loop wins with either renderer.
        QTest::newRow("OpenGL: Qt's own") << false << QByteArray() << QByteArray();
        QTest::newRow("OpenGL, loop named") << false << QByteArray("basic") << QByteArray("basic");
    }
    void renderLoopFollowsTheRenderer()
    {
        QFETCH(bool, software);
        QFETCH(QByteArray, named);
        QFETCH(QByteArray, loop);
        QCOMPARE(RendererChoice::renderLoop(software ? Renderer::Software : Renderer::OpenGL, named), loop);
    }

    // The tests name the software renderer in the environment: it stays,
    // with Qt's render loop, and the choice is made and logged once.
    void environmentNamesTheRenderer()
    {
        tolmaren::test::LogCapture log;
        const RendererChoice::Choice first = RendererChoice::apply();
        QCOMPARE(first.renderer, Renderer::Software);
        QVERIFY(first.reason.contains(QStringLiteral("QT_QUICK_BACKEND=software")));
        QCOMPARE(RendererChoice::current(), Renderer::Software);
        // The second call must return the stored choice. The single log line counted below shows
        // that it did not decide and log again.
        QCOMPARE(RendererChoice::apply().reason, first.reason);
        QVERIFY(qEnvironmentVariableIsEmpty("QSG_RENDER_LOOP"));
        const QStringList lines = log.lines().filter(QStringLiteral("renderer: software (named by the environment"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("INFO")));
    }
};

TOLMAREN_TEST_MAIN(TestRendererChoice)
#include "tst_rendererchoice.moc"
