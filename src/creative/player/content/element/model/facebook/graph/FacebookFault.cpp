#include "creative/player/content/element/model/facebook/graph/FacebookFault.h"

#include "creative/player/content/element/model/facebook/graph/FacebookGraph.h"
#include "platform/net/HttpFault.h"

namespace tolmaren::creative::player::content::element::model::facebook::graph {

QString FacebookFault::text() const
{
    // Without a detail the message stands alone, with no trailing space.
    if (detail.isEmpty())
        return message;
    return message + QLatin1Char(' ') + detail;
}

FacebookFault FacebookFault::fromHttpFault(const platform::HttpFault &fault)
{
    FacebookFault f;
    f.code = fault.kindName();
    f.message = FacebookGraph::filterErrorMessage(fault.message);
    f.detail = FacebookGraph::filterErrorMessage(fault.detail);
    f.status = fault.status;
    return f;
}

FacebookFault FacebookFault::parsingError(const QString &detail)
{
    FacebookFault f;
    f.code = PARSING_ERROR_CODE;
    f.message = PARSING_ERROR_MESSAGE;
    // The code and message are fixed, so just the detail needs filtering; status keeps its initial
    // value, as no HTTP status is given here.
    f.detail = FacebookGraph::filterErrorMessage(detail);
    return f;
}

} // namespace tolmaren::creative::player::content::element::model::facebook::graph
