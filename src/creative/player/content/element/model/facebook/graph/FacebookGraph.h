#pragma once

#include "creative/player/content/element/model/facebook/FacebookTokenData.h"
#include "creative/player/content/element/model/facebook/graph/FacebookFaultEvent.h"
#include "creative/player/content/element/model/facebook/graph/FacebookPaging.h"
#include "creative/player/content/element/model/facebook/graph/FacebookRequestToken.h"
#include "creative/player/content/element/model/facebook/graph/FacebookResultEvent.h"

#include <QHash>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace tolmaren::log {
class ILogger;
}
namespace tolmaren::platform {
class HttpCall;
class HttpFault;
class HttpResponse;
} // namespace tolmaren::platform

namespace tolmaren::creative::player::content::element::model::facebook::graph {

// The client of the social graph API: sends FQL queries as GETs, decodes the
// JSON answers and announces each outcome by facebookResult() or
// facebookFault(), carrying the request's token. Pending requests can be
// cancelled; a cancelled request, or one pending when the client dies,
// announces nothing. The access token goes on the wire only: every logged
// address and every fault text has it masked.
class FacebookGraph : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
public:
    // The setting that holds the graph API's base address, and its default.
    static constexpr const char *GRAPH_URL_SETTING = "facebook/graphUrl";
    static constexpr const char *DEFAULT_GRAPH_URL = "https://graph.facebook.com/";

    static inline const QString ALBUMS_EVENT_PREFIX = QStringLiteral("facebookAlbums");
    static inline const QString ALBUMS_RESULT_EVENT = QStringLiteral("facebookAlbumsResult");
    static inline const QString ALBUMS_FAULT_EVENT = QStringLiteral("facebookAlbumsFault");

    static inline const QString PHOTOS_ORDER_BY_MODIFIED = QStringLiteral("modified desc");
    static inline const QString PHOTOS_ORDER_BY_COMMENTS = QStringLiteral("comment_info.comment_count desc");
    static inline const QString PHOTOS_ORDER_BY_LIKES = QStringLiteral("like_info.like_count desc");

    static inline const QString PICTURE_THUMBNAIL = QStringLiteral("thumbnail");
    static inline const QString PICTURE_COVER = QStringLiteral("album");
    static inline const QString PICTURE_NORMAL = QStringLiteral("normal");

    // How much of a service's error text goes into the log.
    static constexpr int ANSWER_LOG_CHARS = 200;

    // Thrown by decodeAnswer().
    class AnswerError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit FacebookGraph(const FacebookTokenData &tokenData, QObject *parent = nullptr);
    ~FacebookGraph() override;

    // The graph API's base address, ending with "/".
    static QString GRAPH_URL();
    static const FacebookPaging &EMPTY_PAGING() { return FacebookPaging::EMPTY_PAGING(); }

    const FacebookTokenData &tokenData() const { return m_tokenData; }

    // Asks for the big-picture addresses of the albums' photos. The outcome
    // is one facebookResult() of type ALBUMS_RESULT_EVENT, whose value is a
    // QStringList in answer order, or one facebookFault() of type
    // ALBUMS_FAULT_EVENT; either carries the returned token.
    FacebookRequestToken loadAlbumPhotoUrls(const std::optional<QStringList> &albumIds, qint32 limit,
                                            const QString &orderBy);

    // The address of the album photo query, without the access token.
    QString getAlbumPhotoUrlsQueryUrl(const std::optional<QStringList> &albumIds, qint32 limit,
                                      const QString &orderBy) const;
    // GRAPH_URL, "fql?q=" and the query percent-encoded as a query value.
    QString getPublicFqlUrl(const QString &query) const;
    // GRAPH_URL, the object id, "/picture?type=" and the type, both encoded.
    QString getPictureUrl(const QString &objectId, const QString &type) const;

    // Cancels the request; a token that is not pending is ignored.
    void cancel(const FacebookRequestToken &token);
    void cancelAll();

    // The ids, each between single quotes, joined by ","; ids holding a
    // single quote or a backslash are left out. "0" for no list.
    static QString getFqlIdStr(const std::optional<QStringList> &albumIds);
    // Everything from the first "access_token=", then from the first
    // "access_token:", becomes "access_token=****".
    static QString filterErrorMessage(const QString &text);

    // The answer body decoded as JSON; throws AnswerError when it does not
    // decode or decodes to null.
    static QJsonValue decodeAnswer(const QString &body);
    // The `src_big` text of each element of the answer's `data` array, ""
    // for an element without one; empty when there is no such array.
    static QStringList photoUrls(const QJsonValue &answer);

signals:
    void facebookResult(const tolmaren::creative::player::content::element::model::facebook::graph::FacebookResultEvent &event);
    void facebookFault(const tolmaren::creative::player::content::element::model::facebook::graph::FacebookFaultEvent &event);

protected:
    // Sends a GET of the address and enters it in the request table.
    FacebookRequestToken send(const QString &address);
    // Drops the request from the table without cancelling it.
    void remove(const FacebookRequestToken &token);
    void onResult(const FacebookRequestToken &token, const platform::HttpResponse &response);
    void onFault(const FacebookRequestToken &token, const platform::HttpFault &fault);

private:
    struct Pending {
        FacebookRequestToken token;
        QPointer<platform::HttpCall> call;
    };

    FacebookRequestToken::ResultHandler photoListMaker() const;
    // Runs a reply handler; catches what its listeners throw.
    void guarded(const QString &operation, const std::function<void()> &handler);
    static QString orderText(const QString &orderBy);

    std::shared_ptr<log::ILogger> m_log;
    FacebookTokenData m_tokenData;
    QHash<quint64, Pending> m_requests;
    int debugId;
};

} // namespace tolmaren::creative::player::content::element::model::facebook::graph
