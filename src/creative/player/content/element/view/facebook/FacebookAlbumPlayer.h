#pragma once

#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"
#include "creative/player/content/element/model/facebook/graph/FacebookRequestToken.h"
#include "creative/player/content/element/view/base/GalleryPlayer.h"
#include "creative/player/content/element/view/base/IGalleryItem.h"
#include "creative/player/content/element/view/base/IGalleryLoader.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"

#include <QPointer>
#include <QStringList>

#include <memory>

namespace tolmaren::creative::player::content::element::model::facebook::graph {
class FacebookGraph;
class FacebookFaultEvent;
class FacebookResultEvent;
} // namespace tolmaren::creative::player::content::element::model::facebook::graph

namespace tolmaren::player::components {
class ImageElement;
}

namespace tolmaren::creative::player::content::element::view::facebook {

// The view of a social-album record: a gallery that is its own item source.
// It asks the graph client for the photo addresses of the record's albums,
// reloads them every 60 s while it runs, and shows one picture element per
// photo for the album's item duration. An expired token or a missing record
// stops all loading and shows its text; a failed first query shows its text
// with the access token masked.
class FacebookAlbumPlayer : public base::GalleryPlayer, public base::IGalleryLoader
{
    Q_OBJECT
public:
    static constexpr qint64 RELOAD_INTERVAL = 60000;
    static inline const QString NO_DATA = QStringLiteral("No data");
    static inline const QString ACCESS_EXPIRED = QStringLiteral("Access has expired");

    explicit FacebookAlbumPlayer(QQuickItem *parent = nullptr);
    ~FacebookAlbumPlayer() override;

    // Applies the record; a replaced record starts the source afresh.
    void updateFromModel(const RecordPtr &previous) override;

    void start() override;
    // Stops the gallery and the reload timer and drops the current photo;
    // the known addresses and the position stay.
    void stop() override;
    // Stops for good: no query, reload or view is made afterwards.
    void destroyPlayer() override;

    base::IGalleryItem *currentItem() const override { return m_currentItem.get(); }
    QQuickItem *currentPlayer() const override;
    bool switchToNext() override;
    bool isLoaded() const override { return m_isLoaded; }
    QString error() const override { return CreativePlayer::error(); }
    bool startLoad() override;
    LoadComplete setOnLoadComplete(LoadComplete callback) override;

    // The photo addresses of the last good answer.
    const QStringList &urls() const { return m_urls; }
    int currentIndex() const { return m_currentIndex; }
    const platform::Timer &reloadTimer() const { return m_reloadTimer; }
    // The graph client, made on the first load; none before.
    model::facebook::graph::FacebookGraph *graph() const { return m_facebook.get(); }

    qint64 reloadInterval = RELOAD_INTERVAL;

protected:
    // Restarts the reload timer with the delay; it repeats until the next load.
    void reloadIn(qint64 delayMs);
    // The reload timer's handler.
    void startReload();

private:
    // One photo of the album.
    class AlbumItem : public base::IGalleryItem
    {
    public:
        AlbumItem(const model::facebook::FacebookAlbumData &album, const QString &url, int duration = 0);
        int duration() const override;
        QString url;

    private:
        model::facebook::FacebookAlbumData m_album;
        int m_duration;
    };

    std::shared_ptr<model::facebook::FacebookAlbumPlayerVO> albumVo() const { return m_albumVo; }
    void resetSource();
    void dropCurrent();
    void completeLoad();
    void completeLater();
    void onResult(const model::facebook::graph::FacebookResultEvent &event);
    QStringList webAddressesOnly(QStringList urls) const;
    void onFault(const model::facebook::graph::FacebookFaultEvent &event);
    void scheduleNextReload();

    std::shared_ptr<log::ILogger> m_log;
    QStringList m_urls;
    int m_currentIndex = -1;
    std::unique_ptr<AlbumItem> m_currentItem;
    // The gallery deletes a photo it takes off screen.
    QPointer<tolmaren::player::components::ImageElement> m_currentPlayer;
    bool m_isLoaded = false;
    LoadComplete m_onLoadComplete;
    std::unique_ptr<model::facebook::graph::FacebookGraph> m_facebook;
    std::shared_ptr<model::facebook::FacebookAlbumPlayerVO> m_albumVo;
    model::facebook::graph::FacebookRequestToken m_loadRequest;
    qint64 m_lastLoadTime = 0;
    platform::Timer m_reloadTimer;
    platform::Timeout m_completeLater;
    bool m_destroyed = false;
};

} // namespace tolmaren::creative::player::content::element::view::facebook
