// Every skinnable component, built once: its skin loads, and every part its
// class asks for (required or optional) is an objectName in the skin, in
// its base look or in one of its states, unless the table says the skin
// leaves it out. A renamed part fails here instead of as a log line at run
// time.
#include "components/CustomButton.h"
#include "components/CustomCheckBox.h"
#include "components/CustomTextInput.h"
#include "components/popup/ErrorPopUp.h"
#include "creative/player/content/ContentPlayerElement.h"
#include "creative/player/content/element/view/ClockPlayer.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/FtpPlayer.h"
#include "creative/player/content/element/view/GamePlayer.h"
#include "creative/player/content/element/view/PhotoPlayer.h"
#include "creative/player/content/element/view/RssPlayer.h"
#include "creative/player/content/element/view/ShapePlayer.h"
#include "creative/player/content/element/view/SlideshowPlayer.h"
#include "creative/player/content/element/view/SwfPlayer.h"
#include "creative/player/content/element/view/TextPlayer.h"
#include "creative/player/content/element/view/TextSimplePlayer.h"
#include "creative/player/content/element/view/TickerPlayer.h"
#include "creative/player/content/element/view/VideoPlayer.h"
#include "creative/player/content/element/view/WeatherPlayer.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/YouTubePlayer.h"
#include "creative/player/content/element/view/components/ErrorScreen.h"
#include "creative/player/content/element/view/components/webpage/WebPageDisplay.h"
#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"
#include "creative/player/content/element/view/facebook/FacebookAlbumPlayer.h"
#include "creative/player/content/element/view/ftp/FtpImageDisplay.h"
#include "game/games/four/FourPanel.h"
#include "game/games/xmixdrix/XMixDrixPanel.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/ui/ViewMenu.h"
#include "platform/ui/ViewNavigator.h"
#include "player/branding/PlayerLogo.h"
#include "player/components/ImageElement.h"
#include "player/components/ScreenPlayerPlaylist.h"
#include "player/components/SwfElement.h"
#include "player/components/VideoElement.h"
#include "player/components/VideoLoader.h"
#include "player/view/ScreenPlayer.h"
#include "support/TestMain.h"
#include "views/MobilePlayerHomeView.h"
#include "views/SlideShowView.h"

#include <QDirIterator>
#include <QQmlEngine>
#include <QQmlListReference>
#include <QRegularExpression>
#include <QSet>

#include <functional>
#include <memory>

using namespace tolmaren;
namespace view = tolmaren::creative::player::content::element::view;
using platform::SkinnableComponent;

namespace {

// One row of the table: a name for the test output, a way to build the component, and the parts
// its skin may lack. The factory hides the concrete type, so unrelated classes fit in one vector.
struct Component {
    const char *name;
    // Builds a new instance on each call, and the caller owns it.
    std::function<SkinnableComponent *()> make;
    // Optional parts of a base class that this skin leaves out by design.
    QStringList absent;
};

// T needs a default constructor and must derive from SkinnableComponent. The name is kept as a
// pointer and not copied, so pass a string literal.
template<class T> Component component(const char *name, const QStringList &absent = {})
{
    return {name, [] { return new T(); }, absent};
}

// Every concrete skinnable class, or one subclass for a base without a skin
// of its own.
const std::vector<Component> &skinnables()
{
    // Built at the first call and kept for the rest of the run. The rows hold factories, not
    // components, so filling the table constructs no component before initTestCase has set the
    // engine.
    static const std::vector<Component> all = {
        component<platform::ViewMenu>("ViewMenu"),
        component<platform::ViewNavigator>("ViewNavigator"),
        component<tolmaren::components::CustomButton>("CustomButton"),
        component<tolmaren::components::CustomCheckBox>("CustomCheckBox", {"iconDisplay"}),
        component<tolmaren::components::CustomTextInput>("CustomTextInput"),
        component<tolmaren::components::popup::ErrorPopUp>("ErrorPopUp"),
        component<views::MobilePlayerHomeView>("MobilePlayerHomeView"),
        component<views::SlideShowView>("SlideShowView"),
        component<game::games::four::FourPanel>("FourPanel"),
        component<game::games::xmixdrix::XMixDrixPanel>("XMixDrixPanel"),
        component<creative::player::content::ContentPlayerElement>("ContentPlayerElement"),
        component<view::CreativeRootPlayer>("CreativeRootPlayer"),
        component<view::SlideshowPlayer>("SlideshowPlayer"),
        component<view::ClockPlayer>("ClockPlayer"),
        component<view::GamePlayer>("GamePlayer"),
        component<view::WebPagePlayer>("WebPagePlayer"),
        component<view::YouTubePlayer>("YouTubePlayer"),
        component<view::FtpPlayer>("FtpPlayer"),
        component<view::WeatherPlayer>("WeatherPlayer"),
        component<view::TextPlayer>("TextPlayer"),
        component<view::TextSimplePlayer>("TextSimplePlayer"),
        // The shape draws over the whole element, without the layers of
        // the skin of other views.
        component<view::ShapePlayer>("ShapePlayer", {"border", "dashBorder", "backgroundGroup", "gradientBackground",
                                                     "regularBackground", "contentGroup"}),
        component<view::SwfPlayer>("SwfPlayer"),
        component<view::VideoPlayer>("VideoPlayer"),
        component<view::PhotoPlayer>("PhotoPlayer"),
        component<view::RssPlayer>("RssPlayer"),
        component<view::TickerPlayer>("TickerPlayer"),
        component<view::facebook::FacebookAlbumPlayer>("FacebookAlbumPlayer"),
        component<view::ftp::FtpImageDisplay>("FtpImageDisplay"),
        component<view::components::YouTubeLoader>("YouTubeLoader"),
        component<view::components::ErrorScreen>("ErrorScreen"),
        component<view::components::WebPageDisplay>("WebPageDisplay"),
        component<player::view::ScreenPlayer>("ScreenPlayer"),
        component<player::components::ScreenPlayerPlaylist>("ScreenPlayerPlaylist"),
        component<player::components::ImageElement>("ImageElement"),
        component<player::components::SwfElement>("SwfElement"),
        component<player::components::VideoElement>("VideoElement"),
        component<player::components::VideoLoader>("VideoLoader"),
        component<player::branding::PlayerLogo>("PlayerLogo"),
    };
    // The test rows carry indexes into this vector, so it must not change once it is built.
    return all;
}

// The objectNames of the skin as it stands, through both trees.
void collectNames(QObject *object, QSet<QString> &names, QSet<QObject *> &seen)
{
    // An object is often reachable both as a QObject child and as a visual child. The set makes
    // sure it is walked once and that the recursion ends.
    if (!object || seen.contains(object))
        return;
    seen.insert(object);
    if (!object->objectName().isEmpty())
        names.insert(object->objectName());
    for (QObject *child : object->children())
        collectNames(child, names, seen);
    // The visual parent of an item can differ from its QObject parent, so walking one tree alone
    // could miss named parts.
    if (auto *item = qobject_cast<QQuickItem *>(object))
        for (QQuickItem *child : item->childItems())
            collectNames(child, names, seen);
}

QSet<QString> namesInSkin(QQuickItem *skin)
{
    // Both sets start empty at each call. Objects seen in an earlier state are walked again, which
    // finds children that a state change has added to them.
    QSet<QString> names;
    QSet<QObject *> seen;
    collectNames(skin, names, seen);
    return names;
}

// The names in the base look and in each of the skin's states.
QSet<QString> namesInEveryState(QQuickItem *skin)
{
    // The result is a union: a part counts as present when at least one look has it. With A in the
    // base look and B only in one state, the result is A and B.
    QSet<QString> names = namesInSkin(skin);
    QStringList states;
    // Reads the QML list property by name. If the reference isn't valid its count is 0, and the
    // names of the base look alone are returned.
    QQmlListReference list(skin, "states");
    // The state names are gathered before the first switch, so the loop below doesn't read the
    // list while it changes the skin.
    for (qsizetype i = 0; i < list.count(); ++i)
        if (QObject *state = list.at(i))
            states << state->property("name").toString();
    const QString initial = skin->state();
    for (const QString &state : states) {
        // The switch comes before the walk, because objects that belong to a state may exist only
        // while it is active.
        skin->setState(state);
        names += namesInSkin(skin);
    }
    // Puts the skin back in the state it was found in, so the caller sees no change.
    skin->setState(initial);
    return names;
}

} // namespace

class TestSkinParts : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The test object is the engine's parent, so the engine outlives the components, which are
        // destroyed within each test function. It must be set before the first createSkin().
        auto *engine = new QQmlEngine(this);
        engine->addImportPath(QStringLiteral("qrc:/"));
        SkinnableComponent::setEngine(engine);
    }

    void partsAreInTheirSkins_data()
    {
        // The row carries an index because an int can go through QFETCH as it is, while Component
        // would need to be registered as a metatype. The row's name lets a single component be run
        // from the command line.
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < skinnables().size(); ++i)
            QTest::newRow(skinnables()[i].name) << int(i);
    }
    void partsAreInTheirSkins()
    {
        QFETCH(int, index);
        // Each row builds its own component, so a state left by one skin can't influence another.
        std::unique_ptr<SkinnableComponent> c(skinnables()[size_t(index)].make());
        QVERIFY2(c->createSkin(), qPrintable(c->skinError()));
        // A return value of true is not enough: an error text left behind fails the row as well.
        QVERIFY2(c->skinError().isEmpty(), qPrintable(c->skinError()));
        const QSet<QString> names = namesInEveryState(c->skin());
        QStringList missing;
        for (const QString &part : c->partNames())
            if (!names.contains(part))
                missing << part;
        // The lists must be equal, in content and in order, so the absent parts in the table have
        // to follow the order of partNames(). The check works both ways: if the skin of
        // CustomCheckBox gained an iconDisplay, missing would be empty, no longer match the table,
        // and the row would fail until the entry is taken out.
        QVERIFY2(missing == skinnables()[size_t(index)].absent,
                 qPrintable(c->skinSource().toString() + QStringLiteral(" lacks ") + missing.join(u", ")));
    }

    // Every skin a class names is built above.
    void everySkinIsChecked()
    {
        // Holds skin URLs and not class names, so classes that share a skin count as one entry.
        QSet<QString> checked;
        for (const Component &c : skinnables()) {
            // No skin is created here. The check needs the skin source to be known from
            // construction alone.
            std::unique_ptr<SkinnableComponent> made(c.make());
            checked.insert(made->skinSource().toString());
        }
        // The sources are found relative to the fixtures folder, so the variable has to be set for
        // this test.
        const QString src = qEnvironmentVariable("TOLMAREN_FIXTURES") + QStringLiteral("/../../src");
        // Sees only the spelling setSkinPath(QStringLiteral("...")) and captures the text between
        // the quotes. A path passed in another way, such as through a variable, isn't noticed, so
        // keep to this form when naming a skin.
        static const QRegularExpression named(QStringLiteral("setSkinPath\\(QStringLiteral\\(\"([^\"]+)\"\\)\\)"));
        QStringList unchecked;
        int found = 0;
        QDirIterator it(src, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QString text = QString::fromUtf8(file.readAll());
            for (const QRegularExpressionMatch &m : named.globalMatch(text)) {
                // Counts the matches, not the files, for the check below that the scan found
                // something.
                ++found;
                // Turns the path from the source into the same URL form that skinSource() gives,
                // so the two can be compared as text.
                const QString skin = SkinnableComponent::moduleUrl(m.captured(1)).toString();
                if (!checked.contains(skin))
                    unchecked << skin;
            }
        }
        // Without this check a wrong folder would leave the list of unchecked skins empty, and the
        // test would pass without having read a source.
        QVERIFY2(found > 0, qPrintable(QStringLiteral("no skin named in the sources under ") + src));
        QVERIFY2(unchecked.isEmpty(), qPrintable(QStringLiteral("not built by this test: ") + unchecked.join(u", ")));
    }
};

TOLMAREN_TEST_MAIN(TestSkinParts)
#include "tst_skinparts.moc"
