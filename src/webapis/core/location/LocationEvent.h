/*
 * Carries the places of one search answer from LocationService to the listeners of
 * locationsLoaded().
 */
#pragma once

#include "webapis/core/location/LocationVO.h"

#include <QList>
#include <QMetaType>
#include <QString>

#include <optional>

namespace tolmaren::webapis::core::location {

// A place search answer: the places it names.
class LocationEvent
{
public:
    static inline const QString LOCATIONS_LOADED = QStringLiteral("locationsLoaded");

    explicit LocationEvent(const QString &type = LOCATIONS_LOADED, bool bubbles = false, bool cancelable = false)
        : type(type)
        , bubbles(bubbles)
        , cancelable(cancelable)
    {
    }

    QString type;
    bool bubbles = false;
    bool cancelable = false;
    // None until the service fills it in; an answer that names no places gives an empty list
    // instead, so the two can be told apart.
    std::optional<QList<LocationVO>> locations;
};

} // namespace tolmaren::webapis::core::location

Q_DECLARE_METATYPE(tolmaren::webapis::core::location::LocationEvent)
