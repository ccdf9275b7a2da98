#pragma once

namespace tolmaren::conf {

// Decides how RSS feeds are fetched.
class ConfManager
{
public:
    static ConfManager &instance();

    // True when feeds go through the service's fetch proxy: on every runtime
    // but the desktop one.
    bool rssServerProxyFallback() const;

private:
    ConfManager() = default;
};

} // namespace tolmaren::conf
