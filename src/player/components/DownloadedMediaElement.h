#pragma once

#include "platform/net/DownloadItem.h"
#include "platform/net/DownloadOptions.h"
#include "player/components/MediaElement.h"
#include "platform/core/Timeout.h"
#include "player/model/PlaylistItemVO.h"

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
class Timer;
}

namespace tolmaren::player::components {

// What the picture, movie and video elements share: the address and its
// download, held in the download queue until a start asks for it; the
// playlist item with its schedule check; the selection mark; the loaded
// state and the loading indicator part; the one-shot duration timer, made
// at construction and dropped by finalize().
class DownloadedMediaElement : public tolmaren::player::components::MediaElement
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY isLoadedChanged)
    Q_PROPERTY(bool showLoadingProgress READ showLoadingProgress WRITE setShowLoadingProgress)
public:
    static constexpr double DEFAULT_MEDIA_DURATION = 5000;
    static constexpr const char *LB_LOADING = "lbLoading";
    // A file not loaded this long past the item's duration, counted from the
    // start of its turn, ends the turn; its download goes on for a later one.
    static constexpr double TURN_GRACE_MS = 10000;

    ~DownloadedMediaElement() override;

    QString url() const override { return m_url; }
    // The schedule check of the playlist item; true without an item.
    bool canPlay() const override;
    void setSelected(bool selected) override
    {
        m_selected = selected;
        m_satOut = false;
    }
    bool selected() const override { return m_selected; }

    bool isLoaded() const { return m_isLoaded; }
    bool showLoadingProgress() const { return m_showLoadingProgress; }
    void setShowLoadingProgress(bool on) { m_showLoadingProgress = on; }
    double mediaDuration() const { return m_mediaDuration; }

    const model::PlaylistItemVOPtr &data() const { return m_data; }
    virtual void setData(model::PlaylistItemVOPtr item) { m_data = std::move(item); }

    manager::LoaderManager *loaderManager() const;
    QQuickItem *lbLoading() const;
    // The held or running download of the current address.
    platform::DownloadItem *downloadItem() const { return m_download; }
    bool durationRunning() const;
    bool turnDeadlinePending() const { return m_turnDeadline.pending(); }

    // Sits out its turns while a download that outlived a turn, or failed
    // for being too slow, has not brought the file; and the one turn after a
    // load that failed ahead of it.
    bool sitsOutTurn() const override { return m_failedAhead || m_fileOverdue; }
    // A download of an overdue file that has ended since starts again.
    void turnSatOut() override;

signals:
    void isLoadedChanged();

protected:
    DownloadedMediaElement(const QString &loggerName, QQuickItem *parent);

    // None after finalize().
    platform::Timer *durationTimer() const { return m_timer; }
    // Stores the value only; each element decides what reaches the timer.
    void storeMediaDuration(double ms) { m_mediaDuration = ms; }
    void setLoaded(bool loaded);
    bool finalized() const { return m_finalized; }
    // Takes a non-empty address other than the current one, while not
    // finalized: logged, stored and marked changed. False when refused.
    bool takeUrl(const QString &url);

    // Drops the download held before, adds the address to the download
    // queue and holds the new item until its load(). None without a queue.
    platform::DownloadItem *addHeldDownload(const platform::DownloadOptions &options);
    // Starts the held download (nothing while it runs) and the wait for it.
    void loadForTurn();
    // Starts the wait for the file of the turn that begins; a failure met
    // ahead of it has been counted.
    void armTurnDeadline();
    void cancelTurnDeadline() { m_turnDeadline.cancel(); }
    // The wait of loadForTurn() ran out: the element ends its turn as a
    // failed download does.
    virtual void turnDeadlinePassed() {}

    // Logs the fault of the held download under its kind.
    void logDownloadFault();
    // The load of the file failed (download or decoding): met outside the
    // element's turn, it counts for the coming one; a download too slow makes
    // the file overdue.
    void noteLoadFailed();
    // Selected, and not sitting the turn out: what arrives now counts for
    // this turn.
    bool inTurn() const { return m_selected && !m_satOut; }

    // Marks the element finalized and drops its download and its duration
    // timer; false when it was finalized already.
    bool releaseOnce();

    // Logs the start of the count and announces it.
    void announceDurationStart();

    // The indicator part, shown or hidden at once when it exists.
    void showLoadingIndicator();
    void hideLoadingIndicator();

    std::shared_ptr<log::ILogger> log;
    QString m_url;
    // Set by a new address, cleared when a start opens it.
    bool m_urlChanged = false;

private:
    model::PlaylistItemVOPtr m_data;
    QPointer<platform::DownloadItem> m_download;
    platform::Timer *m_timer = nullptr;
    platform::Timeout m_turnDeadline;
    double m_mediaDuration = DEFAULT_MEDIA_DURATION;
    bool m_isLoaded = false;
    bool m_showLoadingProgress = false;
    bool m_selected = false;
    bool m_finalized = false;
    // A load failed ahead of the coming turn, which is sat out.
    bool m_failedAhead = false;
    // The element sits out the turn it is selected for.
    bool m_satOut = false;
    // The file did not come in a turn that waited for it (or came too
    // slowly): the element sits out its turns until it is complete.
    bool m_fileOverdue = false;
};

} // namespace tolmaren::player::components
