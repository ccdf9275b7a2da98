#include "creative/player/content/element/view/PlayerViewFactory.h"

#include "creative/player/content/element/model/ClockPlayerVO.h"
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/model/GamePlayerVO.h"
#include "creative/player/content/element/model/PhotoPlayerVO.h"
#include "creative/player/content/element/model/ShapePlayerVO.h"
#include "creative/player/content/element/model/SlideshowPlayerVO.h"
#include "creative/player/content/element/model/SwfPlayerVO.h"
#include "creative/player/content/element/model/TextPlayerVO.h"
#include "creative/player/content/element/model/RssPlayerVO.h"
#include "creative/player/content/element/model/TickerPlayerVO.h"
#include "creative/player/content/element/model/TextSimplePlayerVO.h"
#include "creative/player/content/element/model/VideoPlayerVO.h"
#include "creative/player/content/element/model/PollsPlayerVO.h"
#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/model/WeatherPlayerVO.h"
#include "creative/player/content/element/model/YouTubePlayerVO.h"
#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"
#include "creative/player/content/element/view/ClockPlayer.h"
#include "creative/player/content/element/view/CreativeRootPlayer.h"
#include "creative/player/content/element/view/FtpPlayer.h"
#include "creative/player/content/element/view/GamePlayer.h"
#include "creative/player/content/element/view/PhotoPlayer.h"
#include "creative/player/content/element/view/ShapePlayer.h"
#include "creative/player/content/element/view/SlideshowPlayer.h"
#include "creative/player/content/element/view/SwfPlayer.h"
#include "creative/player/content/element/view/TextPlayer.h"
#include "creative/player/content/element/view/TextSimplePlayer.h"
#include "creative/player/content/element/view/RssPlayer.h"
#include "creative/player/content/element/view/TickerPlayer.h"
#include "creative/player/content/element/view/VideoPlayer.h"
#include "creative/player/content/element/view/WebPagePlayer.h"
#include "creative/player/content/element/view/WeatherPlayer.h"
#include "creative/player/content/element/view/YouTubePlayer.h"
#include "creative/player/content/element/view/facebook/FacebookAlbumPlayer.h"
#include "log/Logger.h"
#include "platform/core/Platform.h"
#include "utils/ObjectsUtil.h"

#include <memory>

namespace tolmaren::creative::player::content::element::view {

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::PlayerViewFactory");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QUALIFIED_NAME);
    return l;
}

log::LogSource source()
{
    return log::LogSource::named(QUALIFIED_NAME, -1);
}

// The default text of an object: "[object ClassName]".
QString textForm(const model::base::CreativePlayerVOPtr &record)
{
    if (!record)
        return QStringLiteral("null");
    return QStringLiteral("[object ") + utils::ObjectsUtil::getShortClassName(record->qualifiedClassName()) + QLatin1Char(']');
}
} // namespace

// Made on first use and never deleted, so the factory stays usable while other static objects are
// being destroyed at exit.
PlayerViewFactory &PlayerViewFactory::instance()
{
    static PlayerViewFactory *factory = new PlayerViewFactory();
    return *factory;
}

PlayerViewFactory::PlayerViewFactory()
{
    // The views that exist; each issue that adds a view adds its row here.
    mapModel<model::CreativeRootPlayerVO, CreativeRootPlayer>();
    mapModel<model::TextPlayerVO, TextPlayer>();
    mapModel<model::TextSimplePlayerVO, TextSimplePlayer>();
    mapModel<model::PhotoPlayerVO, PhotoPlayer>();
    mapModel<model::SwfPlayerVO, SwfPlayer>();
    mapModel<model::VideoPlayerVO, VideoPlayer>();
    mapModel<model::ClockPlayerVO, ClockPlayer>();
    mapModel<model::SlideshowPlayerVO, SlideshowPlayer>();
    mapModel<model::ShapePlayerVO, ShapePlayer>();
    mapModel<model::TickerPlayerVO, TickerPlayer>();
    mapModel<model::facebook::FacebookAlbumPlayerVO, facebook::FacebookAlbumPlayer>();
    mapModel<model::RssPlayerVO, RssPlayer>();
    mapModel<model::WeatherPlayerVO, WeatherPlayer>();
    mapModel<model::GamePlayerVO, GamePlayer>();
    mapModel<model::YouTubePlayerVO, YouTubePlayer>();
    mapModel<model::WebPagePlayerVO, WebPagePlayer>();
    // Polls records share the web page view, yet need a row of their own, since the lookup never
    // falls back to another class.
    mapModel<model::PollsPlayerVO, WebPagePlayer>();
    mapModel<model::FtpPlayerVO, FtpPlayer>();
    // Called from the constructor, this virtual call runs the empty body of this class; an
    // override in a subclass would not be reached.
    referenceSerializationClasses();
}

PlayerViewFactory::~PlayerViewFactory() = default;

void PlayerViewFactory::mapModel(std::type_index recordClass, ViewClass viewClass)
{
    // With insert_or_assign a later row wins, where a plain insert would silently keep the first
    // one.
    m_views.insert_or_assign(recordClass, std::move(viewClass));
}

void PlayerViewFactory::referenceSerializationClasses() {}

PlayerViewFactory::ViewClass PlayerViewFactory::gePlayerClass(const model::base::CreativePlayerVOPtr &record) const
{
    if (!record)
        return {};
    // typeid on a reference to a polymorphic object gives its real class, so a photo record held
    // through the base pointer is found under PhotoPlayerVO. Applied to the pointer itself, it
    // would give the same type for every record and no row would match.
    const model::base::CreativePlayerVO &r = *record;
    const auto found = m_views.find(std::type_index(typeid(r)));
    return found == m_views.end() ? ViewClass() : found->second;
}

// The caller receives a view without an owner and must give it one or delete it. A null record
// takes the same path as an unregistered class, because gePlayerClass returns an empty function
// for both, and is named "null" in the message.
base::CreativePlayer *PlayerViewFactory::createPlayer(const model::base::CreativePlayerVOPtr &record) const
{
    const ViewClass viewClass = gePlayerClass(record);
    if (!viewClass) {
        const QString text = QStringLiteral("element view for ") + textForm(record) + QStringLiteral(" was not registered in the factory");
        logger()->error(source(), QStringLiteral("createPlayer"), text);
        if (platform::Platform::isDebugger())
            throw Error(text.toStdString());
        return nullptr;
    }
    // The unique_ptr holds the view until the record is applied, so an exception from
    // setModelElement deletes the half-made view instead of leaking it. Only release, after
    // success, hands it to the caller.
    std::unique_ptr<base::CreativePlayer> player;
    try {
        player.reset(viewClass());
        player->setModelElement(record);
    } catch (const std::exception &e) {
        logger()->error(source(), QStringLiteral("createPlayer"),
                        QStringLiteral("can not instantiate  view for ") + textForm(record) + QStringLiteral(", ")
                            + QString::fromUtf8(e.what()));
        // A bare throw passes on the original exception with its own type, not an Error as in the
        // unregistered case.
        if (platform::Platform::isDebugger())
            throw;
        return nullptr;
    }
    return player.release();
}

} // namespace tolmaren::creative::player::content::element::view
