#pragma once

#include <QtGlobal>

namespace tolmaren::player::conf {

// The playlist loader's timings; fields keep their defaults unless set.
struct PlayerConf
{
    // Above 0: start from the cached list without asking for the screen, and
    // start the change checks after this many milliseconds.
    qint32 initialUpdateDelay = 0;
    // Period of the change checks, in milliseconds.
    qint32 updateInterval = 120000;
    // Delay between a failure and the next attempt, in milliseconds.
    qint32 reconnectInterval = 6000;
    // True: a failed playlist request opens no pop-up.
    bool suppressNetworkErrors = false;
};

} // namespace tolmaren::player::conf
