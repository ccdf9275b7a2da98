// Answers of the social graph API, and the texts that the client masks
// before they reach a log line or the screen, read from whatever arrives.
#include "creative/player/content/element/model/facebook/graph/FacebookGraph.h"
#include "log/LogsManager.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>
#include <cstdlib>

using tolmaren::creative::player::content::element::model::facebook::graph::FacebookGraph;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookPaging;

namespace {
void check(bool holds)
{
    if (!holds)
        std::abort();
}

// Nothing of a token survives masking.
void checkMasked(const QString &text)
{
    const QString masked = FacebookGraph::filterErrorMessage(text);
    const qsizetype equals = text.indexOf(QStringLiteral("access_token="));
    const qsizetype colon = text.indexOf(QStringLiteral("access_token:"));
    if (equals < 0 && colon < 0) {
        check(masked == text);
        return;
    }
    // What stays is the text before the first marker, then the mask.
    const QString mask = QStringLiteral("access_token=****");
    check(masked.endsWith(mask));
    const QString kept = masked.left(masked.size() - mask.size());
    check(text.startsWith(kept));
    check(!kept.contains(QStringLiteral("access_token=")) && !kept.contains(QStringLiteral("access_token:")));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = (tolmaren::log::LogsManager::setEnabled(false), true);
    (void)quiet;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    checkMasked(text);

    QJsonValue answer;
    try {
        answer = FacebookGraph::decodeAnswer(text);
    } catch (const FacebookGraph::AnswerError &) {
        return 0;
    }
    check(!answer.isNull() && !answer.isUndefined());
    const QStringList urls = FacebookGraph::photoUrls(answer);
    const QJsonObject o = answer.toObject();
    const QJsonValue photos = o.value(QStringLiteral("data"));
    check(urls.size() == (photos.isArray() ? photos.toArray().size() : 0));
    for (const QString &url : urls)
        checkMasked(url);

    const FacebookPaging paging(o.value(QStringLiteral("paging")));
    paging.cursorAfter();
    paging.cursorBefore();
    paging.next();
    paging.previous();

    // Album ids from an answer reach the query only when they cannot leave
    // their quotes.
    const QString ids = FacebookGraph::getFqlIdStr(urls);
    check(!ids.contains(QLatin1Char('\\')));
    check(ids.count(QLatin1Char('\'')) % 2 == 0);
    return 0;
}
