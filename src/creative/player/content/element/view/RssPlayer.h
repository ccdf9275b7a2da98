#pragma once

#include "creative/player/content/element/model/RssPlayerVO.h"
#include "creative/player/content/element/view/rollingtext/RollingTextBasePlayer.h"
#include "platform/text/DateTimeFormatter.h"
#include "platform/text/FeedParser.h"
#include "platform/net/HttpFault.h"
#include "platform/net/HttpResponse.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"

#include <QPointer>
#include <QUrl>

#include <optional>

namespace tolmaren::platform {
class HttpCall;
}

namespace tolmaren::creative::player::content::element::view {

// The RSS element: the first items of one RSS or Atom feed as rolling text.
// The feed is read at every start, again every reloadInterval minutes after a
// good answer, and ten seconds after a failed transfer (with a visible
// countdown). A feed that does not parse keeps the entries shown so far.
class RssPlayer : public rollingtext::RollingTextBasePlayer
{
    Q_OBJECT
public:
    static inline const QString ERROR_LOAD = QStringLiteral("$url error, retry in $retrytime sec");
    static inline const QString ERROR_PARSE = QStringLiteral("$url does not cotain valid RSS or Atom feed");
    static constexpr int IORETRY_COUNT_BEFORE_ERROR = 3;
    static constexpr double MIN_HEIGHT = 22;
    static constexpr int RETRY_SECONDS = 10;
    // A feed answer beyond this many bytes is dropped as not a feed.
    static constexpr qint64 MAX_FEED_BYTES = 16 * 1024 * 1024;

    explicit RssPlayer(QQuickItem *parent = nullptr);
    ~RssPlayer() override;

    std::shared_ptr<model::RssPlayerVO> rssModelElement() const;

    void updateFromModel(const RecordPtr &previous) override;
    void updateRssFormat(model::base::RssFormatData &rssFormat);

    void start() override;
    void stop() override;
    void reload();

    bool useServerProxy = false;

    // For tests and diagnostics.
    const std::optional<QString> &url() const { return m_url; }
    bool loaded() const { return m_loaded; }
    bool started() const { return m_started; }
    bool reloadEnabled() const { return m_reloadEnabled; }
    int errorCount() const { return m_errorCount; }
    bool requestInFlight() const { return !m_rssLocation.isNull(); }
    const platform::Timer &reloadTimer() const { return m_reloadTimer; }
    const platform::Timer &reconnectTimer() const { return m_reconnectTimer; }

    // The escape function of ECMA-262.
    static QString escape(const QString &text);
    // The address of already encoded text: its escapes are kept as they are,
    // but a "%uXXXX" escape, which no address can carry, goes as the
    // percent-encoded UTF-8 of its characters.
    static QUrl encodedUrl(const QString &text);

protected:
    void createChildren() override;
    void parseRSS();

private:
    void loadRss();
    // Builds the request and sends it; throws when it cannot.
    void sendRequest();
    QString formatRssText(const platform::FeedItem &item, const std::optional<QStringList> &fields) const;
    void setError(const QString &error = QString(), std::optional<int> checkErrorCount = std::nullopt);
    void reloadTimerStart();
    void closeRequest();
    void stopTimer(platform::Timer &timer);
    QString stateAfterClear() const;
    // The feed's address as the screen and the log show it.
    QString urlText() const;

    void onRequestComplete(const QByteArray &body);
    void onRequestIoError(const platform::HttpFault &fault);
    void onRssSecurityError(const platform::HttpFault &fault);
    void onReconnectTick();
    void onReloadTick();

    std::optional<QString> m_url;
    model::base::RssFormatData m_rssFormat;
    bool m_firstFormat = true;
    bool m_loaded = false;
    bool m_started = false;
    bool m_reloadEnabled = true;
    platform::Timer m_reloadTimer;
    platform::Timer m_reconnectTimer;
    int m_errorCount = 0;
    QPointer<platform::HttpCall> m_rssLocation;
    QByteArray m_body;
    std::optional<platform::Feed> m_xmlData;
    platform::DateTimeFormatter m_formatter;
    platform::Timeout m_errorWrite;
};

} // namespace tolmaren::creative::player::content::element::view
