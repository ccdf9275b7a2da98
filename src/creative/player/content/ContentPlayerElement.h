#pragma once

#include "platform/net/DownloadItem.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"
#include "player/components/ContentElementService.h"
#include "player/components/MediaElement.h"
#include "player/model/PlaylistItemVO.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <limits>
#include <memory>

namespace tolmaren::log {
class ILogger;
}

namespace tolmaren::platform {
class DownloadQueue;
class ItemScale;
}

namespace tolmaren::creative::player::content {

namespace model {
class ContentElementVO;
}
namespace element::view {
class CreativeRootPlayer;
}

// The playlist's element for a content creative. It fetches the creative
// document through the download queue, decodes it into element records,
// hands the root record to its root view, scales the root view to its own
// area and counts the item's duration (at least 3000 ms) with a one-shot
// timer. Once the document has parsed, the element keeps it and its view
// tree for its whole life, and every turn replays the same tree.
//
// A parse or input/output error shows its text for 4000 ms, then the
// element announces the finish; the document is fetched again at the next
// start. After a security error it is never fetched again: every later
// start counts the duration over the empty layout, the error still shown.
class ContentPlayerElement : public tolmaren::player::components::MediaElement
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the playlist")
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)
    Q_PROPERTY(bool showLoading READ showLoading WRITE setShowLoading)
public:
    static constexpr double MIN_DURATION_MS = 3000;
    static constexpr double ERROR_DURATION_MS = 4000;
    static constexpr int LOADING_SWITCH_DELAY_MS = 1000;
    // A document not loaded this long past the item's duration, counted from
    // the start of its turn, ends the turn; its download goes on.
    static constexpr double TURN_GRACE_MS = 10000;

    static inline const QString PARSE_ERROR_TEXT = QStringLiteral("Error parsing content\n(will retry on next iteration)\n");
    static inline const QString SECURITY_ERROR_TEXT = QStringLiteral("Error loading content ");
    static inline const QString SECURITY_ERROR_SUFFIX = QStringLiteral(" (no more attempts to load will be performed)");
    static inline const QString IO_ERROR_TEXT = QStringLiteral("IO error loading content ");
    static inline const QString IO_ERROR_SUFFIX = QStringLiteral("\n(will retry loading on next iteration)");
    static inline const QString EMPTY_CONTENT_ERROR = QStringLiteral("the answer holds no content");

    explicit ContentPlayerElement(QQuickItem *parent = nullptr);
    ~ContentPlayerElement() override;

    // The application's download queue.
    static platform::DownloadQueue *loaderManager();
    // The playlist's maker of content elements (the factory of
    // ContentElementService): the item's element at the address, owned by
    // the parent, showing its loading state.
    static tolmaren::player::components::ContentElementService::Element
    makeForPlaylist(const tolmaren::player::model::PlaylistItemVOPtr &item, const QString &address, QObject *parent);

    // IMediaElement
    // Stores the address and registers its download, held until a start.
    void setUrl(const QString &url) override;
    QString url() const override { return m_url; }
    void startPlay() override;
    // Stops the view tree and the count, and announces the finish, whether
    // or not the element was counting.
    void stopPlay() override;
    bool canPlay() const override;
    // Sits out its turns while a load that outlived its turn, or failed for
    // being too slow, has not brought the document.
    bool sitsOutTurn() const override { return m_documentOverdue; }
    // An overdue document's load that has ended since starts again.
    void turnSatOut() override;
    void setSelected(bool selected) override;
    bool selected() const override { return m_selected; }
    void finalize() override;
    // Off the screen and not next: the views let their heavy parts go.
    void releaseDisplay() override;

    // Stops the count and the view tree; announces the finish only when asked.
    void stopAll(bool notify = false);
    // Destroys the whole view tree.
    void destroyPlayer();

    double mediaDuration() const { return m_mediaDuration; }
    void setMediaDuration(double seconds) { m_mediaDuration = seconds; }
    const tolmaren::player::model::PlaylistItemVOPtr &playlistItem() const { return m_playlistItem; }
    // Copies the item's duration, then stores the item.
    void setPlaylistItem(const tolmaren::player::model::PlaylistItemVOPtr &item);
    const std::shared_ptr<model::ContentElementVO> &content() const { return m_content; }
    // Stores the document and gives its root record to the root view.
    void setContent(const std::shared_ptr<model::ContentElementVO> &content);

    bool showLoading() const { return m_showLoading; }
    void setShowLoading(bool show);
    QString errorText() const { return m_errorText; }

    element::view::CreativeRootPlayer *rootPlayer() const;
    // True while a start fetches the document instead of playing it.
    bool contentNotLoaded() const { return m_contentNotLoaded; }
    platform::DownloadItem *downloadItem() const { return m_downloadItem; }
    const platform::Timer &durationTimer() const { return m_durationTimer; }

signals:
    void errorTextChanged();

protected:
    virtual void onLoadComplete();
    virtual void onLoadError();

    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;
    void onCreationComplete() override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void registerDownload(bool updateContent);
    // Counts the duration over the view tree; may throw from the views.
    void play();
    // inTurn: met in the element's turn, which the error then ends.
    void parseFailed(const QString &operation, const QString &errorText, bool inTurn = true);
    // Within a turn the error ends it ERROR_DURATION_MS later, or when the
    // turn's wait for the document runs out if that comes first.
    void showError(const QString &text, bool inTurn = true);
    void waitForLoad();
    // The document's address as the screen shows it: no user information or query.
    QString shownUrl() const;
    void setErrorText(const QString &text);
    // A document that cannot be used is not kept in the file cache: the
    // next load goes to the network.
    void forgetCachedCopy();
    void followParentSize();
    void updateLayout();
    void ensureRootScale(QQuickItem *root);
    void setState(const char *state);

    std::shared_ptr<model::ContentElementVO> m_content;
    tolmaren::player::model::PlaylistItemVOPtr m_playlistItem;
    double m_mediaDuration = std::numeric_limits<double>::quiet_NaN();
    QString m_url;
    bool m_contentNotLoaded = false;
    bool m_showLoading = true;
    QString m_errorText;
    bool m_selected = false;
    platform::Timeout m_loadingSwitch;
    bool m_loadingSwitchPending = false;
    platform::Timeout m_turnDeadline;
    // When the wait of the turn under way for its document runs out; -1
    // while no turn waits.
    qint64 m_turnEndsAt = -1;
    // A turn ended without the document (its wait ran out, or the load was
    // too slow): the element sits out its turns until the document comes.
    bool m_documentOverdue = false;
    QPointer<platform::DownloadItem> m_downloadItem;
    std::shared_ptr<log::ILogger> log;
    platform::Timer m_durationTimer;
    QPointer<platform::ItemScale> m_rootScale;
    QMetaObject::Connection m_parentWidth;
    QMetaObject::Connection m_parentHeight;
    bool m_finalized = false;
};

} // namespace tolmaren::creative::player::content
