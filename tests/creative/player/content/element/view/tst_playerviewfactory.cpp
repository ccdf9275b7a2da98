/*
 * Checks how PlayerViewFactory turns a record into a view and what it does when it can't. Apart
 * from one identity check, the cases hand a record to the shared factory and look at the returned
 * pointer, the view or the log. The failure cases then repeat the call with the debugger flag set,
 * where an exception replaces the null result. The row for BrokenVO is added once, before the
 * first case, and the last case depends on it.
 */
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/ViewProbes.h"
#include "platform/core/Platform.h"
#include "platform/core/Scheduler.h"
#include "support/LogCapture.h"
#include "support/TestMain.h"

#include <memory>

using namespace tolmaren::creative::player::content::element;
using model::CreativeRootPlayerVO;
using model::base::CreativePlayerVO;
using model::base::CreativePlayerVOPtr;
using tolmaren::platform::Platform;
using tolmaren::test::FactoryRows;
using tolmaren::test::LogCapture;
using view::CreativeRootPlayer;
using view::PlayerViewFactory;
using view::base::CreativePlayer;

namespace {
CreativePlayerVOPtr record(const char *json)
{
    return CreativePlayerVO::createFromVO(tolmaren::test::json(json));
}

// Derives from a registered record class but has no row of its own.
class DerivedRootVO : public CreativeRootPlayerVO
{
public:
    // Messages show only the part after the last "::", here DerivedRootVO.
    QString qualifiedClassName() const override { return QStringLiteral("tests::DerivedRootVO"); }
};

// Has a row, but one whose creator throws, which separates a failing build from a missing row.
class BrokenVO : public CreativeRootPlayerVO
{
public:
    QString qualifiedClassName() const override { return QStringLiteral("tests::BrokenVO"); }
};

// Sets the flag for one scope. QCOMPARE and QFAIL leave a test function by returning, so the
// destructor is what keeps the flag from staying on for the next test.
struct DebuggerOn
{
    DebuggerOn() { Platform::setDebugger(true); }
    ~DebuggerOn() { Platform::setDebugger(false); }
};

const QString NOT_REGISTERED = QStringLiteral("element view for [object %1] was not registered in the factory");
} // namespace

class TestPlayerViewFactory : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The row belongs to this exact type, so DerivedRootVO gains no view from it.
        FactoryRows::add(typeid(BrokenVO), []() -> CreativePlayer * { throw std::runtime_error("no such view"); });
    }

    void oneFactory()
    {
        QCOMPARE(&PlayerViewFactory::instance(), &PlayerViewFactory::instance());
    }

    void rootRecordGetsALightRootView()
    {
        const auto root = record(R"({"objectType":"::CreativeRootPlayerVO","width":50})");
        QVERIFY(PlayerViewFactory::instance().gePlayerClass(root));
        // Taken before the view exists, so that work scheduled during creation shows as a
        // difference below.
        const int pending = tolmaren::platform::Scheduler::instance().pendingCount();
        std::unique_ptr<CreativePlayer> view(PlayerViewFactory::instance().createPlayer(root));
        QVERIFY(dynamic_cast<CreativeRootPlayer *>(view.get()));
        // Stored, not applied; no skin, timer or request yet.
        QCOMPARE(view->modelElement(), root);
        QVERIFY(!view->initialized());
        // The record asks for 50; a width of 200 shows that its values are not applied yet.
        QCOMPARE(view->width(), 200.0);
        QVERIFY(!view->skin());
        QVERIFY(!view->parentItem());
        QCOMPARE(tolmaren::platform::Scheduler::instance().pendingCount(), pending);
    }

    void recordsWithoutTheirOwnRowGetNoView_data()
    {
        QTest::addColumn<CreativePlayerVOPtr>("record");
        QTest::addColumn<QString>("className");
        QTest::newRow("rolling text") << record(R"({"objectType":"...rollingtext::RollingTextPlayerVO"})") << "RollingTextPlayerVO";
        QTest::newRow("derived from a registered class") << CreativePlayerVOPtr(std::make_shared<DerivedRootVO>()) << "DerivedRootVO";
    }
    void recordsWithoutTheirOwnRowGetNoView()
    {
        QFETCH(CreativePlayerVOPtr, record);
        QFETCH(QString, className);
        LogCapture log;
        QVERIFY(!PlayerViewFactory::instance().gePlayerClass(record));
        QVERIFY(!PlayerViewFactory::instance().createPlayer(record));
        // The count of 1 covers both calls above, so the lookup by gePlayerClass() must not log
        // this error.
        QCOMPARE(log.count(QStringLiteral("[ERROR] [PlayerViewFactory#PlayerViewFactory.createPlayer] ") + NOT_REGISTERED.arg(className)), 1);

        // A debugger runtime throws the same text.
        DebuggerOn debugger;
        try {
            PlayerViewFactory::instance().createPlayer(record);
            QFAIL("no error");
        } catch (const PlayerViewFactory::Error &e) {
            QCOMPARE(QString::fromUtf8(e.what()), NOT_REGISTERED.arg(className));
        }
    }

    void aViewThatCannotBeBuiltIsLogged()
    {
        LogCapture log;
        const CreativePlayerVOPtr broken = std::make_shared<BrokenVO>();
        QVERIFY(!PlayerViewFactory::instance().createPlayer(broken));
        // The two blanks after "instantiate" belong to the expected text, which ends with the
        // exception's own message.
        QVERIFY(log.contains(QStringLiteral("can not instantiate  view for [object BrokenVO], no such view")));

        DebuggerOn debugger;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, PlayerViewFactory::instance().createPlayer(broken));
    }
};

TOLMAREN_TEST_MAIN(TestPlayerViewFactory)
#include "tst_playerviewfactory.moc"
