/*
 * Keeps one process-wide factory that create() consults on every call, so setFactory() affects
 * only hosts created after it.
 */
#include "creative/player/content/element/view/components/youtube/IYouTubeHost.h"

#include "creative/player/content/element/view/components/youtube/YouTubeWebHost.h"

namespace tolmaren::creative::player::content::element::view::components {

namespace {
IYouTubeHost::Factory &factory()
{
    // Built on first use, whatever the order of static initialisation elsewhere.
    static IYouTubeHost::Factory f;
    return f;
}
} // namespace

IYouTubeHost *IYouTubeHost::create(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return new YouTubeWebHost(parent);
}

void IYouTubeHost::setFactory(Factory f)
{
    factory() = std::move(f);
}

} // namespace tolmaren::creative::player::content::element::view::components
