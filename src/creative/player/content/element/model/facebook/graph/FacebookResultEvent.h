#pragma once

#include "creative/player/content/element/model/facebook/graph/FacebookRequestToken.h"

#include <QMetaType>
#include <QString>
#include <QVariant>

namespace tolmaren::creative::player::content::element::model::facebook::graph {

// A request's answer: its type is the request's event prefix followed by
// "Result" ("facebookAlbumsResult"), its value the converted answer (a
// QStringList of photo addresses for the album photo query).
class FacebookResultEvent
{
public:
    QString type;
    QVariant value;
    FacebookRequestToken token;
};

} // namespace tolmaren::creative::player::content::element::model::facebook::graph

Q_DECLARE_METATYPE(tolmaren::creative::player::content::element::model::facebook::graph::FacebookResultEvent)
