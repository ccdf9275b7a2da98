#pragma once

#include "creative/player/content/element/model/WebPagePlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "platform/core/Timer.h"

#include <QPointer>

#include <optional>

namespace tolmaren::creative::player::content::element::view {

namespace components {
class WebPageDisplay;
}

// The element view of web pages and polls: the record's page in a
// WebPageDisplay, loaded at each start, reloaded every reloadInterval ms
// while the element plays when that is over 10 s, and blanked at stop once
// the element has left the screen; released off the screen.
// Offsets and zoom are read once, when the parts are made; a changed address
// takes effect at the next start.
class WebPagePlayer : public base::CreativePlayer
{
    Q_OBJECT
public:
    static constexpr double MIN_RELOAD_INTERVAL = 10000;

    explicit WebPagePlayer(QQuickItem *parent = nullptr);
    ~WebPagePlayer() override;

    std::shared_ptr<model::WebPagePlayerVO> pageElement() const;

    void start() override;
    void stop() override;
    void releaseDisplay() override;

    QPointer<components::WebPageDisplay> pageDisplay;

    // For tests and diagnostics.
    const std::optional<QString> &url() const { return m_url; }
    bool reloadEnabled() const { return m_reloadEnabled; }
    qint64 lastLoadTime() const { return m_lastLoadTime; }
    const platform::Timer &reloadTimer() const { return m_reloadTimer; }

protected:
    void createChildren() override;

private:
    void onReloadTick();
    void reloadPage();

    std::optional<QString> m_url;
    bool m_reloadEnabled = false;
    // Milliseconds on the clock layer of the last load the element started.
    qint64 m_lastLoadTime = 0;
    platform::Timer m_reloadTimer;
};

} // namespace tolmaren::creative::player::content::element::view
