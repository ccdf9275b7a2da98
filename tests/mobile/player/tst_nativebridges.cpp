/*
 * Runs the clipboard and navigation bar facades against a scripted native side, which a test
 * registers under the extension id that ANEUIPasteboard or ANEICSNavBar looks up. A call goes from
 * the static facade to the installed handler, then through the extension wrapper to FakeExtension,
 * which notes the function name in a list held by the test. The facades, the wrappers and the
 * extension registry keep state for the whole process, so cleanup has to put all of it back
 * between tests. Registration comes before the clipboard or handler is built, because a context
 * may be opened as early as that.
 */
#include "ane/ANEICSNavBar.h"
#include "ane/ANEUIPasteboard.h"
#include "mobile/player/ANEClipboard.h"
#include "mobile/player/ANEICSHandler.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "platform/system/ExtensionContext.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <QClipboard>
#include <QSignalSpy>

using namespace tolmaren::mobile::player;
using tolmaren::ane::ANEICSNavBar;
using tolmaren::ane::ANEUIPasteboard;
using tolmaren::platform::ExtensionContext;
using tolmaren::platform::ExtensionError;
using tolmaren::platform::INativeExtension;
using tolmaren::test::LogCapture;

namespace {
// A scripted native side: answers every call with `answer`, or throws.
struct FakeExtension : INativeExtension {
    // Borrowed from the test function, so the list has to outlive every call made to the fake.
    QStringList *calls;
    QVariant answer;
    bool fails;
    FakeExtension(QStringList *c, QVariant a, bool f) : calls(c), answer(std::move(a)), fails(f) {}
    QVariant call(const QString &function, const QVariantList &) override
    {
        *calls << function;
        // The name is noted before the throw, so a failed call still counts in the expected
        // numbers.
        if (fails)
            throw ExtensionError("native failure");
        return answer;
    }
};

void registerFake(const char *id, QStringList *calls, QVariant answer, bool fails = false)
{
    // The factory runs after registerFake has returned, so it captures its arguments by value.
    // Only the list is shared, through the copied pointer.
    ExtensionContext::registerExtension(QString::fromLatin1(id), [=](ExtensionContext &) {
        return std::make_unique<FakeExtension>(calls, answer, fails);
    });
}
} // namespace


class TestNativeBridges : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function and after each data row, also when a check has
    // failed, so no row sees the extension, handler or clipboard text of the one before.
    void cleanup()
    {
        ExtensionContext::unregisterExtension(QString::fromLatin1(ANEUIPasteboard::EXTENSION_ID));
        ExtensionContext::unregisterExtension(QString::fromLatin1(ANEICSNavBar::EXTENSION_ID));
        ANEUIPasteboard::resetForTests();
        // The first nativePaste row turns support off for the whole process, which would otherwise
        // leak into later rows.
        ANEUIPasteboard::setSupported(true);
        ANEICSNavBar::resetForTests();
        MobileClipboard::setClipboard(nullptr);
        ICSHandler::setHandler(nullptr);
        QGuiApplication::clipboard()->clear();
    }

    void defaultClipboard()
    {
        LogCapture log;
        QGuiApplication::clipboard()->setText(QStringLiteral(" a b\t"));
        // Spaces and the tab come back untouched: the text is not trimmed on its way.
        QCOMPARE(MobileClipboard::pasteData(), std::optional<QString>(QStringLiteral(" a b\t")));
        QGuiApplication::clipboard()->clear();
        QCOMPARE(MobileClipboard::pasteData(), std::nullopt);
        // One line for two pastes: the one that found text logs nothing, the empty one logs this.
        QCOMPARE(log.consoleLines(), QStringList({"no text to paste"}));
    }

    void nativePaste_data()
    {
        QTest::addColumn<bool>("supported");
        QTest::addColumn<int>("extension"); // 0 none, 1 answers, 2 fails
        QTest::addColumn<QVariant>("answer");
        QTest::addColumn<QVariant>("expected"); // invalid: no text
        QTest::addColumn<int>("nativeCalls");   // after two pastes

        const QVariant sys(QStringLiteral("from system"));
        // The extension is registered and would answer "x", so zero calls show that the support
        // flag alone keeps it from being opened.
        QTest::newRow("without the extension") << false << 1 << QVariant(QStringLiteral("x")) << sys << 0;
        QTest::newRow("extension text") << true << 1 << QVariant(QStringLiteral("from pasteboard")) << QVariant(QStringLiteral("from pasteboard")) << 3;
        // An invalid answer is still an answer. The paste yields no text although the system
        // clipboard holds some; only a missing or failing extension leads to the system clipboard.
        QTest::newRow("empty pasteboard: system not asked") << true << 1 << QVariant() << QVariant() << 3;
        QTest::newRow("answer that is not text") << true << 1 << QVariant(42) << QVariant() << 3;
        QTest::newRow("extension cannot be opened") << true << 0 << QVariant() << sys << 0;
        // All three calls are made although each one throws, so a failure falls back for that
        // paste only and does not switch the extension off.
        QTest::newRow("extension fails") << true << 2 << QVariant() << sys << 3;
    }
    void nativePaste()
    {
        QFETCH(bool, supported);
        QFETCH(int, extension);
        QFETCH(QVariant, answer);
        QFETCH(QVariant, expected);
        QFETCH(int, nativeCalls);
        QStringList calls;
        ANEUIPasteboard::setSupported(supported);
        if (extension)
            registerFake(ANEUIPasteboard::EXTENSION_ID, &calls, answer, extension == 2);
        // Set for each row, so that a row expecting no text proves that there was no fallback.
        QGuiApplication::clipboard()->setText(QStringLiteral("from system"));

        MobileClipboard::setClipboard(std::make_unique<ANEClipboard>());
        for (int i = 0; i < 2; ++i) {
            const std::optional<QString> got = MobileClipboard::pasteData();
            QCOMPARE(got.has_value(), expected.isValid());
            if (got)
                QCOMPARE(*got, expected.toString());
        }
        // One call when the context opens, then one per paste.
        QCOMPARE(calls.size(), nativeCalls);
        // The call made on opening is a "paste" as well, so no other function name may turn up.
        QCOMPARE(calls.count(QStringLiteral("paste")), calls.size());
    }

    void oneContextPerRun()
    {
        int opened = 0;
        QStringList calls;
        ExtensionContext::registerExtension(QString::fromLatin1(ANEUIPasteboard::EXTENSION_ID), [&](ExtensionContext &) {
            ++opened;
            return std::make_unique<FakeExtension>(&calls, QStringLiteral("k"), false);
        });
        ANEClipboard a;
        ANEClipboard b;
        // Building a clipboard is enough to open the context, and the second one shares it instead
        // of opening its own.
        QCOMPARE(opened, 1);
        QCOMPARE(b.pasteData(), std::optional<QString>(QStringLiteral("k")));
    }

    void navigationBar()
    {
        LogCapture log;
        QStringList calls;
        // Before the native handler is installed nothing is called.
        registerFake(ANEICSNavBar::EXTENSION_ID, &calls, QVariant());
        ICSHandler::initAutoHide();
        ICSHandler::hideNavBar();
        // The fake is already registered, so a call that got past the empty handler would show up
        // here.
        QVERIFY(calls.isEmpty());

        ICSHandler::setHandler(std::make_unique<ANEICSHandler>());
        ICSHandler::initAutoHide();
        ICSHandler::hideNavBar();
        // Unlike the pasteboard, this extension gets no call of its own on opening, so the list
        // holds just the two requests in order.
        QCOMPARE(calls, QStringList({"initAutoHide", "hideNavBar"}));
        QVERIFY(log.lines().isEmpty());
    }

    void navigationBarFailuresAreSilent()
    {
        LogCapture log;
        QStringList calls;
        // Not present: the handler stays silent.
        ICSHandler::setHandler(std::make_unique<ANEICSHandler>());
        ICSHandler::hideNavBar();
        ICSHandler::initAutoHide();

        // Present but failing on every call: each call still tries.
        registerFake(ANEICSNavBar::EXTENSION_ID, &calls, QVariant(), true);
        // Built anew after the registration, since the handler before it was made when no
        // extension could be found.
        ICSHandler::setHandler(std::make_unique<ANEICSHandler>());
        ICSHandler::hideNavBar();
        ICSHandler::hideNavBar();
        QCOMPARE(calls, QStringList({"hideNavBar", "hideNavBar"}));
        QVERIFY(log.lines().isEmpty());
        QVERIFY(log.consoleLines().isEmpty());
    }

    void statusIsRelayedByTheOpener()
    {
        // Filled in by the factory, which is handed the context being opened. This lets the test
        // send a status as the native side would.
        ExtensionContext *opened = nullptr;
        QStringList calls;
        ExtensionContext::registerExtension(QString::fromLatin1(ANEICSNavBar::EXTENSION_ID), [&](ExtensionContext &c) {
            opened = &c;
            return std::make_unique<FakeExtension>(&calls, QVariant(), false);
        });
        ANEICSNavBar first;
        ANEICSNavBar second;
        QSignalSpy s1(&first, &ANEICSNavBar::status);
        QSignalSpy s2(&second, &ANEICSNavBar::status);
        QVERIFY(opened);
        opened->dispatchStatus(QStringLiteral("hidden"), QStringLiteral("status"));
        QCOMPARE(s1.count(), 1);
        QCOMPARE(s1.first().at(0).toString(), QStringLiteral("hidden"));
        // Both objects use one context, but only the one that opened it passes the status on, so a
        // listener on both hears it once.
        QCOMPARE(s2.count(), 0);
        ANEICSNavBar::lowProfile();
        QCOMPARE(calls, QStringList({"lowProfile"}));
    }
};

TOLMAREN_TEST_MAIN(TestNativeBridges)
#include "tst_nativebridges.moc"
