#pragma once

#include <functional>

namespace tolmaren::test {

// For tests on real time (real playback): runs the event loop until done()
// or the time is up, and says whether done() holds. Qt's GStreamer backend
// hears its pipeline late when the loop is only polled, as QTest::qWaitFor
// does, so this runs it for real.
bool waitUntil(const std::function<bool()> &done, int timeoutMs = 15000);
// Runs the event loop for ms milliseconds.
void runFor(int ms);

} // namespace tolmaren::test
