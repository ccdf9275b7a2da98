/*
 * Keeps one process-wide count and handler, created on first use, and calls the handler when the
 * count moves between zero and one.
 */
#include "player/utils/BusyIndicator.h"

namespace tolmaren::player::utils {

namespace {
struct State {
    BusyIndicator::Handler handler;
    int count = 0;
};

State &state()
{
    static State s;
    return s;
}
} // namespace

void BusyIndicator::setHandler(Handler handler)
{
    state().handler = std::move(handler);
    // A handler installed while requests are pending missed the first show, so it is told at once.
    if (state().handler && isBusy())
        state().handler(true);
}

void BusyIndicator::show()
{
    if (++state().count == 1 && state().handler)
        state().handler(true);
}

void BusyIndicator::hide()
{
    if (state().count == 0)
        return;
    if (--state().count == 0 && state().handler)
        state().handler(false);
}

bool BusyIndicator::isBusy()
{
    return state().count > 0;
}

} // namespace tolmaren::player::utils
