#pragma once

#include <QString>

namespace tolmaren::game::engine::core::comm {

// A game's connection to the phones.
class NetworkManager
{
public:
    virtual ~NetworkManager() = default;
    virtual void start() = 0;
    virtual QString getPlinvexQRImageURL() const = 0;
};

} // namespace tolmaren::game::engine::core::comm
