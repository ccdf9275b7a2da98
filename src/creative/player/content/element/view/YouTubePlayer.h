#pragma once

#include "creative/player/content/element/model/YouTubePlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"

#include <QPointer>

namespace tolmaren::creative::player::content::element::view {

namespace components {
class YouTubeLoader;
}

// The video-service element: one video-service loader over the element's
// content area, cueing the record's video or playlist. A start plays from
// the beginning (loading the player again when a failed load left none); a
// stop pauses. Added to a container it loads the player, removed it unloads;
// released off the screen it unloads too, and its next start loads again.
class YouTubePlayer : public base::CreativePlayer
{
    Q_OBJECT
public:
    explicit YouTubePlayer(QQuickItem *parent = nullptr);
    ~YouTubePlayer() override;

    std::shared_ptr<model::YouTubePlayerVO> youTubeModelElement() const;

    void start() override;
    void stop() override;
    void updateFromModel(const RecordPtr &previous) override;
    void destroyPlayer() override;
    void releaseDisplay() override;

    // The element's only content; none before its parts are created.
    components::YouTubeLoader *loader() const;

protected:
    void createChildren() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    QPointer<components::YouTubeLoader> m_loader;
};

} // namespace tolmaren::creative::player::content::element::view
