#pragma once

#include "creative/player/content/element/model/facebook/graph/FacebookFault.h"
#include "creative/player/content/element/model/facebook/graph/FacebookRequestToken.h"

#include <QMetaType>
#include <QString>

namespace tolmaren::creative::player::content::element::model::facebook::graph {

// A request's failure: its type is the request's event prefix followed by
// "Fault" ("facebookAlbumsFault").
class FacebookFaultEvent
{
public:
    QString type;
    FacebookFault fault;
    FacebookRequestToken token;
};

} // namespace tolmaren::creative::player::content::element::model::facebook::graph

Q_DECLARE_METATYPE(tolmaren::creative::player::content::element::model::facebook::graph::FacebookFaultEvent)
