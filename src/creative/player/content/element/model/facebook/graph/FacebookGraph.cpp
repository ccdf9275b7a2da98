#include "creative/player/content/element/model/facebook/graph/FacebookGraph.h"

#include "log/ILogger.h"
#include "log/LogSource.h"
#include "log/Logger.h"
#include "platform/net/HttpCall.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpFault.h"
#include "platform/net/HttpResponse.h"
#include "platform/core/Platform.h"
#include "utils/JSONC.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QUrl>

namespace tolmaren::creative::player::content::element::model::facebook::graph {

using platform::HttpCall;
using platform::HttpClient;
using platform::HttpFault;
using platform::HttpResponse;

namespace {
const QString TOKEN_MARKER = QStringLiteral("access_token=");
const QString TOKEN_MARKER_COLON = QStringLiteral("access_token:");
// The mask itself begins with the marker, so masking a text a second time leaves it unchanged.
const QString TOKEN_MASK = QStringLiteral("access_token=****");

// Cuts everything behind the marker, as the end of the token is not looked for: "a
// access_token=xyz&b=1" becomes "a access_token=****", and b is lost too.
QString maskFrom(const QString &text, const QString &marker)
{
    const qsizetype at = text.indexOf(marker);
    if (at < 0)
        return text;
    return text.left(at) + TOKEN_MASK;
}

// The dots come on top of the limit, so a limit of 200 gives at most 203 characters.
QString shortened(const QString &text, int chars)
{
    return text.size() <= chars ? text : text.left(chars) + QStringLiteral("...");
}
} // namespace

// The debug id lies between 0 and 99999 and is drawn at random, so two clients may share one.
FacebookGraph::FacebookGraph(const FacebookTokenData &tokenData, QObject *parent)
    : QObject(parent)
    , m_log(log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::element::model::facebook::graph::FacebookGraph")))
    , m_tokenData(tokenData)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
{
}

FacebookGraph::~FacebookGraph()
{
    cancelAll();
}

QString FacebookGraph::GRAPH_URL()
{
    // The setting is read anew on each call, so a changed base address applies from the next
    // request on.
    QString url = platform::Platform::setting(QString::fromLatin1(GRAPH_URL_SETTING), QString::fromLatin1(DEFAULT_GRAPH_URL))
                      .toString()
                      .trimmed();
    // Callers append their path directly, so a base ending in "/v1" must become "/v1/".
    if (!url.endsWith(QLatin1Char('/')))
        url += QLatin1Char('/');
    return url;
}

FacebookRequestToken FacebookGraph::loadAlbumPhotoUrls(const std::optional<QStringList> &albumIds, qint32 limit,
                                                       const QString &orderBy)
{
    QString address = getAlbumPhotoUrlsQueryUrl(albumIds, limit, orderBy);
    const QString token = m_tokenData.token();
    // The address already holds "?q=", so the token follows as a further parameter. It is
    // percent-encoded to keep characters such as "&" from splitting it.
    if (!token.isEmpty())
        address += QLatin1Char('&') + TOKEN_MARKER + QString::fromLatin1(QUrl::toPercentEncoding(token));
    FacebookRequestToken requestToken = send(address);
    // The reply handlers hold copies of this token that share its state, so they see what is set
    // here. The reply must arrive after this method returns: one delivered inside send() would
    // find no prefix and no converter.
    requestToken.setFacebookEventPrefix(ALBUMS_EVENT_PREFIX);
    requestToken.setFacebookResultHandler(photoListMaker());
    return requestToken;
}

QString FacebookGraph::orderText(const QString &orderBy)
{
    // The order goes into the query as plain text, so only these four are let through. Anything
    // else, for example "likes", falls back to "modified desc".
    if (orderBy == PHOTOS_ORDER_BY_MODIFIED || orderBy == PHOTOS_ORDER_BY_COMMENTS || orderBy == PHOTOS_ORDER_BY_LIKES
        || orderBy == QLatin1String("modified asc"))
        return orderBy;
    return PHOTOS_ORDER_BY_MODIFIED;
}

QString FacebookGraph::getAlbumPhotoUrlsQueryUrl(const std::optional<QStringList> &albumIds, qint32 limit,
                                                 const QString &orderBy) const
{
    // The three-argument arg() fills all places in one pass, so a "%2" inside an id is not taken
    // for a place. A limit of 0 or less becomes 1.
    const QString query = QStringLiteral("SELECT src_big FROM photo WHERE album_object_id IN (%1) ORDER BY %2 LIMIT %3")
                              .arg(getFqlIdStr(albumIds), orderText(orderBy), QString::number(limit > 0 ? limit : 1));
    return getPublicFqlUrl(query);
}

QString FacebookGraph::getPublicFqlUrl(const QString &query) const
{
    return GRAPH_URL() + QStringLiteral("fql?q=") + QString::fromLatin1(QUrl::toPercentEncoding(query));
}

QString FacebookGraph::getPictureUrl(const QString &objectId, const QString &type) const
{
    return GRAPH_URL() + QString::fromLatin1(QUrl::toPercentEncoding(objectId)) + QStringLiteral("/picture?type=")
           + QString::fromLatin1(QUrl::toPercentEncoding(type));
}

// The ids 12, 3'4 and 56 give '12','56'. An empty list gives an empty text, unlike no list, which
// gives "0".
QString FacebookGraph::getFqlIdStr(const std::optional<QStringList> &albumIds)
{
    if (!albumIds)
        return QStringLiteral("0");
    QStringList quoted;
    for (const QString &id : *albumIds) {
        // Either character could end or alter the quoted literal and change the query around it.
        if (id.contains(QLatin1Char('\'')) || id.contains(QLatin1Char('\\'))) {
            log::Logger::getLogger(QStringLiteral("tolmaren::creative::player::content::element::model::facebook::graph::FacebookGraph"))
                ->warn(nullptr, QStringLiteral("getFqlIdStr"),
                       QStringLiteral("album id left out, it holds a quote or a backslash: ")
                           + shortened(id, ANSWER_LOG_CHARS));
            continue;
        }
        quoted.append(QLatin1Char('\'') + id + QLatin1Char('\''));
    }
    return quoted.join(QLatin1Char(','));
}

QString FacebookGraph::filterErrorMessage(const QString &text)
{
    return maskFrom(maskFrom(text, TOKEN_MARKER), TOKEN_MARKER_COLON);
}

QJsonValue FacebookGraph::decodeAnswer(const QString &body)
{
    QJsonValue answer;
    try {
        answer = utils::JSONC::decode(body);
    } catch (const utils::JSONC::DecodeError &e) {
        throw AnswerError(e.what());
    }
    // JSON null decodes without an error, so it is turned into a failure here; onResult() then
    // reports it as a parsing fault.
    if (answer.isNull() || answer.isUndefined())
        throw AnswerError("the answer decodes to nothing");
    return answer;
}

QStringList FacebookGraph::photoUrls(const QJsonValue &answer)
{
    QStringList urls;
    const QJsonValue data = answer.toObject().value(QStringLiteral("data"));
    if (!data.isArray())
        return urls;
    const QJsonArray photos = data.toArray();
    urls.reserve(photos.size());
    for (const QJsonValue &photo : photos) {
        const QJsonValue src = photo.toObject().value(QStringLiteral("src_big"));
        // An element without an address still takes a place, so positions match the answer: three
        // photos with the second lacking src_big give three entries, the middle one empty.
        urls.append(src.isString() ? src.toString() : QString());
    }
    return urls;
}

FacebookRequestToken::ResultHandler FacebookGraph::photoListMaker() const
{
    // The converter captures the logger and the source instead of the client, because it lives in
    // the token's shared state and a caller's copy can outlive the client.
    return [log = m_log, source = log::LogSource(this)](const QJsonValue &answer) -> QVariant {
        const QJsonObject o = answer.toObject();
        if (!o.value(QStringLiteral("data")).isArray()) {
            QString text = QStringLiteral("answer without a data array, no photos");
            const QJsonValue error = o.value(QStringLiteral("error"));
            // The error may be an object with a message or a bare text; both forms are read. The
            // answer still counts as a result, with an empty photo list.
            const QJsonValue message = error.isObject() ? error.toObject().value(QStringLiteral("message")) : error;
            if (message.isString())
                text += QStringLiteral("; the service says: ")
                        + shortened(filterErrorMessage(message.toString()), ANSWER_LOG_CHARS);
            log->warn(source, QStringLiteral("onResult"), text);
        }
        return photoUrls(answer);
    };
}

FacebookRequestToken FacebookGraph::send(const QString &address)
{
    if (m_log->isTrace())
        m_log->tracemsg(this, QStringLiteral("send"), QStringLiteral("loading url ") + filterErrorMessage(address));

    const FacebookRequestToken token = FacebookRequestToken::create();
    // StrictMode takes the address as already encoded and does no tolerant repair, so every
    // variable part must be percent-encoded beforehand.
    HttpCall *call = HttpClient::get(QUrl(address, QUrl::StrictMode), this);
    connect(call, &HttpCall::result, this, [this, token](const HttpResponse &r) {
        guarded(QStringLiteral("onResult"), [&] { onResult(token, r); });
    });
    connect(call, &HttpCall::fault, this, [this, token](const HttpFault &f) {
        guarded(QStringLiteral("onFault"), [&] { onFault(token, f); });
    });
    m_requests.insert(token.id(), Pending{token, call});
    return token;
}

void FacebookGraph::guarded(const QString &operation, const std::function<void()> &handler)
{
    // A listener's exception must not reach the event loop.
    const std::shared_ptr<log::ILogger> log = m_log;
    // The logger and the source are taken before the handler runs, so the catch blocks touch no
    // member even if a listener deletes this client.
    const log::LogSource source(this);
    try {
        handler();
    } catch (const std::exception &e) {
        log->error(source, operation, QStringLiteral("listener failed: ") + filterErrorMessage(QString::fromUtf8(e.what())));
    } catch (...) {
        log->error(source, operation, QStringLiteral("listener failed"));
    }
}

void FacebookGraph::remove(const FacebookRequestToken &token)
{
    m_requests.remove(token.id());
}

void FacebookGraph::cancel(const FacebookRequestToken &token)
{
    const auto it = m_requests.find(token.id());
    if (token.isNull() || it == m_requests.end())
        return;
    // The pointer is copied out because erasing destroys the entry. Erasing comes first, so
    // anything that cancelling sets off finds the request gone.
    const QPointer<HttpCall> call = it->call;
    m_requests.erase(it);
    if (call)
        call->cancel();
}

void FacebookGraph::cancelAll()
{
    // The table is emptied before the loop, so a cancellation that leads back into remove() or
    // cancel() cannot change the hash being walked.
    const QHash<quint64, Pending> pending = std::exchange(m_requests, {});
    for (const Pending &p : pending) {
        if (p.call)
            p.call->cancel();
    }
}

void FacebookGraph::onResult(const FacebookRequestToken &token, const HttpResponse &response)
{
    const QString prefix = token.facebookEventPrefix();
    FacebookResultEvent result;
    std::optional<FacebookFault> failure;
    // Removed before any signal, so a listener that cancels this token or sends a new request
    // meets an up-to-date table.
    remove(token);
    try {
        const QString body = response.text();
        if (m_log->isTrace())
            m_log->tracemsg(this, QStringLiteral("onResult"), filterErrorMessage(body));
        result.value = QVariant::fromValue(decodeAnswer(body));
        // Without a converter the value stays the decoded QJsonValue. An exception from the
        // converter ends as a parsing fault, like one from decoding.
        if (const FacebookRequestToken::ResultHandler handler = token.facebookResultHandler())
            result.value = handler(result.value.value<QJsonValue>());
    } catch (const std::exception &e) {
        failure = FacebookFault::parsingError(QString::fromUtf8(e.what()));
    } catch (...) {
        failure = FacebookFault::parsingError(QStringLiteral("unknown failure"));
    }

    // Signals are emitted outside the try block, so a listener's exception goes to guarded() and
    // is not mistaken for a parsing failure, which would announce a second outcome.
    if (failure) {
        m_log->warn(this, QStringLiteral("onResult"), failure->text());
        emit facebookFault(FacebookFaultEvent{prefix + QStringLiteral("Fault"), *failure, token});
        return;
    }
    result.type = prefix + QStringLiteral("Result");
    result.token = token;
    emit facebookResult(result);
}

void FacebookGraph::onFault(const FacebookRequestToken &token, const HttpFault &fault)
{
    const FacebookFault failure = FacebookFault::fromHttpFault(fault);
    if (m_log->isTrace())
        m_log->tracemsg(this, QStringLiteral("onFault"), failure.code + QLatin1Char(' ') + failure.text());
    // The emit stays last in this method, as in onResult(), so no member is used after a listener
    // has run.
    remove(token);
    m_log->warn(this, QStringLiteral("onFault"), QStringLiteral("request failed: ") + failure.text());
    emit facebookFault(FacebookFaultEvent{token.facebookEventPrefix() + QStringLiteral("Fault"), failure, token});
}

} // namespace tolmaren::creative::player::content::element::model::facebook::graph
