#pragma once

#include "platform/net/DownloadOptions.h"
#include "platform/net/DownloadSink.h"
#include "platform/net/HttpFault.h"
#include "platform/core/Timeout.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

namespace tolmaren::platform {

class HttpCall;
class HttpResponse;

// One download of the queue. It waits until load(); complete() and error()
// always come later from the event loop, never inside load(). Addresses load
// over http or https; a file only when it is a copy of the application's own
// (setLocalCopy, or what the copy lookup names), and then by the same road.
class DownloadItem : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Loading, Completed, Failed };

    ~DownloadItem() override;

    // The address text it was added under.
    const QString &url() const { return m_url; }
    const DownloadOptions &options() const { return m_options; }
    DownloadOptions::Type type() const { return m_options.type; }
    State state() const { return m_state; }
    bool loading() const { return m_state == State::Loading; }
    bool removed() const { return m_removed; }

    // The downloaded bytes once complete (none when the content is unread).
    const QByteArray &content() const { return m_content; }
    // The error that ended the last download.
    const HttpFault &fault() const { return m_fault; }
    // The last download failed for being too slow: it brought too little in
    // a window of its options, or its transfer timed out.
    bool slow() const { return m_state == State::Failed && (m_endedSlow || m_fault.timedOut); }
    // The address the last transfer came from: the item's own, or its
    // fallback.
    const QUrl &loadedUrl() const { return m_loadedUrl; }

    // The item's own address is a file of the application's own (a copy in
    // its file cache): it is read. Any other file address is refused.
    void setLocalCopy(bool localCopy) { m_localCopy = localCopy; }
    // An address tried when the item's own one is a file that cannot be read.
    void setFallbackUrl(const QString &url) { m_fallbackUrl = url; }
    const QString &fallbackUrl() const { return m_fallbackUrl; }
    // Asked at each load: a file to read instead of the item's own address
    // (a copy cached since the item was added), or empty. The item's own
    // address stands behind that file.
    void setCopyLookup(std::function<QString()> lookup) { m_copyLookup = std::move(lookup); }
    // Where the bytes of the item go as they arrive (a cache file).
    void setSink(std::unique_ptr<DownloadSink> sink);

    // Starts the download, or starts it again after a completion or a
    // failure; does nothing while it runs.
    void load();
    // Holds it: a running transfer is dropped and nothing is announced.
    void stop();

signals:
    void complete();
    void error();

private:
    friend class DownloadQueue;
    DownloadItem(const QString &url, const DownloadOptions &options, QObject *parent);

    void startTransfer(const QUrl &source, bool localCopy);
    void onResult(const HttpResponse &response);
    void onFault(const HttpFault &fault);
    void onData(const QByteArray &chunk);
    void watchPace();
    void onPaceWindow();
    void dropTransfer();
    void retire();

    QString m_url;
    DownloadOptions m_options;
    QString m_fallbackUrl;
    std::function<QString()> m_copyLookup;
    // The fallback of the transfer under way.
    QString m_transferFallback;
    std::unique_ptr<DownloadSink> m_sink;
    bool m_sinkActive = false;
    bool m_triedFallback = false;
    bool m_localCopy = false;
    bool m_removed = false;
    // Bytes of the transfer under way in the current pace window.
    qint64 m_windowBytes = 0;
    Timeout m_paceWindow;
    bool m_endedSlow = false;
    State m_state = State::Ready;
    QPointer<HttpCall> m_call;
    QUrl m_loadedUrl;
    QByteArray m_content;
    HttpFault m_fault;
};

} // namespace tolmaren::platform
