#pragma once

#include "player/components/DownloadedMediaElement.h"

#include <QByteArray>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::platform {
class ImageControl;
}

namespace tolmaren::player::components {

// The playable element of picture creatives: it downloads one picture
// through the download queue, shows it and counts its duration with a
// one-shot timer, announcing the start and the finish of that count. The
// download is registered when the address is set and held until the first
// startPlay(). Bytes that do not decode count as a failed download.
class ImageElement : public tolmaren::player::components::DownloadedMediaElement
{
    Q_OBJECT
    // Declared by the photo element's skin in creatives.
    QML_ELEMENT
    Q_PROPERTY(bool disableDuration READ disableDuration WRITE setDisableDuration)
    Q_PROPERTY(double mediaDuration READ mediaDuration WRITE setMediaDuration)
public:
    static constexpr const char *IMAGE_CONTAINER = "imageContainer";

    explicit ImageElement(QQuickItem *parent = nullptr);

    void setUrl(const QString &url) override;
    void startPlay() override;
    void stopPlay() override;
    void finalize() override;
    // Downloads and decodes the picture ahead of the start, at the
    // element's size.
    void preparePlay() override;
    // Lets go of the decoded picture, and of the downloaded bytes when the
    // file cache holds them; the next start reads and decodes them again.
    void releaseDisplay() override;

    // When on, no timer runs and no event is sent: a picture that only
    // downloads and shows itself.
    bool disableDuration() const { return m_disableDuration; }
    void setDisableDuration(bool on) { m_disableDuration = on; }
    void setMediaDuration(double ms);

    platform::ImageControl *imageContainer() const;

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;
    void turnDeadlinePassed() override { loadFailed(); }

private:
    void registerDownload(bool fromNetwork);
    // A download, or the decode of its bytes, is under way.
    bool loadUnderWay() const;
    // Decodes the held bytes again, or downloads them, unless under way.
    void loadPicture();
    void onDownloadComplete();
    void onDownloadError();
    void onPictureReady();
    void onPictureFailed(const QString &message);
    // Download or decoding failed: the next startPlay() downloads again.
    void loadFailed();
    void startCounting();
    void stopCounting();

    QByteArray m_pendingBytes;
    bool m_disableDuration = false;
};

} // namespace tolmaren::player::components
