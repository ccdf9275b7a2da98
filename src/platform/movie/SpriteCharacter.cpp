/*
 * Takes the timeline by value and moves it into place.
 */
#include "platform/movie/SpriteCharacter.h"

namespace tolmaren::platform::movie {

SpriteCharacter::SpriteCharacter(Timeline timeline)
    : m_timeline(std::move(timeline))
{
}

} // namespace tolmaren::platform::movie
