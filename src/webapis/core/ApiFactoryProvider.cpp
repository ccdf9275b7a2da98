/*
 * Maps an API name to a newly made factory; the Yahoo name is the only one matched.
 */
#include "webapis/core/ApiFactoryProvider.h"

#include "webapis/yahoo/YahooApiFactory.h"

namespace tolmaren::webapis::core {

std::unique_ptr<IApiFactory> ApiFactoryProvider::getAPIFactory(const QString &name)
{
    if (name == YAHOO_API)
        return std::make_unique<yahoo::YahooApiFactory>();
    return nullptr;
}

} // namespace tolmaren::webapis::core
