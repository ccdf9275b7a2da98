/*
 * Fetches a feed over HTTP and hands its items as entries to the rolling text base class.
 * updateRssFormat stores the address and the settings but loads nothing; start, reload and the two
 * timers lead to loadRss, which checks the address and calls sendRequest. Chunks gather in m_body
 * until onRequestComplete parses them and parseRSS sets the entries. m_rssLocation marks the one
 * current request, and the reply handlers drop signals from a call that is no longer held there. A
 * good answer arms the reload timer, a failed transfer the reconnect timer, and loadRss stops both
 * before it sends.
 */
#include "creative/player/content/element/view/RssPlayer.h"

#include "conf/ConfManager.h"
#include "manager/ServerManager.h"
#include "platform/core/Clock.h"
#include "platform/net/HttpCall.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpRequest.h"
#include "platform/core/Platform.h"
#include "utils/DateUtils.h"
#include "utils/StringsUtil.h"

#include <stdexcept>

namespace tolmaren::creative::player::content::element::view {

using model::base::RssFormatData;
using platform::Feed;
using platform::FeedItem;
using platform::FeedParser;

namespace {

// Length of one frame at 60 frames a second, about 16.7 ms; setError delays its text by this much.
constexpr double FRAME_MS = 1000.0 / 60;

// The settings copy kept to compare later settings against: the field lists
// are shared values, an empty date format falls back to the default.
RssFormatData copyOf(const RssFormatData &source)
{
    RssFormatData copy = source;
    if (copy.dateFormat.isEmpty())
        copy.dateFormat = utils::DateUtils::defaultDateFormat;
    return copy;
}

// The pair goes first so that a Windows line break becomes one space: "a\r\nb" gives "a b", while
// replacing the line feed first would leave the carriage return in the text.
QString singleLine(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return text;
}

} // namespace

// The reconnect timer ticks once a second, RETRY_SECONDS times, which drives the visible
// countdown. Both tick handlers catch exceptions here because Qt does not support throwing out of
// a slot.
RssPlayer::RssPlayer(QQuickItem *parent)
    : rollingtext::RollingTextBasePlayer(parent)
    , m_reconnectTimer(1000, RETRY_SECONDS)
{
    setImplicitHeight(MIN_HEIGHT);
    connect(&m_reconnectTimer, &platform::Timer::timer, this, [this] {
        try {
            onReconnectTick();
        } catch (const std::exception &e) {
            log->error(this, QStringLiteral("onReconnectTick"), QString::fromUtf8(e.what()));
        }
    });
    connect(&m_reloadTimer, &platform::Timer::timer, this, [this] {
        try {
            onReloadTick();
        } catch (const std::exception &e) {
            log->error(this, QStringLiteral("onReloadTick"), QString::fromUtf8(e.what()));
        }
    });
}

RssPlayer::~RssPlayer()
{
    closeRequest();
}

void RssPlayer::createChildren()
{
    rollingtext::RollingTextBasePlayer::createChildren();
    // Checked again after the base class has built its children, so a smaller height set there is
    // raised back to the minimum, for example 18 to 22.
    if (implicitHeight() < MIN_HEIGHT)
        setImplicitHeight(MIN_HEIGHT);
}

std::shared_ptr<model::RssPlayerVO> RssPlayer::rssModelElement() const
{
    return std::dynamic_pointer_cast<model::RssPlayerVO>(modelElement());
}

// A record of another class, or none, stops the player and forgets the address, so a later loadRss
// reports that no URL is set. The RSS settings are passed by reference, and updateRssFormat may
// correct them in the record itself.
void RssPlayer::updateFromModel(const RecordPtr &previous)
{
    rollingtext::RollingTextBasePlayer::updateFromModel(previous);
    if (const auto record = rssModelElement()) {
        updateRssFormat(record->rssFormat);
        return;
    }
    stop();
    m_url.reset();
}

// Compares the new settings with the copy kept from the last call and redoes just the parts that
// changed. m_firstFormat forces the formatter and the reload timer to be set up once, even when
// the first settings equal the defaults.
void RssPlayer::updateRssFormat(RssFormatData &s)
{
    if (s.url != m_rssFormat.url || s.maxEntryCount != m_rssFormat.maxEntryCount) {
        // A new address counts as not yet loaded, so the loading display comes back, and the
        // choice of proxy starts again from the configuration. A changed entry count alone keeps
        // both.
        if (s.url != m_rssFormat.url) {
            m_loaded = false;
            useServerProxy = conf::ConfManager::instance().rssServerProxyFallback();
        }
        m_url = s.url;
        // Written into the record, which is where parseRSS reads the limit: a count of 0 becomes
        // 1.
        if (s.maxEntryCount < 1)
            s.maxEntryCount = 1;
    }
    if (m_firstFormat || s.dateFormat != m_rssFormat.dateFormat || s.titleFields != m_rssFormat.titleFields
        || s.textFields != m_rssFormat.textFields) {
        utils::DateUtils::setupFormatter(s.dateFormat, m_formatter);
    }
    // The interval is in minutes, so 5 becomes 300000 ms; zero or less turns periodic reloading
    // off. The timer is only prepared here and starts after the next feed that parses.
    if (m_firstFormat || s.reloadInterval != m_rssFormat.reloadInterval) {
        stopTimer(m_reloadTimer);
        if (s.reloadInterval > 0) {
            m_reloadTimer.setDelay(double(s.reloadInterval) * 60 * 1000);
            m_reloadEnabled = true;
        } else {
            m_reloadEnabled = false;
        }
    }
    m_firstFormat = false;
    m_rssFormat = copyOf(s);
}

void RssPlayer::start()
{
    if (m_started)
        return;
    m_errorCount = 0;
    // Set before loadRss, whose setError call picks the playing or stopped state from this flag.
    m_started = true;
    // Entries from an earlier load are still there, so the player can show them while the feed is
    // read again.
    if (m_loaded)
        setSkinState(QString::fromLatin1(STATE_PLAYING));
    rollingtext::RollingTextBasePlayer::start();
    if (!modelElement())
        pause();
    loadRss();
}

void RssPlayer::stop()
{
    m_started = false;
    stopTimer(m_reloadTimer);
    stopTimer(m_reconnectTimer);
    closeRequest();
    // An error state survives the stop, so the skin does not switch from the error to the stopped
    // state.
    if (skinState() != QLatin1String(STATE_ERROR))
        setSkinState(QString::fromLatin1(STATE_STOPPED));
    rollingtext::RollingTextBasePlayer::stop();
}

// Reads the feed again with a fresh error count. start already loads, so loadRss is called
// directly just for a player that was not running; that one gets new entries without starting to
// play, and its reload timer stays off.
void RssPlayer::reload()
{
    const bool wasStarted = m_started;
    stop();
    m_errorCount = 0;
    if (wasStarted)
        start();
    else
        loadRss();
}

// Clearing m_rssLocation is what makes the handlers ignore signals still arriving from the
// cancelled call. The partial body goes too, so it cannot be mixed with the next answer.
void RssPlayer::closeRequest()
{
    if (m_rssLocation)
        m_rssLocation->cancel();
    m_rssLocation.clear();
    m_body.clear();
}

// The reset matters for the reconnect timer, whose tick count is the basis of the countdown and
// has to begin anew.
void RssPlayer::stopTimer(platform::Timer &timer)
{
    timer.stop();
    timer.reset();
}

void RssPlayer::reloadTimerStart()
{
    if (m_reloadEnabled)
        m_reloadTimer.start();
}

// Letters, digits and the kept signs pass through. Other units below 0x100 become two hex digits
// and the rest four: a space gives "%20", "é" gives "%E9" and "€" gives "%u20AC". The "%u" is
// appended apart from the digits so that the upper-casing does not touch its "u".
QString RssPlayer::escape(const QString &text)
{
    static const QString kept = QStringLiteral("@*_+-./");
    QString out;
    out.reserve(text.size() * 3);
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || kept.contains(c))
            out += c;
        else if (u < 0x100)
            out += QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            out += QStringLiteral("%u") + QStringLiteral("%1").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QUrl RssPlayer::encodedUrl(const QString &text)
{
    // Reads one "%uXXXX" escape at i into unit. It fails when fewer than six characters are left
    // or one of the four digits is not hexadecimal; the text is then copied as it stands.
    const auto unitAt = [&text](qsizetype i, char16_t &unit) {
        if (i + 6 > text.size() || text[i] != u'%' || text[i + 1] != u'u')
            return false;
        unit = 0;
        for (qsizetype k = i + 2; k < i + 6; ++k) {
            const char16_t c = text[k].unicode();
            const int digit = c >= '0' && c <= '9' ? c - '0'
                : c >= 'A' && c <= 'F'             ? c - 'A' + 10
                : c >= 'a' && c <= 'f'             ? c - 'a' + 10
                                                   : -1;
            if (digit < 0)
                return false;
            unit = char16_t(unit * 16 + digit);
        }
        return true;
    };
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        QString units;
        char16_t unit = 0;
        // Adjacent escapes are collected before encoding because a character outside the basic
        // plane is written as two of them: "%uD83D%uDE00" must become "%F0%9F%98%80", and neither
        // half can be encoded alone.
        while (unitAt(i, unit)) {
            units += QChar(unit);
            i += 6;
        }
        if (units.isEmpty())
            out += text[i++];
        else
            out += QString::fromLatin1(QUrl::toPercentEncoding(units));
    }
    return QUrl::fromEncoded(out.toUtf8(), QUrl::TolerantMode);
}

// The common entry for first loads, reloads and retries. It replaces a running request instead of
// waiting for it.
void RssPlayer::loadRss()
{
    // Seven characters is the length of the plain http scheme with its colon and slashes, so a
    // bare prefix is refused. A refused address empties the entries and shows its error without
    // scheduling a retry.
    if (!m_url || m_url->size() <= 7 || !m_url->startsWith(QLatin1String("http"))) {
        setEntries(std::make_shared<const EntryList>());
        setError(!m_url || m_url->isEmpty() ? QStringLiteral("No RSS URL set")
                                            : QStringLiteral("Invalid RSS URL: '") + urlText() + QLatin1Char('\''));
        return;
    }
    if (m_rssLocation) {
        closeRequest();
        log->warn(this, QStringLiteral("load"), QStringLiteral("reloading while request in progress (") + urlText() + ')');
    }
    // Must come before the loading state below, since clearing the error sets the playing or
    // stopped state. It leaves m_errorCount alone, so failures add up across retries.
    setError();
    stopTimer(m_reconnectTimer);
    stopTimer(m_reloadTimer);
    if (!m_loaded)
        setSkinState(QString::fromLatin1(STATE_LOADING));

    // An exception while building or sending ends here, so start, reload and the timers do not
    // have to handle it.
    try {
        sendRequest();
    } catch (const std::exception &e) {
        log->error(this, QStringLiteral("loadRSS"), QStringLiteral("error performing request: ") + QString::fromUtf8(e.what()));
    }
}

// Relies on loadRss having checked m_url, which is dereferenced here without a test.
void RssPlayer::sendRequest()
{
    QString address;
    if (!useServerProxy) {
        address = *m_url;
    } else {
        auto &server = manager::ServerManager::instance();
        // The feed address travels as one parameter, so it is escaped: its own "?" and "&" become
        // "%3F" and "%26" and cannot end the parameter early.
        address = server.appServerUrl() + QStringLiteral("/creative/content/fetchurl?") + QStringLiteral("&url=")
                  + escape(*m_url) + QLatin1Char('&') + server.getClientFetchParams();
    }
    // The current time makes the address differ from load to load, so a cache does not answer with
    // an old feed. It joins an existing query with "&" or opens one with "?".
    address += (address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?')) + QStringLiteral("nocache=")
               + QString::number(platform::Clock::currentMSecsSinceEpoch());

    // The proxy address already holds escapes, including "%uXXXX" ones, and needs encodedUrl; a
    // direct address is parsed by QUrl as it was entered.
    platform::HttpRequest request{useServerProxy ? encodedUrl(address) : QUrl(address)};
    request.streamBody = true;
    // Bounded below, where an oversized feed is shown as one that does not parse.
    request.maxBodyBytes = 0;
    if (platform::Platform::runtimeKind() == u"Desktop")
        request.header("Accept-Charset", "UTF-8");

    // Just until the first answer; later loads leave the current entries on screen.
    if (!m_loaded)
        showLoading();

    {
        m_body.clear();
        platform::HttpCall *call = platform::HttpClient::send(request, this);
        m_rssLocation = call;
        connect(call, &platform::HttpCall::dataReceived, this, [this, call](const QByteArray &chunk) {
            if (call != m_rssLocation)
                return;
            // Tested before appending, so m_body never grows past the limit; a feed of exactly
            // MAX_FEED_BYTES is still accepted.
            if (m_body.size() + chunk.size() > MAX_FEED_BYTES) {
                closeRequest();
                // Handled like an answer that does not parse: it counts as loaded, shows the parse
                // error and starts neither timer.
                m_loaded = true;
                hideLoading();
                stopTimer(m_reloadTimer);
                log->warn(this, QStringLiteral("onRequestComplete"),
                          QStringLiteral("answer for %1 exceeds %2 bytes, dropped").arg(urlText()).arg(MAX_FEED_BYTES));
                setError(QString(ERROR_PARSE).replace(QStringLiteral("$url"), urlText()));
                return;
            }
            m_body += chunk;
        });
        // The response argument is unused because the body has already been gathered chunk by
        // chunk.
        connect(call, &platform::HttpCall::result, this, [this, call](const platform::HttpResponse &) {
            if (call != m_rssLocation)
                return;
            try {
                onRequestComplete(m_body);
            } catch (const std::exception &e) {
                log->error(this, QStringLiteral("onRequestComplete"), QString::fromUtf8(e.what()));
            }
        });
        connect(call, &platform::HttpCall::fault, this, [this, call](const platform::HttpFault &fault) {
            if (call != m_rssLocation)
                return;
            try {
                if (fault.isSecurity())
                    onRssSecurityError(fault);
                else
                    onRequestIoError(fault);
            } catch (const std::exception &e) {
                log->error(this, QStringLiteral("onRequestFault"), QString::fromUtf8(e.what()));
            }
        });
    }
}

// Any complete answer ends the error series and counts as loaded, even if parsing then fails. In
// that case setEntries is not reached, the reload timer stays stopped and the parse error is
// shown.
void RssPlayer::onRequestComplete(const QByteArray &body)
{
    m_errorCount = 0;
    setError();
    stopTimer(m_reconnectTimer);
    m_loaded = true;
    hideLoading();
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onRequestComplete"), QStringLiteral("data succesfully loaded for ") + urlText());

    bool parsed = false;
    try {
        m_xmlData = FeedParser::parse(body);
        parseRSS();
        parsed = true;
    } catch (const std::exception &e) {
        m_rssLocation.clear();
        m_body.clear();
        stopTimer(m_reloadTimer);
        // The failure is never thrown on: it would cross the reply handler.
        if (log->isTrace())
            log->tracemsg(this, QStringLiteral("onRequestComplete"),
                       QStringLiteral("error parsing RSS data from ") + urlText() + ' ' + QString::fromUtf8(e.what())
                           + '\n' + QString::fromUtf8(body.left(4096)));
        setError(QString(ERROR_PARSE).replace(QStringLiteral("$url"), urlText()));
    }
    if (!parsed)
        return;
    if (log->isTrace())
        log->tracemsg(this, QStringLiteral("onRequestComplete"), QStringLiteral("data succesfully parsed"));
    m_rssLocation.clear();
    m_body.clear();
    // The interval is counted from here, not from the sending of the request, so a slow answer
    // moves the next reload back.
    if (m_started)
        reloadTimerStart();
}

void RssPlayer::onRequestIoError(const platform::HttpFault &fault)
{
    hideLoading();
    stopTimer(m_reloadTimer);
    m_rssLocation.clear();
    m_body.clear();
    log->debug(this, QStringLiteral("onRequestIoError"),
               QStringLiteral("IO error for ") + urlText() + QStringLiteral(", scheduling reconnect (") + fault.text() + ')');
    // Reset first so that the countdown runs its full ten ticks.
    m_reconnectTimer.reset();
    setError(QString(ERROR_LOAD)
                 .replace(QStringLiteral("$url"), urlText())
                 .replace(QStringLiteral("$retrytime"), QString::number(RETRY_SECONDS)),
             IORETRY_COUNT_BEFORE_ERROR);
    m_reconnectTimer.start();
}

// Decides between giving up and fetching through the app server. The addresses are read before
// m_rssLocation is cleared, as they belong to the call.
void RssPlayer::onRssSecurityError(const platform::HttpFault &fault)
{
    stopTimer(m_reloadTimer);
    if (!m_rssLocation)
        return;
    // The address without its query: a proxy query carries signed parameters.
    const QString address = m_rssLocation->request().url.adjusted(QUrl::RemoveQuery).toString();
    const QString fullAddress = m_rssLocation->request().url.toString();
    m_rssLocation.clear();
    m_body.clear();
    hideLoading();
    const QString appServer = manager::ServerManager::APP_SERVER;
    Q_UNUSED(fault);
    // The refused request already went to the app server, so trying the proxy would only repeat
    // it.
    if (!appServer.isEmpty() && fullAddress.contains(appServer)) {
        m_reconnectTimer.reset();
        setError(QStringLiteral("Security error, RSS load ") + address + QStringLiteral(" failed"));
    } else if (conf::ConfManager::instance().rssServerProxyFallback()) {
        log->debug(this, QStringLiteral("onRssSecurityError"),
                   QStringLiteral("security error for ") + address + QStringLiteral(", fetching feed through app server"));
        // Stays set for later loads of this feed; updateRssFormat chooses anew when the address
        // changes.
        useServerProxy = true;
        loadRss();
    } else {
        log->debug(this, QStringLiteral("onRssSecurityError"),
                   QStringLiteral("security error for ") + address
                       + QStringLiteral(", fetching feed through app server is prevented by configuration type"));
    }
}

void RssPlayer::onReconnectTick()
{
    // Ticks 1 to 9 update the remaining time, so the third shows 7 seconds; the tenth loads the
    // feed again.
    const int k = m_reconnectTimer.currentCount();
    if (k < RETRY_SECONDS) {
        setError(QString(ERROR_LOAD)
                     .replace(QStringLiteral("$url"), urlText())
                     .replace(QStringLiteral("$retrytime"), QString::number(RETRY_SECONDS - k)));
        return;
    }
    setSkinState(QString::fromLatin1(STATE_LOADING));
    m_reconnectTimer.reset();
    loadRss();
}

void RssPlayer::onReloadTick()
{
    loadRss();
}

// Builds the whole list first and sets it once. Without a record or a parsed feed the current
// entries stay.
void RssPlayer::parseRSS()
{
    const auto record = rssModelElement();
    if (!record || !m_xmlData)
        return;
    const RssFormatData &format = record->rssFormat;
    auto list = std::make_shared<EntryList>();
    std::optional<QString> lastFailure;
    for (const FeedItem &item : m_xmlData->items) {
        if (list->size() >= format.maxEntryCount)
            break;
        // An item that fails is left out and does not use up the limit: with a limit of 3 and a
        // failing second item, the first, third and fourth are shown. Only the last failure is
        // logged.
        try {
            auto entry = std::make_shared<Entry>();
            entry->title = formatRssText(item, format.titleFields);
            entry->text = formatRssText(item, format.textFields);
            entry->id = item.id;
            list->append(entry);
        } catch (const std::exception &e) {
            lastFailure = QString::fromUtf8(e.what());
        }
    }
    if (lastFailure)
        log->warn(this, QStringLiteral("parseRSS"), QStringLiteral("some of the fields have failed, last error ") + *lastFailure);
    if (log->isTrace())
        log->debug(this, QStringLiteral("parseRSS"), QStringLiteral("loaded and parsed entries, setting entries to roller"));
    setEntries(list);
}

// Joins the named fields in the order of the list. A missing value or an unknown name still adds
// an empty part, so its separating space remains. An absent list throws, which parseRSS catches
// for each item.
QString RssPlayer::formatRssText(const FeedItem &item, const std::optional<QStringList> &fields) const
{
    if (!fields)
        throw std::runtime_error("no field list");
    QStringList parts;
    parts.reserve(fields->size());
    for (const QString &name : *fields) {
        QString text;
        if (name == u"title") {
            if (item.title)
                text = isHorizontal() ? singleLine(*item.title) : *item.title;
        } else if (name == u"date") {
            if (item.date)
                text = m_formatter.format(*item.date);
        } else if (name == u"excerpt") {
            if (item.excerpt && !item.excerpt->isEmpty()) {
                text = utils::StringsUtil::stripHTML(*item.excerpt);
                // Done after the HTML is stripped, so line breaks left by that step are replaced
                // too.
                if (isHorizontal())
                    text = singleLine(text);
            }
        }
        parts.append(text);
    }
    return parts.join(QLatin1Char(' '));
}

QString RssPlayer::stateAfterClear() const
{
    return QString::fromLatin1(m_started ? STATE_PLAYING : STATE_STOPPED);
}

// An address without user info, query or fragment is shown as entered; with any of these it goes
// through withoutSecrets, since they may carry credentials.
QString RssPlayer::urlText() const
{
    if (!m_url)
        return QString();
    const QUrl url(*m_url);
    const bool secretsFree = url.userInfo().isEmpty() && !url.hasQuery() && !url.hasFragment();
    return secretsFree ? *m_url : platform::HttpFault::withoutSecrets(url);
}

// An empty text clears the error. Otherwise the error is counted, and with a limit of 3 the first
// three since the last reset of the count are not shown, the fourth is; without a limit it shows
// at once.
void RssPlayer::setError(const QString &error, std::optional<int> checkErrorCount)
{
    if (!error.isEmpty()) {
        ++m_errorCount;
        if (!checkErrorCount || m_errorCount > *checkErrorCount) {
            setSkinState(QString::fromLatin1(STATE_ERROR));
            // Replaces a text still waiting from the previous error, so only the newest is
            // written.
            m_errorWrite.cancel();
            m_errorWrite = platform::Timeout::after(FRAME_MS, [this, error] { setErrorText(error); }, this);
        }
        return;
    }
    // Without this a delayed error text could still appear after the error was cleared.
    m_errorWrite.cancel();
    setSkinState(stateAfterClear());
    setErrorText(QString());
}

} // namespace tolmaren::creative::player::content::element::view
