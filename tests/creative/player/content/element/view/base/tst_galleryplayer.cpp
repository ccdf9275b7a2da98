/*
 * Drives a GalleryPlayer through scripted sources and checks, at exact moments of a virtual clock,
 * which item views are on screen, how opaque they are and what was called on them. A Script plays
 * the source: it holds the entries, steps through them and makes a view per step, and either
 * SelfGallery (gallery and source in one object) or SeparateSource passes the gallery's calls on
 * to it. The probe views and sources write their calls into one shared journal, which the tests
 * take and compare as an ordered list. Because that journal, the skin engine and the loader queue
 * are shared state, init() and cleanup() reset what a test may leave behind, and Stage clears the
 * journal once the record is applied.
 */
#include "creative/RecordExpect.h"
#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/view/ViewProbes.h"
#include "creative/player/content/element/view/base/GalleryPlayer.h"
#include "creative/player/content/element/view/base/IGalleryItem.h"
#include "creative/player/content/element/view/base/IGalleryLoader.h"
#include "manager/LoaderManager.h"
#include "platform/ui/FadeEffect.h"
#include "player/PlayFixture.h"
#include "player/components/IMediaElement.h"
#include "player/components/ImageElement.h"
#include "support/LogCapture.h"
#include "support/OffscreenWindow.h"
#include "support/TestMain.h"
#include "support/VirtualClock.h"
#include "support/ViewStage.h"
#include "support/fakeservice/FakeService.h"

#include <QQmlEngine>
#include <QQuickItem>

#include <memory>

using namespace tolmaren::creative::player::content::element;
using model::base::CreativePlayerVO;
using model::base::CreativePlayerVOPtr;
using tolmaren::manager::LoaderManager;
using tolmaren::platform::SkinnableComponent;
using tolmaren::player::components::IMediaElement;
using tolmaren::player::components::ImageElement;
using tolmaren::test::FakeService;
using tolmaren::test::journal;
using tolmaren::test::LogCapture;
using tolmaren::test::OffscreenWindow;
using tolmaren::test::ProbePlayer;
using tolmaren::test::ProbeVO;
using tolmaren::test::ViewStage;
using tolmaren::test::VirtualClock;
using view::base::GalleryPlayer;
using view::base::IGalleryItem;
using view::base::IGalleryLoader;

namespace {

// Reads and empties the journal in one step, so each comparison covers only what happened since
// the previous one. An expected list that matches therefore also proves that nothing else was
// logged in between.
QStringList takeJournal()
{
    return std::exchange(journal(), {});
}

// An item view that writes what reaches it into the journal.
class ProbeView : public QQuickItem, public IMediaElement
{
public:
    explicit ProbeView(const QString &name) : name(name) {}
    // QQuickItem's own size setters are not virtual, so a size set through IMediaElement reaches
    // the item only because these two overrides forward it.
    void setWidth(double w) override { QQuickItem::setWidth(w); }
    void setHeight(double h) override { QQuickItem::setHeight(h); }
    void setUrl(const QString &) override {}
    QString url() const override { return QString(); }
    void startPlay() override { journal() << QStringLiteral("startPlay ") + name; }
    void stopPlay() override { journal() << QStringLiteral("stopPlay ") + name; }
    bool canPlay() const override { return true; }
    QQuickItem *getMediaElement() override { return this; }
    void setSelected(bool) override {}
    bool selected() const override { return false; }
    // Only logs and does not delete; the tests look for it right after stopPlay, as the second
    // half of a view's release.
    void finalize() override { journal() << QStringLiteral("finalize ") + name; }
    QString name;
};

// Holds nothing but the seconds; turning them into a delay, with its lower and upper limits, is
// left to GalleryPlayer::itemDelay.
struct Item : IGalleryItem {
    explicit Item(int seconds) : seconds(seconds) {}
    int duration() const override { return seconds; }
    int seconds;
};

// An item: a name and a duration in seconds; the name says which view shows
// it ("pic:" an address for a picture, "view:" a probe element view).
struct Entry {
    QString name;
    int duration = 10;
};

// The scripted part of a source, like the album's: a list of entries, the
// current one, one new view per step; a single entry keeps its view.
struct Script {
    QList<Entry> entries;
    // -1 means that no entry is current, so the first step lands on (-1 + 1) % size = 0. Stopping
    // the gallery does not reset it, so a restart goes on with the following entry.
    int index = -1;
    // Replaced on a step to another item, so a pointer obtained from currentItem() is valid only
    // until then.
    std::unique_ptr<Item> item;
    // A QPointer because a view that was handed out can be deleted elsewhere; it then reads as
    // null instead of dangling.
    QPointer<QQuickItem> view;
    // The name of the entry last stepped to. With sameViewForNewItem it can differ from the name
    // the view itself carries, as the view is not remade.
    QString viewName;
    bool loaded = false;
    bool sameViewForNewItem = false;
    IGalleryLoader::LoadComplete onComplete;
    int switches = 0;
    int loads = 0;

    // The prefix picks the view type and is cut off by its length, 4 for "pic:" and 5 for "view:".
    // So "view:P" gives a ProbePlayer named "P", and a name without a prefix gives a ProbeView.
    // The new view has no parent yet.
    QQuickItem *makeView(const Entry &e)
    {
        if (e.name.startsWith(QLatin1String("pic:"))) {
            auto *image = new ImageElement();
            image->setDisableDuration(true);
            image->setUrl(e.name.mid(4));
            return image;
        }
        if (e.name.startsWith(QLatin1String("view:"))) {
            auto *player = new ProbePlayer();
            player->setModelElement(std::make_shared<ProbeVO>(e.name.mid(5)));
            return player;
        }
        return new ProbeView(e.name);
    }
    // Returns true when the current item or view has changed and false when everything stays as it
    // was. The gallery's next move depends on this answer: after false the tests expect the same
    // view to stay and the next question ten seconds later.
    bool switchToNext()
    {
        ++switches;
        if (entries.isEmpty()) {
            // Nothing was handed out before, so nothing changes. If there was an item, the code
            // below drops it and returns true once, with no current view, which tells the gallery
            // to take the old one off.
            if (!view && index < 0)
                return false;
            index = -1;
            item.reset();
            // Only lets go of the view and does not delete it, since the gallery still has it on
            // screen and fades it out.
            view = nullptr;
            return true;
        }
        index = (index + 1) % int(entries.size());
        const Entry &e = entries.at(index);
        // One entry wraps onto itself, (0 + 1) % 1 = 0, so the name decides whether it is still
        // the same one. Both the item and its view are then kept.
        if (entries.size() == 1 && view && viewName == e.name)
            return false;
        item = std::make_unique<Item>(e.duration);
        viewName = e.name;
        if (!view || !sameViewForNewItem)
            view = makeView(e);
        return true;
    }
    // Reports a completed load to the gallery, as a source does.
    void complete()
    {
        // Set before the callback runs, so that isLoaded() already answers true when the gallery
        // asks from inside it. Without a callback, as after a stop, only the flag changes.
        loaded = true;
        if (onComplete)
            onComplete();
    }
    // Installs the new callback and hands back the one before it; passing an empty callback
    // withdraws the current one.
    IGalleryLoader::LoadComplete setOnLoadComplete(IGalleryLoader::LoadComplete cb) { return std::exchange(onComplete, std::move(cb)); }
};

// A gallery that is its own source, as the album element is.
class SelfGallery : public GalleryPlayer, public IGalleryLoader
{
public:
    // The pointer is passed on before the IGalleryLoader base and the script are constructed, so
    // GalleryPlayer's constructor may store it but must not call through it.
    SelfGallery() : GalleryPlayer(this) {}
    // Deletes the view last handed out, whether or not the gallery has taken it. If it is already
    // gone, the QPointer is null and the delete does nothing.
    ~SelfGallery() override { delete script.view.data(); }

    void updateFromModel(const RecordPtr &previous) override
    {
        journal() << QStringLiteral("update");
        GalleryPlayer::updateFromModel(previous);
    }
    // Both bases declare stop(), and this one override answers for both. A stop sent to the source
    // would thus come back into the gallery, which has to avoid that to keep from recursing.
    void stop() override { GalleryPlayer::stop(); }
    IGalleryItem *currentItem() const override { return script.item.get(); }
    QQuickItem *currentPlayer() const override { return script.view; }
    bool switchToNext() override { return script.switchToNext(); }
    bool isLoaded() const override { return script.loaded; }
    // Gallery and source share one error here: what a test sets with setError() is also what the
    // gallery reads back from its source.
    QString error() const override { return CreativePlayer::error(); }
    // Counts the request and reports it as started. Nothing completes by itself; a test calls
    // complete() or sets loaded beforehand.
    bool startLoad() override { return ++script.loads > 0; }
    LoadComplete setOnLoadComplete(LoadComplete cb) override { return script.setOnLoadComplete(std::move(cb)); }

    Script script;
};

// A source of its own object.
class SeparateSource : public IGalleryLoader
{
public:
    ~SeparateSource() override { delete script.view.data(); }
    void updateFromModel(const CreativePlayerVOPtr &) override { journal() << QStringLiteral("source update"); }
    IGalleryItem *currentItem() const override { return script.item.get(); }
    QQuickItem *currentPlayer() const override { return script.view; }
    bool switchToNext() override { return script.switchToNext(); }
    bool isLoaded() const override { return script.loaded; }
    QString error() const override { return err; }
    bool startLoad() override { return ++script.loads > 0; }
    LoadComplete setOnLoadComplete(LoadComplete cb) override { return script.setOnLoadComplete(std::move(cb)); }
    void stop() override { journal() << QStringLiteral("source stop"); }

    Script script;
    // Set directly by a test; an empty string means that the source has no error.
    QString err;
};

// The 100 by 80 size is what the item views are later measured against, and the picture test reads
// its pixel at the centre, (50, 40).
CreativePlayerVOPtr record()
{
    return std::make_shared<CreativePlayerVO>(tolmaren::test::json(R"({"left":0,"top":0,"width":100,"height":80})"));
}

// Gives an empty string for children that are not item views, such as the loading indicator and
// the error label. A picture's name is its address without the "pic:" prefix.
QString nameOf(QQuickItem *item)
{
    // ProbeView has no Q_OBJECT macro, so qobject_cast cannot identify it and dynamic_cast is
    // needed.
    if (auto *probe = dynamic_cast<ProbeView *>(item))
        return probe->name;
    if (auto *player = dynamic_cast<ProbePlayer *>(item))
        return player->name();
    if (auto *image = dynamic_cast<ImageElement *>(item))
        return image->url();
    return QString();
}

// The item views in the gallery, back to front.
QStringList onScreen(GalleryPlayer &g)
{
    QStringList names;
    if (QQuickItem *content = g.itemsContainer())
        for (QQuickItem *child : content->childItems())
            if (!nameOf(child).isEmpty())
                names << nameOf(child);
    return names;
}

// Returns the first match from the back, or null if no view has that name. The entries of a test
// need distinct names for this to be clear during a cross-fade.
QQuickItem *shown(GalleryPlayer &g, const QString &name)
{
    if (QQuickItem *content = g.itemsContainer())
        for (QQuickItem *child : content->childItems())
            if (nameOf(child) == name)
                return child;
    return nullptr;
}

// Either effect may not exist yet, for instance before the first fade, so both are tested for
// null.
bool fading(GalleryPlayer &g)
{
    return (g.childInEffect() && g.childInEffect()->isPlaying()) || (g.childOutEffect() && g.childOutEffect()->isPlaying());
}

// A gallery in a window with its record applied; time counts from here.
template<class G> struct Stage : ViewStage<G> {
    G &gallery = *this->view;

    Stage()
    {
        // Applying the record already logs an "update" for a SelfGallery; the journal is cleared
        // afterwards so that a test sees only its own calls.
        gallery.setModelElement(record());
        journal().clear();
    }
    QQuickItem *part(const char *name) { return gallery.template partAs<QQuickItem>(QString::fromLatin1(name)); }
};

using SelfStage = Stage<SelfGallery>;

} // namespace

class TestGalleryPlayer : public QObject
{
    Q_OBJECT

    FakeService service;
    // Made anew for each test, so downloads queued by one test cannot count in the next.
    std::unique_ptr<LoaderManager> queue;

private slots:
    void initTestCase()
    {
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        // The engine has to be set before a test creates its first gallery, because the skin parts
        // the tests look up come from it.
        SkinnableComponent::setEngine(engine);
        tolmaren::test::registerProbes();
        QVERIFY(service.listen());
    }
    void init()
    {
        journal().clear();
        service.clearAnswers();
        queue = std::make_unique<LoaderManager>(false);
    }
    void cleanup()
    {
        // Views taken off the screen are deleted with a delay, and Qt delivers such events outside
        // an event loop only when asked for this type. It is done before the queue goes, so that
        // the views are destroyed while it still exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        queue.reset();
    }

    void theSkinFollowsTheLoadingFlagAndTheError()
    {
        SelfStage s;
        QQuickItem *loading = s.part("lbLoading");
        QQuickItem *error = s.part("lbError");
        QVERIFY(loading && error);
        // Both in the content layer, the indicator first.
        QCOMPARE(loading->parentItem(), s.gallery.itemsContainer());
        QCOMPARE(s.gallery.itemsContainer()->childItems().indexOf(loading), 0);
        QCOMPARE(s.gallery.itemsContainer()->childItems().indexOf(error), 1);
        QVERIFY(!loading->isVisible() && !error->isVisible());

        // Called directly, the indicator shows at once; the one-second wait belongs to a load
        // begun by start().
        s.gallery.showLoadingIndicator();
        QVERIFY(loading->isVisible());
        s.gallery.hideLoadingIndicator();
        QVERIFY(!loading->isVisible());

        s.gallery.setError(QStringLiteral("No data"));
        QVERIFY(error->isVisible());
        QCOMPARE(error->property("errorMsg").toString(), QStringLiteral("No data"));
        s.gallery.setError(QString());
        QVERIFY(!error->isVisible());
    }

    // Load done after loadMs; the indicator shows from 1000 ms until then.
    void theIndicatorShowsOnlyForALoadOverASecond_data()
    {
        QTest::addColumn<int>("loadMs");
        QTest::newRow("500 ms") << 500;
        QTest::newRow("3 s") << 3000;
    }
    void theIndicatorShowsOnlyForALoadOverASecond()
    {
        QFETCH(int, loadMs);
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A")}, {QStringLiteral("B")}};
        bool everShown = false;
        // Listens to each change instead of sampling, so a brief flash of the indicator between
        // two checks would also be noticed.
        QObject::connect(&s.gallery, &GalleryPlayer::loadingVisibleChanged, [&] { everShown |= s.gallery.loadingVisible(); });
        s.gallery.start();
        QVERIFY(s.gallery.isStarted());
        QCOMPARE(s.gallery.script.loads, 1);
        QVERIFY(s.gallery.script.onComplete);
        s.at(999);
        QVERIFY(!s.gallery.loadingVisible());
        if (loadMs > 1000) {
            s.at(1000);
            QVERIFY(s.gallery.loadingVisible());
            QVERIFY(s.part("lbLoading")->isVisible());
        }
        s.at(loadMs);
        s.gallery.script.complete();
        QVERIFY(!s.gallery.loadingVisible());
        QCOMPARE(everShown, loadMs > 1000);
        // The gallery takes its callback back once the load is done, so a second completion has
        // nobody to call.
        QVERIFY(!s.gallery.script.onComplete);
        // The first step comes at once; the first item shows without a fade.
        QVERIFY(s.gallery.playing());
        s.at(loadMs);
        QCOMPARE(onScreen(s.gallery), QStringList({"A"}));
        QCOMPARE(takeJournal(), QStringList({"startPlay A"}));
        QCOMPARE(shown(s.gallery, "A")->opacity(), 1.0);
        QVERIFY(!fading(s.gallery));
        // It fills the gallery's content.
        QCOMPARE(shown(s.gallery, "A")->size(), QSizeF(100, 80));
    }

    void itemsTakeTurnsAndCrossFade()
    {
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A"), 10}, {QStringLiteral("B"), 1}, {QStringLiteral("C"), 0}};
        s.gallery.script.loaded = true;
        s.gallery.start();
        // Loaded already: no indicator, the cycle starts and a reload may run.
        QVERIFY(!s.gallery.loadingVisible());
        QCOMPARE(s.gallery.script.loads, 1);
        s.at(0);
        QCOMPARE(takeJournal(), QStringList({"startPlay A"}));

        // A 10 s, B (1 s) 3 s, C (0 s) 3 s, then A again.
        struct Step {
            qint64 at;
            QString from, to;
        };
        // An item's time counts from the start of its fade, not from the end: B arrives at 10000
        // and leaves at 13000, although its fade ran until 10800. A's full 10 s then lead from
        // 16000 to 26000.
        const QList<Step> steps = {{10000, "A", "B"}, {13000, "B", "C"}, {16000, "C", "A"}, {26000, "A", "B"}};
        for (const Step &step : steps) {
            s.at(step.at - 1);
            QVERIFY2(takeJournal().isEmpty(), qPrintable(QString::number(step.at)));
            s.at(step.at);
            QCOMPARE(takeJournal(), QStringList({"startPlay " + step.to}));
            // The new view fades in on top; the old one stays opaque beneath.
            QCOMPARE(onScreen(s.gallery), QStringList({step.from, step.to}));
            QCOMPARE(shown(s.gallery, step.to)->opacity(), 0.0);
            s.at(step.at + 400);
            // Halfway through the 800 ms a linear fade would be at 0.5; the wide range leaves room
            // for an easing curve.
            QVERIFY(shown(s.gallery, step.to)->opacity() > 0.2 && shown(s.gallery, step.to)->opacity() < 0.8);
            QCOMPARE(shown(s.gallery, step.from)->opacity(), 1.0);
            s.at(step.at + 799);
            QVERIFY(takeJournal().isEmpty());
            s.at(step.at + 800);
            // The old view is stopped and finalized only when the fade is over, in that order, so
            // it keeps playing beneath the new one until then.
            QCOMPARE(takeJournal(), QStringList({"stopPlay " + step.from, "finalize " + step.from}));
            QCOMPARE(onScreen(s.gallery), QStringList({step.to}));
            QCOMPARE(shown(s.gallery, step.to)->opacity(), 1.0);
            QVERIFY(!fading(s.gallery));
        }
        // One step for the first item and four for the changes in the table. A higher count would
        // mean that entries were skipped unseen.
        QCOMPARE(s.gallery.script.switches, 5);
    }

    void itemDelays_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<qint64>("ms");
        // QTest compares the type of each value with that of its column, so the literals need the
        // qint64 cast.
        QTest::newRow("10") << 10 << qint64(10000);
        QTest::newRow("3") << 3 << qint64(3000);
        QTest::newRow("1") << 1 << qint64(3000);
        QTest::newRow("0") << 0 << qint64(3000);
        QTest::newRow("negative") << -5 << qint64(3000);
        // The largest int in seconds is 2147483647000 ms, which no longer fits 32 bits. The
        // product has to be formed in 64 bits and then capped at the timer's limit.
        QTest::newRow("beyond a timer") << std::numeric_limits<int>::max() << tolmaren::platform::Timer::MAX_DELAY;
    }
    void itemDelays()
    {
        QFETCH(int, seconds);
        QFETCH(qint64, ms);
        const Item item(seconds);
        QCOMPARE(GalleryPlayer::itemDelay(&item), ms);
        // Without an item the minimum applies, so a missing item cannot lead to a zero delay and a
        // busy cycle.
        QCOMPARE(GalleryPlayer::itemDelay(nullptr), GalleryPlayer::MIN_ITEM_DELAY);
    }

    void anUnchangedSourceKeepsItsViewAndIsAskedEveryTenSeconds()
    {
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A"), 4}};
        s.gallery.script.loaded = true;
        s.gallery.start();
        s.at(0);
        QCOMPARE(takeJournal(), QStringList({"startPlay A"}));
        QQuickItem *a = shown(s.gallery, "A");
        // Asked after the item's 4 s, then every 10 s.
        int asked = 1;
        // The one entry makes switchToNext() return false from the second call on. The item's 4 s
        // apply once, and 4000 + 10000 = 14000 is the next question.
        for (qint64 t : {4000, 14000, 24000, 34000}) {
            s.at(t - 1);
            QCOMPARE(s.gallery.script.switches, asked);
            s.at(t);
            QCOMPARE(s.gallery.script.switches, ++asked);
            QVERIFY(!fading(s.gallery));
            QCOMPARE(shown(s.gallery, "A"), a);
            QCOMPARE(a->opacity(), 1.0);
        }
        QVERIFY(takeJournal().isEmpty());
    }

    // A source that changes the item but hands out the same view: the view
    // stays on screen and starts over, for the new item's time.
    void theSameViewForANewItemStays()
    {
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A"), 4}, {QStringLiteral("B"), 6}};
        s.gallery.script.sameViewForNewItem = true;
        s.gallery.script.loaded = true;
        s.gallery.start();
        s.at(0);
        // The view now on screen, kept to check by pointer that the next item does not bring
        // another one.
        QQuickItem *view = s.gallery.prevPlayer();
        s.at(4000);
        // The second entry is B, but the journal says A again because the reused view keeps the
        // name it was made with. Neither a stop nor a finalize comes between the two starts.
        QCOMPARE(takeJournal(), QStringList({"startPlay A", "startPlay A"}));
        QCOMPARE(s.gallery.prevPlayer(), view);
        QVERIFY(!fading(s.gallery));
        s.at(5000);
        QCOMPARE(onScreen(s.gallery), QStringList({"A"}));
        s.at(9999);
        QVERIFY(takeJournal().isEmpty());
        // B's 6 s count from the change at 4000, and the next step, back to the first entry,
        // starts the same view a third time.
        s.at(10000);
        QCOMPARE(takeJournal(), QStringList({"startPlay A"}));
    }

    void anEmptySourceShowsNothingUntilItHasItems()
    {
        SelfStage s;
        s.gallery.start();
        s.gallery.script.complete();
        s.at(0);
        QCOMPARE(s.gallery.script.switches, 1);
        s.at(19999);
        // Asked at 0 and at 10000, both times in vain; the third question at 20000 finds the entry
        // added in between.
        QCOMPARE(s.gallery.script.switches, 2);
        QVERIFY(onScreen(s.gallery).isEmpty());
        s.gallery.script.entries = {{QStringLiteral("A"), 5}};
        s.at(20000);
        QCOMPARE(onScreen(s.gallery), QStringList({"A"}));
        // Emptied again: the item goes with its fade, nothing comes.
        s.gallery.script.entries.clear();
        // A's 5 s are over. The source now reports a change without a view, so the old one fades
        // out alone and is gone at 25800.
        s.at(25000);
        s.at(25800);
        QVERIFY(onScreen(s.gallery).isEmpty());
        QCOMPARE(takeJournal(), QStringList({"startPlay A", "stopPlay A", "finalize A"}));
    }

    void anErrorHaltsTheCycleUntilARestart()
    {
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A"), 5}, {QStringLiteral("B"), 5}};
        s.gallery.script.loaded = true;
        s.gallery.start();
        s.at(5000);
        s.at(5800);
        QCOMPARE(onScreen(s.gallery), QStringList({"B"}));
        takeJournal();

        s.gallery.setError(QStringLiteral("Access has expired"));
        QVERIFY(s.part("lbError")->isVisible());
        QCOMPARE(s.part("lbError")->property("errorMsg").toString(), QStringLiteral("Access has expired"));
        // The error label is visible at once, but the item keeps its full 5 s from 5000 on; only
        // the step due at 10000 finds the error and ends the cycle.
        s.at(10000);
        // The item stays opaque for its 800 ms, then goes; no further steps.
        QCOMPARE(onScreen(s.gallery), QStringList({"B"}));
        s.at(10800);
        QVERIFY(onScreen(s.gallery).isEmpty());
        QCOMPARE(takeJournal(), QStringList({"stopPlay B", "finalize B"}));
        const int switches = s.gallery.script.switches;
        s.at(120000);
        QCOMPARE(s.gallery.script.switches, switches);
        QVERIFY(!s.gallery.changeTimer().running());

        // A restart checks again: still the error, still halted.
        s.gallery.stop();
        s.gallery.start();
        s.at(130000);
        // With the error still set, a restart must not step the source, or an entry would be used
        // up without being shown.
        QCOMPARE(s.gallery.script.switches, switches);
        // Cleared: the next start goes on with the next item, fading in.
        s.gallery.setError(QString());
        s.gallery.stop();
        s.gallery.start();
        s.at(130000);
        // A follows B, (1 + 1) % 2 = 0, which shows that neither the halt nor the failed restart
        // moved the script's index.
        QCOMPARE(takeJournal(), QStringList({"startPlay A"}));
        QCOMPARE(shown(s.gallery, "A")->opacity(), 0.0);
        s.at(130800);
        QCOMPARE(shown(s.gallery, "A")->opacity(), 1.0);
    }

    // Stopped or destroyed at each moment of its life, the gallery leaves
    // nothing on screen and nothing that acts later.
    void stopOrDestroyAtAnyMoment_data()
    {
        QTest::addColumn<qint64>("at");
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<QStringList>("released");
        // The load completes at 2000, so A runs from 2000 to 12000 and B fades in until 12800;
        // 12400 lies in the middle of that. The error set at 30000 is found when B's 20 s end at
        // 32000, and by 40000 the screen has long been empty, which is why that row releases
        // nothing.
        const QList<QPair<const char *, qint64>> moments = {{"while loading", 500},  {"indicator shown", 1500},
                                                            {"first item", 3000},    {"cross-fade", 12400},
                                                            {"second item", 13000}, {"halted", 40000}};
        for (const auto &[name, at] : moments) {
            QStringList released;
            if (at >= 3000 && at < 12400)
                released = QStringList({"stopPlay A", "finalize A"});
            else if (at == 12400)
                // The old view goes at once, then the new one at full opacity.
                released = QStringList({"stopPlay A", "finalize A", "stopPlay B", "finalize B"});
            else if (at == 13000)
                released = QStringList({"stopPlay B", "finalize B"});
            for (bool destroy : {false, true})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(name, destroy ? "destroy" : "stop"))) << at << destroy << released;
        }
    }
    void stopOrDestroyAtAnyMoment()
    {
        QFETCH(qint64, at);
        QFETCH(bool, destroy);
        QFETCH(QStringList, released);
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A"), 10}, {QStringLiteral("B"), 20}};
        s.gallery.start();
        // Calls complete() only for moments after the load; the two earlier rows are stopped with
        // the load still pending.
        if (at >= 2000) {
            s.at(2000);
            s.gallery.script.complete();
        }
        if (at >= 30000) {
            s.at(30000);
            s.gallery.setError(QStringLiteral("x"));
        }
        s.at(at);
        if (at == 12400) {
            QCOMPARE(onScreen(s.gallery), QStringList({"A", "B"}));
            QVERIFY(fading(s.gallery));
        }
        takeJournal();

        // Held in a QPointer to follow the view past its removal: it can still be read right after
        // the stop and becomes null once the delayed deletion has run.
        QPointer<QQuickItem> wasOnScreen = s.gallery.prevPlayer();
        if (destroy)
            s.gallery.destroyPlayer();
        else
            s.gallery.stop();
        QCOMPARE(takeJournal(), released);
        if (wasOnScreen && at == 12400)
            QCOMPARE(wasOnScreen->opacity(), 1.0);
        QVERIFY(onScreen(s.gallery).isEmpty());
        QVERIFY(!s.gallery.isStarted() && !s.gallery.playing());
        QVERIFY(!s.gallery.loadingVisible());
        QVERIFY(!s.gallery.script.onComplete);
        QVERIFY(!fading(s.gallery));
        QVERIFY(!s.gallery.changeTimer().running());

        // A load that completes late, and a minute later: nothing moves.
        const int switches = s.gallery.script.switches;
        // The callback was withdrawn by the stop, so this only sets the loaded flag, and the start
        // at the end of the test meets a source that is already loaded.
        s.gallery.script.complete();
        s.at(at + 60000);
        QCOMPARE(s.gallery.script.switches, switches);
        QVERIFY(!s.gallery.loadingVisible());
        QVERIFY(takeJournal().isEmpty());
        // Removed views are deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!wasOnScreen);

        // A stopped gallery starts again; a destroyed one does not.
        s.gallery.setError(QString());
        // The "halted" row still carries its error, so it is cleared before the restart is tried.
        s.gallery.start();
        QCOMPARE(s.gallery.isStarted(), !destroy);
    }

    void aCallbackKeptPastTheGallerysEndDoesNothing()
    {
        // Declared outside the block so that it outlives the gallery, which holds a plain pointer
        // to it.
        SeparateSource source;
        IGalleryLoader::LoadComplete kept;
        {
            VirtualClock clock;
            OffscreenWindow window;
            GalleryPlayer gallery(&source);
            window.add(&gallery);
            gallery.setModelElement(record());
            gallery.start();
            // A copy, so it can still be called after the gallery has withdrawn its callback from
            // the source.
            kept = source.script.onComplete;
            QVERIFY(kept);
            // Stopped and started again: the first callback is stale.
            gallery.stop();
            gallery.start();
            kept();
            QVERIFY(!gallery.playing());
            // The stale call must also leave the second run's callback in place, or the load now
            // pending would never be reported.
            QVERIFY(source.script.onComplete);
            kept = source.script.onComplete;
        }
        // Gallery, window and clock are gone by now, destroyed in the reverse order of their
        // declaration. The call has to notice this by itself without touching the gallery.
        kept();
    }

    void aSeparateSourceTakesTheRecordAndTheStop()
    {
        SeparateSource source;
        VirtualClock clock;
        OffscreenWindow window;
        GalleryPlayer gallery(&source);
        window.add(&gallery);
        gallery.setModelElement(record());
        QCOMPARE(takeJournal(), QStringList({"source update"}));
        source.script.entries = {{QStringLiteral("A"), 5}, {QStringLiteral("B"), 5}};
        source.script.loaded = true;
        gallery.start();
        clock.advance(0);
        QCOMPARE(takeJournal(), QStringList({"startPlay A"}));

        // A new record while started: stopped, applied, started again.
        gallery.setModelElement(record());
        // The running item is released first, then the source is stopped, and only then does it
        // get the new record, so it is not given new data while still running.
        QCOMPARE(takeJournal(), QStringList({"stopPlay A", "finalize A", "source stop", "source update"}));
        QVERIFY(gallery.isStarted());
        clock.advance(0);
        // The source keeps its index over the restart, so the cycle goes on with B instead of
        // beginning with A again.
        QCOMPARE(takeJournal(), QStringList({"startPlay B"}));

        // Its error shows in the gallery, and goes when the source has none.
        source.err = QStringLiteral("broken");
        // B started at 0, so its 5 s are over here, and the gallery picks up the source's error
        // without being told of it.
        clock.advance(5000);
        QCOMPARE(gallery.error(), QStringLiteral("broken"));
        source.err.clear();
        gallery.stop();
        gallery.start();
        clock.advance(0);
        QVERIFY(!gallery.hasError());
        gallery.destroyPlayer();
        QVERIFY(takeJournal().contains("source stop"));
    }

    void aGalleryOfItsOwnDoesNotCallItselfBack()
    {
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("A"), 5}};
        s.gallery.script.loaded = true;
        s.gallery.start();
        // The clock has not been moved since start(), so no item has been started yet, and
        // "update" is all the journal may hold.
        s.gallery.setModelElement(record());
        // One update of its own, no second one through the source; a stop
        // that does not recurse.
        QCOMPARE(takeJournal(), QStringList({"update"}));
        QVERIFY(s.gallery.isStarted());
    }

    void elementViewsAsItems()
    {
        SelfStage s;
        s.gallery.script.entries = {{QStringLiteral("view:P"), 5}, {QStringLiteral("view:Q"), 5}};
        s.gallery.script.loaded = true;
        s.gallery.start();
        s.at(0);
        QCOMPARE(takeJournal(), QStringList({"start P"}));
        QCOMPARE(shown(s.gallery, "P")->size(), QSizeF(100, 80));
        // One jump over both the change at 5000 and the end of its fade at 5800. The order shows
        // that Q starts before P is stopped and destroyed.
        s.at(5800);
        QCOMPARE(takeJournal(), QStringList({"start Q", "stop P", "destroy P"}));
        s.gallery.stop();
        QCOMPARE(takeJournal(), QStringList({"stop Q", "destroy Q"}));
    }

    // Pictures from the service: a good one, a failed download and bytes
    // that are no picture. The gallery does not watch its views: the cycle
    // goes on, and every view it took off has dropped its download.
    void picturesFromTheService()
    {
        LogCapture log;
        service.setAnswer(QStringLiteral("/good.png"), FakeService::Answer::ok(tolmaren::test::pictureBytes(Qt::red), "image/png"));
        service.setAnswer(QStringLiteral("/missing.png"), FakeService::Answer::withStatus(404));
        service.setAnswer(QStringLiteral("/garbage.png"), FakeService::Answer::ok(QByteArray("not a picture"), "image/png"));
        const QString good = service.url(QStringLiteral("/good.png"));
        const QString missing = service.url(QStringLiteral("/missing.png"));
        const QString garbage = service.url(QStringLiteral("/garbage.png"));

        SelfStage s;
        s.gallery.script.entries = {{"pic:" + good, 3}, {"pic:" + missing, 3}, {"pic:" + garbage, 3}};
        s.gallery.script.loaded = true;
        s.gallery.start();
        s.at(0);
        auto *image = qobject_cast<ImageElement *>(s.gallery.prevPlayer());
        QVERIFY(image);
        // The download needs real time, while the gallery's time moves only with at(); waiting
        // here therefore does not bring the next item closer.
        QVERIFY(QTest::qWaitFor([&] { return image->isLoaded(); }, 10000));
        QVERIFY(s.window.pixelIs(50, 40, Qt::red));

        s.at(3000);
        QCOMPARE(onScreen(s.gallery), QStringList({good, missing}));
        // Waits until the failure is in the log, so the step that follows meets a download that
        // has already failed, not one still running.
        QVERIFY(QTest::qWaitFor([&] { return log.contains(QStringLiteral("404")); }, 10000));
        s.at(3800);
        QCOMPARE(onScreen(s.gallery), QStringList({missing}));
        s.at(6000);
        QVERIFY(QTest::qWaitFor([&] { return service.requestCount(QStringLiteral("/garbage.png")) == 1; }, 10000));
        // The request count tells only that the service was asked; this short real wait gives the
        // unreadable bytes time to arrive.
        QTest::qWait(50);
        s.at(6800);
        QCOMPARE(onScreen(s.gallery), QStringList({garbage}));
        s.at(9000);
        // Only the front view is compared, since the garbage picture is still fading beneath it.
        // The cycle is back at its first entry after 3 steps of 3 s.
        QCOMPARE(onScreen(s.gallery).constLast(), good);
        s.gallery.stop();
        QVERIFY(onScreen(s.gallery).isEmpty());
        // The good picture was requested anew at 9000, so the empty queue shows that the stop
        // dropped this view's download as well.
        QCOMPARE(queue->items().size(), 0);
    }
};

// The test class with its Q_OBJECT macro is defined in a .cpp file, so the code moc generates for
// it has to be included below, after the class.
TOLMAREN_TEST_MAIN(TestGalleryPlayer)
#include "tst_galleryplayer.moc"
