#include "creative/player/content/element/view/YouTubePlayer.h"

#include "creative/player/content/element/view/components/youtube/YouTubeLoader.h"
#include "log/Guarded.h"
#include "platform/core/Timeout.h"

namespace tolmaren::creative::player::content::element::view {

using components::YouTubeLoader;

YouTubePlayer::YouTubePlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
{
}

YouTubePlayer::~YouTubePlayer() = default;

std::shared_ptr<model::YouTubePlayerVO> YouTubePlayer::youTubeModelElement() const
{
    return std::dynamic_pointer_cast<model::YouTubePlayerVO>(modelElement());
}

YouTubeLoader *YouTubePlayer::loader() const
{
    return m_loader;
}

void YouTubePlayer::createChildren()
{
    base::CreativePlayer::createChildren();
    QQuickItem *content = partAs<QQuickItem>(QStringLiteral("contentGroup"));
    auto *loader = new YouTubeLoader();
    // Stopped until the first start: a cue before it leaves the video cued.
    loader->setSuspended(true);
    loader->setParent(this);
    m_loader = loader;
    QQuickItem *host = content ? content : static_cast<QQuickItem *>(this);
    loader->setSize(host->size());
    connect(host, &QQuickItem::widthChanged, loader, [loader, host] { loader->setWidth(host->width()); });
    connect(host, &QQuickItem::heightChanged, loader, [loader, host] { loader->setHeight(host->height()); });
    // Joining the scene makes the loader's skin, which starts the load.
    loader->setParentItem(host);
}

void YouTubePlayer::itemChange(ItemChange change, const ItemChangeData &data)
{
    base::CreativePlayer::itemChange(change, data);
    // A parent change can come before createChildren() has made the loader; it is passed over, as
    // the load then begins when the loader itself joins the scene.
    if (change != ItemParentHasChanged || !m_loader)
        return;
    log::guarded(*log, this, QStringLiteral("parentChanged"), [&] {
        if (data.item)
            m_loader->createLoader();
        else
            m_loader->unload();
    });
}

void YouTubePlayer::updateFromModel(const RecordPtr &previous)
{
    // The id goes to the loader before the base makes the view visible.
    if (const auto record = youTubeModelElement(); record && m_loader)
        m_loader->setVideoId(record->videoId);
    base::CreativePlayer::updateFromModel(previous);
}

void YouTubePlayer::start()
{
    if (!m_loader)
        return;
    m_loader->setSuspended(false);
    // A failed load left no player: load it again.
    m_loader->createLoader();
    m_loader->seek(0);
    m_loader->play();
}

void YouTubePlayer::stop()
{
    if (!m_loader)
        return;
    m_loader->setSuspended(true);
    m_loader->pause();
}

void YouTubePlayer::releaseDisplay()
{
    // The player's page is the element's heavy part.
    if (m_loader)
        log::guarded(*log, this, QStringLiteral("releaseDisplay"), [this] { m_loader->unload(); });
}

void YouTubePlayer::destroyPlayer()
{
    // The base calls stop(), so the loader is suspended and paused at once while the unload waits
    // for the timeout. A container deletes the view right after this call, so the callback holds
    // its own share of the logger instead of reaching through the view.
    base::CreativePlayer::destroyPlayer();
    if (YouTubeLoader *loader = m_loader) {
        // Bound to the loader: a view deleted in between is never touched.
        platform::Timeout::after(
            0, [loader, l = log] { log::guarded(*l, loader, QStringLiteral("unload"), [loader] { loader->unload(); }); }, loader);
    }
}

} // namespace tolmaren::creative::player::content::element::view
