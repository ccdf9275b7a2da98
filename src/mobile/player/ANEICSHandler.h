#pragma once

#include "mobile/player/IICSHandler.h"

#include <QObject>

#include <memory>

namespace tolmaren::ane {
class ANEICSNavBar;
}

namespace tolmaren::mobile::player {

// Hides the navigation bar through its extension. Every failure is
// swallowed silently; the next call tries again.
class ANEICSHandler : public QObject, public IICSHandler
{
    Q_OBJECT
public:
    ANEICSHandler();
    ~ANEICSHandler() override;

    void hideNavBar() override;
    void initAutoHide() override;

private:
    std::unique_ptr<ane::ANEICSNavBar> m_navBar;
};

} // namespace tolmaren::mobile::player
