/*
 * Drives SkinnableComponent with real QML skins from the folder named by TOLMAREN_FIXTURES. Probe
 * declares its parts in its constructor and records each hook call in events, so the slots can
 * compare the order in which parts come, creation completes and parts go. Adding a probe to an
 * OffscreenWindow is what makes its skin. The slots share one QQmlEngine, set before the first of
 * them; noEngine takes it away for a moment and puts it back.
 */
#include "platform/ui/SkinnableComponent.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"

#include <QQmlEngine>
#include <QSignalSpy>

using tolmaren::platform::SkinnableComponent;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;

namespace {
QUrl fixture(const QString &name)
{
    return QUrl::fromLocalFile(qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/skins/") + name);
}

class Probe : public SkinnableComponent
{
public:
    explicit Probe(const QString &skinFile, bool requireMissing = false)
    {
        // The skin shows this name in labelDisplay, which is how a slot can tell that the skin
        // reached its host.
        setObjectName(QStringLiteral("probe"));
        setSkinSource(fixture(skinFile));
        // Only face is required here. A skin without extra still completes without an error, while
        // btnOK, added on request, is a required part that PartsSkin.qml does not supply.
        addSkinPart(QStringLiteral("face"), true);
        addSkinPart(QStringLiteral("labelDisplay"));
        addSkinPart(QStringLiteral("extra"));
        if (requireMissing)
            addSkinPart(QStringLiteral("btnOK"), true);
    }
    QStringList events;
    int completions = 0;

protected:
    void partAdded(const QString &name, QObject *instance) override
    {
        // A failed QVERIFY returns from the hook, so a null part would also be missing from
        // events.
        QVERIFY(instance);
        events << "+" + name;
    }
    void partRemoved(const QString &name, QObject *) override { events << "-" + name; }
    void onCreationComplete() override
    {
        ++completions;
        events << QStringLiteral("complete");
    }
};
} // namespace

class TestSkinnableComponent : public QObject
{
    Q_OBJECT
    QQmlEngine *m_engine = nullptr;

private slots:
    void initTestCase()
    {
        // Parented to the test object, so the engine outlives the probes of every slot.
        m_engine = new QQmlEngine(this);
        m_engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(m_engine);
    }

    void skinIsMadeWhenAddedToScene()
    {
        // The window is declared before the probe and so is destroyed after it, here and in the
        // other slots with a probe on the stack.
        OffscreenWindow w;
        Probe probe(QStringLiteral("PartsSkin.qml"));
        probe.setSkinState(QStringLiteral("loading"));
        QVERIFY(!probe.skin());
        QVERIFY(probe.events.isEmpty());

        QSignalSpy completed(&probe, &SkinnableComponent::creationComplete);
        w.add(&probe);
        QVERIFY(probe.skin());
        // Parts come in the order they were declared, and completion follows the last of them.
        // There is no "+extra", since this skin makes that part only when extraShown is set.
        QCOMPARE(probe.events, QStringList({"+face", "+labelDisplay", "complete"}));
        QCOMPARE(completed.count(), 1);
        QVERIFY(probe.skinError().isEmpty());

        // The skin sees its host, fills it and lends it its implicit size.
        QCOMPARE(probe.partAs<QObject>("labelDisplay")->property("text").toString(), QStringLiteral("probe"));
        // No size was set on the probe up to here, so the 120 comes from the skin.
        QCOMPARE(probe.implicitWidth(), 120.0);
        probe.setSize(QSizeF(200, 50));
        QCOMPARE(probe.skin()->size(), QSizeF(200, 50));

        // A state set before the skin existed is shown once it does.
        QCOMPARE(probe.skin()->state(), QStringLiteral("loading"));
        QVERIFY(w.pixelIs(10, 10, Qt::blue));

        // Leaving and joining a scene again makes no second skin.
        QQuickItem *first = probe.skin();
        probe.setParentItem(nullptr);
        w.add(&probe);
        QCOMPARE(probe.skin(), first);
        QCOMPARE(probe.completions, 1);
    }

    void states_data()
    {
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("normal") << "normal" << "normal" << QColor("gray");
        QTest::newRow("error") << "error" << "error" << QColor(Qt::red);
        QTest::newRow("disabled") << "disabled" << "disabled" << QColor(Qt::black);
        // The component keeps the name it was given, "bogus", while the skin falls back to its
        // unnamed base state. Its gray is the same as that of "normal", so the shown column is
        // what tells the two apart.
        QTest::newRow("unknown gives the base look") << "bogus" << "" << QColor("gray");
    }
    void states()
    {
        QFETCH(QString, state);
        QFETCH(QString, shown);
        QFETCH(QColor, colour);
        OffscreenWindow w;
        // None of the expected colours is white, so a skin that draws nothing cannot pass the
        // pixel check.
        w.window()->setColor(Qt::white);
        Probe probe(QStringLiteral("PartsSkin.qml"));
        probe.setSize(QSizeF(100, 100));
        w.add(&probe);
        QCOMPARE(probe.skinState(), QStringLiteral("normal"));
        QSignalSpy changed(&probe, &SkinnableComponent::skinStateChanged);
        probe.setSkinState(state);
        probe.setSkinState(state);
        // "error" set twice is one change and gives 1; "normal" is the state a probe starts in, so
        // it gives 0.
        QCOMPARE(changed.count(), state == QLatin1String("normal") ? 0 : 1);
        QCOMPARE(probe.skinState(), state);
        QCOMPARE(probe.skin()->state(), shown);
        QVERIFY(w.pixelIs(50, 50, colour));
    }

    void partsComeAndGo()
    {
        OffscreenWindow w;
        Probe probe(QStringLiteral("PartsSkin.qml"));
        w.add(&probe);
        probe.events.clear();

        // The skin now makes its extra part, but the component learns of it only through
        // findSkinParts. A second lookup finds the same object and adds no event.
        probe.skin()->setProperty("extraShown", true);
        QVERIFY(!probe.part("extra"));
        probe.findSkinParts();
        QVERIFY(probe.part("extra"));
        probe.findSkinParts();
        QCOMPARE(probe.events, QStringList({"+extra"}));

        // A part that dies is removed without a lookup.
        probe.skin()->setProperty("extraShown", false);
        // Carries out the deletions posted by deleteLater now, as no event loop turns here to do
        // it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(probe.events, QStringList({"+extra", "-extra"}));
        QVERIFY(!probe.part("extra"));
        probe.findSkinParts();
        // Still the two events from before: a lookup after the part has died does not report its
        // removal again.
        QCOMPARE(probe.events.size(), 2);
    }

    void missingRequiredPartIsReported()
    {
        LogCapture log;
        OffscreenWindow w;
        Probe probe(QStringLiteral("PartsSkin.qml"), true);
        // The spy must stand before the probe is added, because the failure is reported by the
        // time add returns.
        QSignalSpy failed(&probe, &SkinnableComponent::skinFailed);
        w.add(&probe);
        QCOMPARE(failed.count(), 1);
        QVERIFY(failed.first().first().toString().contains(QStringLiteral("btnOK")));
        QVERIFY(probe.skinError().contains(QStringLiteral("btnOK")));
        QVERIFY(log.contains(QStringLiteral("[ERROR]")));
        QVERIFY(log.contains(QStringLiteral("btnOK")));
        // The rest of the skin still works.
        QVERIFY(probe.skin());
        QVERIFY(probe.part("face"));
        QCOMPARE(probe.completions, 1);
    }

    void unusableSkins_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("syntax error") << "BrokenSkin.qml";
        QTest::newRow("not an item") << "NotAnItemSkin.qml";
        QTest::newRow("no such file") << "Absent.qml";
    }
    void unusableSkins()
    {
        QFETCH(QString, file);
        LogCapture log;
        OffscreenWindow w;
        Probe probe(file);
        QSignalSpy failed(&probe, &SkinnableComponent::skinFailed);
        w.add(&probe);
        QVERIFY(!probe.skin());
        QCOMPARE(failed.count(), 1);
        QVERIFY(log.contains(file));
        QVERIFY(!probe.part("face"));
        // Without a skin there is no completion, unlike a skin that merely lacks a part.
        QCOMPARE(probe.completions, 0);
        // No retry storm: a second scene change reports nothing new.
        probe.setParentItem(nullptr);
        w.add(&probe);
        QCOMPARE(failed.count(), 1);
    }

    void noEngine()
    {
        LogCapture log;
        SkinnableComponent::setEngine(nullptr);
        OffscreenWindow w;
        Probe probe(QStringLiteral("PartsSkin.qml"));
        w.add(&probe);
        // Put back before the first check: a failing QVERIFY leaves the slot at once, and the
        // slots after it would then have no engine.
        SkinnableComponent::setEngine(m_engine);
        QVERIFY(!probe.skin());
        QVERIFY(probe.skinError().contains(QStringLiteral("engine")));
    }

    void destroyedWithItsSkin()
    {
        OffscreenWindow w;
        auto *probe = new Probe(QStringLiteral("PartsSkin.qml"));
        w.add(probe);
        probe->skin()->setProperty("extraShown", true);
        probe->findSkinParts();
        // A QPointer turns null when its object is destroyed, so it can be asked after the probe
        // is gone. The probe is deleted while it holds all three of its parts, which takes the
        // parts down during its own destruction.
        QPointer<QQuickItem> skin = probe->skin();
        delete probe;
        QVERIFY(skin.isNull());
    }
};

TOLMAREN_TEST_MAIN(TestSkinnableComponent)
#include "tst_skinnablecomponent.moc"
