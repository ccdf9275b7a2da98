#pragma once

#include "platform/movie/Character.h"
#include "platform/movie/Timeline.h"

namespace tolmaren::platform::movie {

// A movie clip of the dictionary: its own timeline, played by each of its
// places independently of the root.
class SpriteCharacter : public Character
{
public:
    explicit SpriteCharacter(Timeline timeline);

    const Timeline *timeline() const override { return &m_timeline; }

private:
    Timeline m_timeline;
};

} // namespace tolmaren::platform::movie
