#pragma once

#include "platform/core/Timeout.h"
#include "player/components/DownloadedMediaElement.h"
#include "player/components/ISoundElement.h"
#include "player/components/VideoLoader.h"
#include "player/model/ItemProperties.h"

#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::components {

// The playable element of video creatives. It plays one video through its
// stream loader: from the file cache when the file is there, otherwise by
// streaming the network address while the download queue fetches the same
// file into the cache. It counts its duration from the moment the stream is
// set up, before any of the video's data has arrived, and announces the
// start and the finish of that count. Later turns resume the open stream
// from the start point. A failed download or a playback error ends a
// selected element's turn at once; after a playback error the next turn
// opens the stream afresh.
class VideoElement : public tolmaren::player::components::DownloadedMediaElement, public ISoundElement
{
    Q_OBJECT
    // Declared by the video view's skin in creatives.
    QML_ELEMENT
    Q_PROPERTY(bool disableDuration READ disableDuration WRITE setDisableDuration)
    Q_PROPERTY(double mediaDuration READ mediaDuration WRITE setMediaDuration)
    Q_PROPERTY(double soundVolume READ soundVolume WRITE setSoundVolume)
public:
    // The indicator shows this long after it is asked for, unless the stream
    // plays by then.
    static constexpr int LOADING_DELAY = 1000;
    static constexpr const char *VIDEO_CONTAINER = "videoContainer";

    explicit VideoElement(QQuickItem *parent = nullptr);

    void setUrl(const QString &url) override;
    void startPlay() override;
    void stopPlay() override;
    void finalize() override;

    // Written as a percentage; read as the stream loader's fraction once it
    // exists, else as the stored percentage.
    void setSoundVolume(double percent) override;
    double soundVolume() const override;

    // When on, no timer runs and no event is sent: start, stop and selection
    // only play and pause the clip.
    bool disableDuration() const { return m_disableDuration; }
    void setDisableDuration(bool on) { m_disableDuration = on; }
    // A delay that is not a finite number of 0 or more keeps the default.
    void setMediaDuration(double ms);
    // Seconds; not-a-number is stored as 0.
    double start() const { return m_start; }
    void setStart(double seconds);
    double end() const { return m_end; }
    void setEnd(double seconds) { m_end = seconds; }

    // Stores the item and takes the volume from its properties; no item
    // removes the volume.
    void setData(model::PlaylistItemVOPtr item) override;
    // The volume from the property "soundVolume", read as the whole number
    // at the start of its text; none, or no number, is the default volume.
    void setItemProperties(const model::ItemProperties &properties);

    VideoLoader *videoContainer() const;

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;

private:
    // fromNetwork: past the cache file, which is written again.
    void registerDownload(bool fromNetwork = false);
    void openStream(VideoLoader *loader);
    bool cachedSinceOpened(const VideoLoader *loader) const;
    void onVideoStateChanged(VideoLoader::PlayerState state);
    void checkLoaded();
    void startCounting();
    void stopCounting();
    void onDownloadError();
    // The stream and the download of an opening fail together (a missing
    // file): the first failure is an ERROR line, the others DEBUG ones.
    void logFailure(const QString &operation, const QString &text);
    void askForIndicator();
    void hideIndicator();

    platform::Timeout m_pendingIndicator;
    QMetaObject::Connection m_playOnStage;
    double m_start;
    double m_end;
    double m_soundVolume;
    bool m_disableDuration = false;
    // The cache file failed to play: the next opening streams the address.
    bool m_bypassCache = false;
    // A failure of the current opening has been logged at ERROR level.
    bool m_failureLogged = false;
};

} // namespace tolmaren::player::components
