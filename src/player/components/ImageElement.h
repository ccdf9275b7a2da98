#pragma once

#include "platform/DownloadItem.h"
#include "player/components/MediaElement.h"
#include "player/model/PlaylistItemVO.h"

#include <QByteArray>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::manager {
class LoaderManager;
}
namespace tolmaren::platform {
class ImageControl;
class Timer;
} // namespace tolmaren::platform

namespace tolmaren::player::components {

// The playable element of picture creatives: it downloads one picture
// through the download queue, shows it and counts its duration with a
// one-shot timer, announcing the start and the finish of that count. The
// download is registered when the address is set and held until the first
// startPlay(). Bytes that do not decode count as a failed download.
class ImageElement : public MediaElement
{
    Q_OBJECT
    // Declared by the photo element's skin in creatives.
    QML_ELEMENT
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool showLoadingProgress READ showLoadingProgress WRITE setShowLoadingProgress)
    Q_PROPERTY(bool disableDuration READ disableDuration WRITE setDisableDuration)
    Q_PROPERTY(double mediaDuration READ mediaDuration WRITE setMediaDuration)
public:
    static constexpr double DEFAULT_MEDIA_DURATION = 5000;
    static constexpr const char *IMAGE_CONTAINER = "imageContainer";
    static constexpr const char *LB_LOADING = "lbLoading";

    explicit ImageElement(QQuickItem *parent = nullptr);
    ~ImageElement() override;

    void setUrl(const QString &url) override;
    QString url() const override { return m_url; }
    void startPlay() override;
    void stopPlay() override;
    // The schedule check of the playlist item; true without an item.
    bool canPlay() const override;
    void setSelected(bool selected) override { m_selected = selected; }
    bool selected() const override { return m_selected; }
    void finalize() override;

    bool isLoaded() const { return m_isLoaded; }
    bool showLoadingProgress() const { return m_showLoadingProgress; }
    void setShowLoadingProgress(bool on) { m_showLoadingProgress = on; }
    // When on, no timer runs and no event is sent: a picture that only
    // downloads and shows itself.
    bool disableDuration() const { return m_disableDuration; }
    void setDisableDuration(bool on) { m_disableDuration = on; }
    double mediaDuration() const { return m_mediaDuration; }
    void setMediaDuration(double ms);

    const model::PlaylistItemVOPtr &data() const { return m_data; }
    void setData(model::PlaylistItemVOPtr item) { m_data = std::move(item); }

    manager::LoaderManager *loaderManager() const;
    platform::ImageControl *imageContainer() const;
    QQuickItem *lbLoading() const;
    // The held or running download of the current address.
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
    void onPictureReady();
    void onPictureFailed(const QString &message);
    // Download or decoding failed: the next startPlay() downloads again.
    void loadFailed();
    void startCounting();
    void stopCounting();
    void showLoading();
    void hideLoading();
    void setLoaded(bool loaded);

    std::shared_ptr<log::ILogger> log;
    model::PlaylistItemVOPtr m_data;
    QString m_url;
    QPointer<platform::DownloadItem> m_download;
    QByteArray m_pendingBytes;
    platform::Timer *m_timer = nullptr;
    double m_mediaDuration = DEFAULT_MEDIA_DURATION;
    bool m_isLoaded = false;
    bool m_showLoadingProgress = false;
    bool m_disableDuration = false;
    bool m_urlChanged = false;
    bool m_selected = false;
    bool m_finalized = false;
};

} // namespace tolmaren::player::components
