/*
 * Checks how RendererChoice settles on the software renderer or OpenGL. The table-driven slots
 * hand made-up values to choose, hasGraphicsDevice and renderLoop, so their results do not depend
 * on the machine. The last two slots call apply, which works on the real process and decides once;
 * one of them therefore starts this same program again and does its work in the child. An
 * environment variable tells the two processes apart.
 */
#include "platform/ui/RendererChoice.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QQuickWindow>
#include <QThread>

#include <unistd.h>

using tolmaren::platform::RendererChoice;
using Renderer = RendererChoice::Renderer;

namespace {
// Set for the child process only. Where it is empty the test starts a child; where it is set the
// test does the real work, which also keeps a child from starting another one.
constexpr char CHILD[] = "TOLMAREN_RENDERER_CHILD";

// Copies the C environ array up to its null pointer, in the order it stands. Comparing two such
// lists shows a variable that was added, removed or changed in between.
QStringList environment()
{
    QStringList variables;
    for (char **v = environ; *v; ++v)
        variables << QString::fromLocal8Bit(*v);
    return variables;
}
} // namespace

class TestRendererChoice : public QObject
{
    Q_OBJECT
private slots:
    void probedRendererPicksTheRenderer_data()
    {
        // Tells "no context" apart from a context with a name: false is passed to choose as
        // std::nullopt, and the renderer column is then not used.
        QTest::addColumn<bool>("probed");
        QTest::addColumn<QString>("renderer");
        QTest::addColumn<bool>("software");
        QTest::newRow("llvmpipe") << true << "llvmpipe (LLVM 15.0.6, 256 bits)" << true;
        QTest::newRow("softpipe") << true << "softpipe" << true;
        QTest::newRow("swrast") << true << "Mesa swrast" << true;
        QTest::newRow("classic software rasterizer") << true << "Software Rasterizer" << true;
        QTest::newRow("no context") << false << "" << true;
        QTest::newRow("Intel GPU") << true << "Mesa Intel(R) UHD Graphics 620 (KBL GT2)" << false;
        // This GPU's name contains "LLVM" just as llvmpipe's does, so that word alone must not
        // lead to the software renderer.
        QTest::newRow("AMD GPU") << true << "AMD Radeon RX 580 Series (polaris10, LLVM 15.0.6, DRM 3.49)" << false;
        QTest::newRow("NVIDIA GPU") << true << "NVIDIA GeForce GTX 1650/PCIe/SSE2" << false;
        QTest::newRow("empty string") << true << "" << false;
    }
    void probedRendererPicksTheRenderer()
    {
        QFETCH(bool, probed);
        QFETCH(QString, renderer);
        QFETCH(bool, software);
        const RendererChoice::Choice choice = RendererChoice::choose(probed ? std::optional<QString>(renderer) : std::nullopt);
        QCOMPARE(choice.renderer == Renderer::Software, software);
        QVERIFY(choice.reason.contains(probed ? renderer : QStringLiteral("no OpenGL")));
    }

    // A machine without a graphics device gets the software renderer without
    // a probe: the probe would load Mesa's rasterizer for nothing.
    void graphicsDeviceDecidesWhetherToProbe_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("device");
        QTest::newRow("none") << QStringList() << false;
        QTest::newRow("DRM card") << QStringList{"dri/card0"} << true;
        QTest::newRow("DRM render node") << QStringList{"dri/renderD128"} << true;
        QTest::newRow("NVIDIA") << QStringList{"nvidia0", "nvidiactl"} << true;
        // The name shares its start with nvidia0, so a match on "nvidia" alone would take the
        // control node for a device.
        QTest::newRow("only NVIDIA's control node") << QStringList{"nvidiactl"} << false;
        QTest::newRow("a DRM folder without nodes") << QStringList{"dri/by-path/.keep"} << false;
    }
    void graphicsDeviceDecidesWhetherToProbe()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, device);
        QTemporaryDir dev;
        for (const QString &file : files) {
            // Makes the folders above the file: for dri/card0 that is dri inside the temporary
            // folder. Ordinary empty files stand in for device nodes, so hasGraphicsDevice has to
            // accept them without asking for a real device.
            QVERIFY(QDir(dev.path()).mkpath(QFileInfo(dev.filePath(file)).path()));
            QFile node(dev.filePath(file));
            QVERIFY(node.open(QIODevice::WriteOnly));
        }
        QCOMPARE(RendererChoice::hasGraphicsDevice(dev.path()), device);
    }

    void renderLoopFollowsTheRenderer_data()
    {
        QTest::addColumn<bool>("software");
        QTest::addColumn<QByteArray>("named");
        QTest::addColumn<QByteArray>("loop");
        QTest::newRow("software") << true << QByteArray() << QByteArray("basic");
        // A named loop wins over the renderer's own: software alone gives "basic", but with
        // "threaded" named the result is "threaded".
        QTest::newRow("software, loop named") << true << QByteArray("threaded") << QByteArray("threaded");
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

    // As the player starts: nothing named, so the probe decides. The choice
    // writes nothing to the environment (threads started by then may be
    // reading it), and a window of the software renderer draws its frames on
    // the UI thread. Runs in a child process of its own, as the choice is
    // made once per process.
    void playerChoiceLeavesTheEnvironmentAlone()
    {
        // The parent only starts the child and judges its exit. It returns before apply, so that
        // the parent's one choice is still open for environmentNamesTheRenderer.
        if (qEnvironmentVariableIsEmpty(CHILD)) {
            QProcess child;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert(QString::fromLatin1(CHILD), QStringLiteral("1"));
            child.setProcessEnvironment(env);
            child.setProcessChannelMode(QProcess::ForwardedChannels);
            // The slot's name as argument makes Qt Test run this slot alone, so no other slot can
            // have made the choice in the child before it.
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("playerChoiceLeavesTheEnvironmentAlone")});
            QVERIFY(child.waitForFinished(60000));
            // The exit code means something only after a normal exit, so a crash is ruled out
            // first. A skipped test also exits with 0, so a child that finds a GPU lets the parent
            // pass.
            QCOMPARE(child.exitStatus(), QProcess::NormalExit);
            QCOMPARE(child.exitCode(), 0);
            return;
        }
        // Both variables go before the list is taken. Removed later, they would show up as a
        // change that apply did not make.
        qunsetenv("QT_QUICK_BACKEND");
        qunsetenv("QSG_RENDER_LOOP");
        const QStringList before = environment();
        const RendererChoice::Choice choice = RendererChoice::apply();
        QCOMPARE(environment(), before);
        if (choice.renderer != Renderer::Software)
            QSKIP("OpenGL on a GPU here: Qt's own render loop");
        QVERIFY(choice.reason.contains(QStringLiteral("render loop basic")));
        QQuickWindow window;
        window.resize(64, 64);
        QThread *drawnOn = nullptr;
        // A direct connection runs the lambda on the thread that emits frameSwapped. With a queued
        // one it would run on the window's thread, and the comparison below would hold for a
        // threaded render loop too.
        connect(&window, &QQuickWindow::frameSwapped, &window, [&drawnOn] { drawnOn = QThread::currentThread(); }, Qt::DirectConnection);
        window.show();
        QTRY_VERIFY(drawnOn);
        QCOMPARE(drawnOn, QThread::currentThread());
    }

    // The tests name the software renderer in the environment: it stays,
    // with its render loop, and the choice is made and logged once.
    void environmentNamesTheRenderer()
    {
        if (!qEnvironmentVariableIsEmpty(CHILD))
            QSKIP("the child process checks the player's choice only");
        // Capturing starts before the first apply, since the calls after it log no further line.
        tolmaren::test::LogCapture log;
        const QByteArray loop = qgetenv("QSG_RENDER_LOOP");
        const RendererChoice::Choice first = RendererChoice::apply();
        QCOMPARE(first.renderer, Renderer::Software);
        QVERIFY(first.reason.contains(QStringLiteral("QT_QUICK_BACKEND=software")));
        QCOMPARE(RendererChoice::current(), Renderer::Software);
        // A second apply returns the stored choice: the reason is the same, and the log below
        // still holds a single line.
        QCOMPARE(RendererChoice::apply().reason, first.reason);
        QCOMPARE(qgetenv("QSG_RENDER_LOOP"), loop);
        const QStringList lines = log.lines().filter(QStringLiteral("renderer: software (named by the environment"));
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines.first().contains(QStringLiteral("INFO")));
    }
};

TOLMAREN_TEST_MAIN(TestRendererChoice)
#include "tst_rendererchoice.moc"
