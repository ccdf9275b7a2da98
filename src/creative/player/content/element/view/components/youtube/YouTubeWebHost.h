#pragma once

#include "creative/player/content/element/view/components/youtube/IYouTubeHost.h"
#include "creative/player/content/element/view/components/youtube/YouTubeBridge.h"

#include <QPointer>

namespace tolmaren::platform::web {
class WebEngineItem;
}

namespace tolmaren::creative::player::content::element::view::components {

class YouTubeWebPlayer;

// Hosts the video service's embeddable player in a web view of its own: the
// bundled bridge page, loaded at the page origin (a setting), fetches the
// player script and talks to the player; the view shows it. The page is
// locked to itself and reaches only the bridge object.
class YouTubeWebHost : public IYouTubeHost
{
    Q_OBJECT
public:
    static constexpr const char *PAGE_ORIGIN_SETTING = "youtube/pageOrigin";
    static constexpr const char *DEFAULT_PAGE_ORIGIN = "https://www.tolmaren.com/";

    static QUrl pageOrigin();
    // The bridge page, with the web channel's script in it.
    static QString pageHtml();

    explicit YouTubeWebHost(QObject *parent = nullptr);
    ~YouTubeWebHost() override;

    QQuickItem *view() const override;
    void load(const QUrl &scriptAddress) override;
    void unload() override;

private:
    void take(const YouTubeBridge::Notification &notification);
    void failLater(Failure failure, const QString &text);

    QPointer<platform::web::WebEngineItem> m_view;
    QPointer<YouTubeBridge> m_bridge;
    QPointer<YouTubeWebPlayer> m_player;
    bool m_active = false;
};

} // namespace tolmaren::creative::player::content::element::view::components
