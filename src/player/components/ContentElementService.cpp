/*
 * Holds one process-wide maker of content elements, which create() calls with its arguments
 * unchanged; until setFactory() has stored one, the result is an empty Element.
 */
#include "player/components/ContentElementService.h"

namespace tolmaren::player::components {

namespace {

ContentElementService::Factory &factory()
{
    // Built on the first call, so it exists whichever function comes first.
    static ContentElementService::Factory f;
    return f;
}

} // namespace

void ContentElementService::setFactory(Factory f)
{
    factory() = std::move(f);
}

ContentElementService::Element ContentElementService::create(const model::PlaylistItemVOPtr &item, const QString &address,
                                                             QObject *parent)
{
    if (!factory())
        return {};
    return factory()(item, address, parent);
}

} // namespace tolmaren::player::components
