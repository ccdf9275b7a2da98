/*
 * Maps the qualified class name of an element to a function that builds its record object from
 * JSON. The table is made from a list of types, each supplying its own name as the key, so name
 * and factory cannot drift apart. A lookup hands back the factory and leaves calling it to the
 * caller.
 */
#include "creative/player/content/element/model/ElementClassTable.h"

#include "creative/player/content/element/model/ClockPlayerVO.h"
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"
#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/model/GamePlayerVO.h"
#include "creative/player/content/element/model/PhotoPlayerVO.h"
#include "creative/player/content/element/model/PollsPlayerVO.h"
#include "creative/player/content/element/model/RssPlayerVO.h"
#include "creative/player/content/element/model/ShapePlayerVO.h"
#include "creative/player/content/element/model/SlideshowPlayerVO.h"
#include "creative/player/content/element/model/SwfPlayerVO.h"
#include "creative/player/content/element/model/TextPlayerVO.h"
#include "creative/player/content/element/model/TextSimplePlayerVO.h"
#include "creative/player/content/element/model/TickerPlayerVO.h"
#include "creative/player/content/element/model/VideoPlayerVO.h"
#include "creative/player/content/element/model/WeatherPlayerVO.h"
#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/model/YouTubePlayerVO.h"
#include "creative/player/content/element/model/base/ContainerPlayerVO.h"
#include "creative/player/content/element/model/base/ContentPlayerVO.h"
#include "creative/player/content/element/model/base/MediaPlayerVO.h"
#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"
#include "creative/player/content/element/model/facebook/FacebookPlayerVO.h"
#include "creative/player/content/element/model/rollingtext/RollingTextBasePlayerVO.h"
#include "creative/player/content/element/model/rollingtext/RollingTextPlayerVO.h"

#include <QHash>

namespace tolmaren::creative::player::content::element::model {

namespace {
// One instance per listed type gives them all the same signature. T must be constructible from a
// QJsonValue and convertible to the common base pointer.
template <class T>
base::CreativePlayerVOPtr make(const QJsonValue &record)
{
    return std::make_shared<T>(record);
}

// Expands to one pair per type. The names have to differ: QHash keeps one value per key, so of two
// classes with the same name only the later would be found.
template <class... T>
QHash<QString, ElementClassTable::Factory> tableOf()
{
    return {{T::QUALIFIED_NAME, &make<T>}...};
}

// Built on first use and not changed afterwards. A new element class can be found only once it is
// added to this list.
const QHash<QString, ElementClassTable::Factory> &table()
{
    static const QHash<QString, ElementClassTable::Factory> t =
        tableOf<base::CreativePlayerVO, base::ContentPlayerVO, base::ContainerPlayerVO, base::MediaPlayerVO,
                CreativeRootPlayerVO, TextPlayerVO, TextSimplePlayerVO, ClockPlayerVO, ShapePlayerVO, VideoPlayerVO,
                PhotoPlayerVO, SwfPlayerVO, SlideshowPlayerVO, rollingtext::RollingTextBasePlayerVO,
                rollingtext::RollingTextPlayerVO, TickerPlayerVO, RssPlayerVO, facebook::FacebookPlayerVO,
                facebook::FacebookAlbumPlayerVO, GamePlayerVO, WeatherPlayerVO, FtpPlayerVO, WebPagePlayerVO,
                PollsPlayerVO, YouTubePlayerVO>();
    return t;
}
} // namespace

// Gives null for a name that is not in the table, so the result must be tested before it is
// called. The match is exact, including case and the package prefix.
ElementClassTable::Factory ElementClassTable::find(const QString &qualifiedName)
{
    return table().value(qualifiedName, nullptr);
}

// The order is that of the hash and must not be relied on; sort the list where order matters.
QStringList ElementClassTable::qualifiedNames()
{
    return table().keys();
}

} // namespace tolmaren::creative::player::content::element::model
