/*
 * Checks the order in which ViewNavigator creates, activates, deactivates and destroys its views.
 * Each Probe view writes the steps of its life into g_events, which init empties before every
 * slot. Views are handed over as factories, because a view that was left is made again on the way
 * back. Old views go through posted deletions, so the slots call flushDeletes before they compare.
 */
#include "platform/ui/View.h"
#include "platform/ui/ViewNavigator.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QQmlEngine>

using namespace tolmaren::platform;
using tolmaren::test::OffscreenWindow;

namespace {
QStringList g_events;

// A view that records its life; a "chain" data object makes its creation
// push the next view at once.
class Probe : public View
{
public:
    explicit Probe(const QString &name) : m_name(name)
    {
        setSkinSource(QUrl::fromLocalFile(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/skins/PartsSkin.qml")));
        connect(this, &View::viewActivate, this, [this] { g_events << "activate " + m_name; });
        connect(this, &View::viewDeactivate, this, [this] { g_events << "deactivate " + m_name; });
    }
    ~Probe() override { g_events << "destroy " + m_name; }

protected:
    void onCreationComplete() override
    {
        // The data object is part of the entry, so a view made again with the wrong data shows up
        // in the order check.
        g_events << "create " + m_name + " " + data().toString();
        if (data().toString() == QLatin1String("chain"))
            navigator()->pushView([] { return new Probe(QStringLiteral("next")); }, QStringLiteral("after"));
    }

private:
    QString m_name;
};

ViewNavigator::ViewFactory probe(const char *name)
{
    // Captures the pointer and not the text, and the navigator calls the factory again when it
    // returns to the view. The name must therefore outlive the navigator, as a string literal
    // does.
    return [name] { return new Probe(QString::fromLatin1(name)); };
}

void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestViewNavigator : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }
    void init() { g_events.clear(); }

    void pushAndPop()
    {
        OffscreenWindow w;
        ViewNavigator nav;
        nav.setSize(QSizeF(320, 240));
        // Asked before the navigator stands in a scene: runs once it does.
        nav.pushView(probe("home"), QStringLiteral("d0"));
        QVERIFY(g_events.isEmpty());
        w.add(&nav);
        QCOMPARE(g_events, QStringList({"create home d0", "activate home"}));
        QCOMPARE(nav.activeView()->size(), QSizeF(320, 240));

        g_events.clear();
        nav.pushView(probe("show"), QStringLiteral("d1"));
        flushDeletes();
        // The old view is deactivated before the new one is created, but destroyed only once the
        // new one is active.
        QCOMPARE(g_events, QStringList({"deactivate home", "create show d1", "activate show", "destroy home"}));
        QCOMPARE(nav.length(), 2);

        // The view below is made anew, with its own data object.
        g_events.clear();
        QVERIFY(nav.backKeyPressed());
        flushDeletes();
        QCOMPARE(g_events, QStringList({"deactivate show", "create home d0", "activate home", "destroy show"}));
        QCOMPARE(nav.length(), 1);

        // The first view stays.
        g_events.clear();
        // With one view left the call returns false, for a key that was not used, and popView does
        // nothing either.
        QVERIFY(!nav.backKeyPressed());
        nav.popView();
        QVERIFY(g_events.isEmpty());
        QVERIFY(nav.activeView());
    }

    void pushFromCreationRunsAfterIt()
    {
        OffscreenWindow w;
        ViewNavigator nav;
        w.add(&nav);
        nav.pushView(probe("home"), QStringLiteral("chain"));
        flushDeletes();
        // The push is asked for inside home's onCreationComplete, yet home is activated first.
        // Only then does the push run, with the same steps as any other: deactivate, create,
        // activate, destroy.
        QCOMPARE(g_events, QStringList({"create home chain", "activate home", "deactivate home", "create next after",
                                        "activate next", "destroy home"}));
        QCOMPARE(nav.length(), 2);
    }
};

TOLMAREN_TEST_MAIN(TestViewNavigator)
#include "tst_viewnavigator.moc"
