#pragma once

#include "platform/movie/IMovieClip.h"
#include "player/components/DownloadedMediaElement.h"
#include "player/components/ISoundElement.h"

#include <QByteArray>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <optional>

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
class SwfElement : public tolmaren::player::components::DownloadedMediaElement, public ISoundElement
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the playlist")
    Q_PROPERTY(double mediaDuration READ mediaDuration WRITE setMediaDuration)
    Q_PROPERTY(double soundVolume READ soundVolume WRITE setSoundVolume)
public:
    static constexpr const char *SWF_CONTAINER = "swfContainer";

    explicit SwfElement(QQuickItem *parent = nullptr);

    void setUrl(const QString &url) override;
    void startPlay() override;
    void stopPlay() override;
    void finalize() override;

    // A percentage; the movie plays at it divided by 100, not clamped.
    void setSoundVolume(double percent) override;
    double soundVolume() const override;

    // A delay that is not a finite number of 0 or more keeps the default.
    void setMediaDuration(double ms);

    // Stores the item and takes the sound volume from its property
    // "soundVolume"; no item removes the volume setting.
    void setData(model::PlaylistItemVOPtr item) override;

    platform::movie::MovieStage *swfContainer() const;
    // The root clip of the loaded movie, or none before one has loaded.
    platform::movie::IMovieClip *movie() const { return m_movie; }

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;
    void turnDeadlinePassed() override { loadFailed(); }

private:
    void registerDownload(bool fromNetwork);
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

    QByteArray m_pendingBytes;
    QPointer<platform::movie::IMovieClip> m_movie;
    std::optional<double> m_volume;
};

} // namespace tolmaren::player::components
