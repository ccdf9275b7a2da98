#pragma once

#include "platform/DownloadItem.h"
#include "platform/movie/IMovieClip.h"
#include "player/components/ISoundElement.h"
#include "player/components/MediaElement.h"
#include "player/model/PlaylistItemVO.h"

#include <QByteArray>
#include <QPointer>

#include <memory>
#include <optional>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::manager {
class LoaderManager;
}
namespace tolmaren::platform {
class Timer;
}
namespace tolmaren::platform::movie {
class MovieStage;
} // namespace tolmaren::platform::movie

namespace tolmaren::player::components {

// The playable element of animated movies: it downloads the movie through
// the download queue (registered when the address is set, held until the
// first startPlay()), patches the bytes and runs them in its movie stage.
// Every turn plays the movie from frame 1 for the element's duration; at the
// finish the movie returns to frame 1 and every sound of the application
// stops. A download that fails, and a movie that cannot be patched or run,
// end the turn at once when the element is selected and are tried again at
// its next start.
class SwfElement : public MediaElement, public ISoundElement
{
    Q_OBJECT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool showLoadingProgress READ showLoadingProgress WRITE setShowLoadingProgress)
    Q_PROPERTY(double mediaDuration READ mediaDuration WRITE setMediaDuration)
    Q_PROPERTY(double soundVolume READ soundVolume WRITE setSoundVolume)
public:
    static constexpr double DEFAULT_MEDIA_DURATION = 5000;
    static constexpr const char *SWF_CONTAINER = "swfContainer";
    static constexpr const char *LB_LOADING = "lbLoading";

    explicit SwfElement(QQuickItem *parent = nullptr);
    ~SwfElement() override;

    void setUrl(const QString &url) override;
    QString url() const override { return m_url; }
    void startPlay() override;
    void stopPlay() override;
    // The schedule check of the playlist item; true without an item.
    bool canPlay() const override;
    void setSelected(bool selected) override { m_selected = selected; }
    bool selected() const override { return m_selected; }
    void finalize() override;

    // A percentage; the movie plays at it divided by 100, not clamped.
    void setSoundVolume(double percent) override;
    double soundVolume() const override;

    bool isLoaded() const { return m_isLoaded; }
    bool showLoadingProgress() const { return m_showLoadingProgress; }
    void setShowLoadingProgress(bool on) { m_showLoadingProgress = on; }
    double mediaDuration() const { return m_mediaDuration; }
    // A delay that is not a finite number of 0 or more keeps the default.
    void setMediaDuration(double ms);

    const model::PlaylistItemVOPtr &data() const { return m_data; }
    // Stores the item and takes the sound volume from its property
    // "soundVolume"; no item removes the volume setting.
    void setData(model::PlaylistItemVOPtr item);

    manager::LoaderManager *loaderManager() const;
    platform::movie::MovieStage *swfContainer() const;
    QQuickItem *lbLoading() const;
    // The root clip of the loaded movie, or none before one has loaded.
    platform::movie::IMovieClip *movie() const { return m_movie; }
    platform::DownloadItem *downloadItem() const { return m_download; }
    bool durationRunning() const;

signals:
    void isLoadedChanged();

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;

private:
    void registerDownload(bool fromNetwork);
    void dropDownload();
    void onDownloadComplete();
    void onDownloadError();
    void runBytes(const QByteArray &bytes);
    void onMovieLoaded();
    // The bytes could not be patched or run: handled as a failed download,
    // the next try from the network.
    void onMovieRefused(const QString &text);
    void loadFailed();
    void startCounting();
    void finishStep();
    void rewind();
    void showLoading();
    void hideLoading();
    void setLoaded(bool loaded);

    std::shared_ptr<log::ILogger> log;
    model::PlaylistItemVOPtr m_data;
    QString m_url;
    QPointer<platform::DownloadItem> m_download;
    QByteArray m_pendingBytes;
    platform::Timer *m_timer = nullptr;
    QPointer<platform::movie::IMovieClip> m_movie;
    std::optional<double> m_volume;
    double m_mediaDuration = DEFAULT_MEDIA_DURATION;
    bool m_isLoaded = false;
    bool m_showLoadingProgress = false;
    bool m_urlChanged = false;
    bool m_selected = false;
    bool m_finalized = false;
};

} // namespace tolmaren::player::components
