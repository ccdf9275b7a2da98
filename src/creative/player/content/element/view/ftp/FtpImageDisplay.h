#pragma once

#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/view/ftp/FTPListLoader.h"
#include "platform/ui/EffectSequence.h"
#include "platform/ui/FadeEffect.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timer.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class ImageControl;
}

namespace tolmaren::creative::player::content::element::view::ftp {

// Shows the pictures of one FTP folder one after another, each for the
// record's elementDuration, with a fade out and in between two; reloads the
// folder's list every refreshInterval (from the end of the previous load).
// It keeps one loader while the record's connection settings stay the same.
// In the first load round (until every listed file was fetched once) it
// shows what it loads and waits on pictures that have not arrived; after it
// it skips them. The loader holds the pictures of a window of the list from
// the one shown on, which moves with each step. Pictures are decoded by the
// image control, off the UI thread, at the size they are shown. States:
// "normal", "loading", "error".
class FtpImageDisplay : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY loadingChanged)
    Q_PROPERTY(QString loadingText READ loadingText NOTIFY loadingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY loadingChanged)
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
public:
    using RecordPtr = std::shared_ptr<model::FtpPlayerVO>;

    static constexpr double FADE_DURATION = 400;
    static constexpr qint64 MIN_SWITCH_DELAY = 1000;
    static constexpr double MIN_RELOAD_INTERVAL = 10000;
    static constexpr qint64 DEFAULT_RELOAD_DELAY = 300000;
    static constexpr qint64 DEFAULT_SWITCH_DELAY = 4000;
    static inline const QString CONNECTING = QStringLiteral("Connecting to FTP...");
    static inline const QString LOADING_FILES = QStringLiteral("Loading files...");
    static inline const QString LOADING_LIST = QStringLiteral("Loading file list ");

    explicit FtpImageDisplay(QQuickItem *parent = nullptr);
    ~FtpImageDisplay() override;

    const RecordPtr &ftpVO() const { return m_ftpVO; }
    // Applies a record: keeps the loader when the connection settings are
    // the same, else replaces it by one that loads its list at once.
    void setFtpVO(const RecordPtr &record);

    void start();
    void stop();
    // Stops and lets go of the loader, its requests cancelled.
    void clean();

    bool isLoading() const { return m_isLoading; }
    QString loadingText() const { return m_loadingText.value_or(QString()); }
    double progress() const { return m_progress; }
    QString errorText() const { return m_errorText.value_or(QString()); }

    // For tests and diagnostics.
    FTPListLoader *loader() const { return m_ftpLoader.get(); }
    const std::shared_ptr<FTPData> &currentData() const { return m_currentData; }
    int currentIndex() const { return m_currentIndex; }
    // The record whose picture the display shows or decodes, or none.
    const std::shared_ptr<FTPData> &shownData() const { return m_shownData; }
    bool isLoadRoundComplete() const { return m_isLoadRoundComplete; }
    bool reloadEnabled() const { return m_reloadEnabled; }
    const platform::Timer &reloadTimer() const { return m_reloadTimer; }
    const platform::Timer &switchTimer() const { return m_switchTimer; }
    const platform::EffectSequence &switchImageSequence() const { return m_switchImageSequence; }
    platform::ImageControl *imageDisplay() const;

signals:
    void loadingChanged();
    void errorTextChanged();

protected:
    void partAdded(const QString &name, QObject *instance) override;

private:
    enum class ErrorKind { None, List, File };

    void updateLoader(const model::FtpPlayerVO &record);
    void resetLoader();
    void dropLoader();
    void resetIndex();
    void loadList();
    void onLoaderEvent(const FtpLoaderEvent &event);
    bool checkLoadRoundComplete();
    void listLoadComplete(const FtpLoaderEvent &event);
    void listLoadError(const FtpLoaderEvent &event);
    void listLoadProgress(const FtpLoaderEvent &event);
    void fileLoadComplete(const FtpLoaderEvent &event);
    void fileLoadError(const FtpLoaderEvent &event);
    void fileLoadProgress(const FtpLoaderEvent &event);
    bool checkAvailability(const FTPData &record);
    void showProgress();
    void onSwitchTimer();
    void onReloadTimer();
    void switchImage();
    void setItemIndex();
    void stepIndex();
    void suppressSwitching();
    void showPicture(const std::shared_ptr<FTPData> &record);
    void clearPicture();
    void onPictureFailed(const QString &message);
    void setLoadingText(const QString &text);
    void clearLoadingStatus();
    void showError(const QString &text, ErrorKind kind = ErrorKind::File);
    void clearError(ErrorKind kind);
    void setProgress(double progress);
    void applyScaleMode();
    void guarded(const QString &operation, const std::function<void()> &handler);

    std::shared_ptr<log::ILogger> m_log;
    RecordPtr m_ftpVO;
    std::unique_ptr<FTPListLoader> m_ftpLoader;
    QMetaObject::Connection m_loaderConnection;
    bool m_listenProgress = false;
    std::shared_ptr<FTPData> m_currentData;
    int m_currentIndex = -1;
    std::shared_ptr<FTPData> m_shownData;
    bool m_isLoading = true;
    std::optional<QString> m_loadingText;
    double m_progress = 0;
    std::optional<QString> m_errorText;
    ErrorKind m_errorKind = ErrorKind::None;
    bool m_keepAspectRatio = true;
    bool m_isLoadRoundComplete = false;
    // When the last list load began; none before the first.
    std::optional<qint64> m_lastLoadTime;
    bool m_reloadEnabled = false;
    platform::Timer m_reloadTimer;
    platform::Timer m_switchTimer;
    platform::FadeEffect m_imageFadeOut;
    platform::FadeEffect m_imageFadeIn;
    platform::EffectSequence m_switchImageSequence;
    QPointer<platform::ImageControl> m_image;
};

} // namespace tolmaren::creative::player::content::element::view::ftp
