#pragma once

#include "support/OffscreenWindow.h"
#include "support/VirtualClock.h"

#include <memory>

namespace tolmaren::test {

// An element view shown in an offscreen window on virtual time, destroyed as
// its container would destroy it (unless the test deleted it); at() moves time to an offset from the start.
template<class View>
struct ViewStage {
    VirtualClock clock;
    OffscreenWindow window;
    std::unique_ptr<View> view = std::make_unique<View>();
    qint64 origin = clock.now();

    explicit ViewStage(int width = 200, int height = 200)
        : window(width, height)
    {
        window.add(view.get());
    }
    ~ViewStage()
    {
        if (view)
            view->destroyPlayer();
    }
    ViewStage(const ViewStage &) = delete;
    ViewStage &operator=(const ViewStage &) = delete;

    void at(qint64 ms) { clock.advance(origin + ms - clock.now()); }
};

} // namespace tolmaren::test
