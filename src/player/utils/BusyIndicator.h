#pragma once

#include <functional>

namespace tolmaren::player::utils {

// The application's busy indicator, shown while any request that asks for it
// is pending. The application installs the handler that shows and hides it;
// without one nothing is shown.
class BusyIndicator
{
public:
    using Handler = std::function<void(bool busy)>;

    BusyIndicator() = delete;

    static void setHandler(Handler handler);
    // Each show() is paired with one hide(); the handler hears only the
    // first show and the last hide.
    static void show();
    static void hide();
    static bool isBusy();
};

} // namespace tolmaren::player::utils
