#pragma once

namespace tolmaren::player::components {

// The volume contract of elements that play sound.
class ISoundElement
{
public:
    virtual ~ISoundElement() = default;

    // A percentage, handed on divided by 100 and not clamped (150 gives
    // 1.5); not-a-number removes the element's own volume, and the sound
    // plays at the platform's default.
    virtual void setSoundVolume(double percent) = 0;
    // The volume the sound output uses, a fraction, or not-a-number when
    // none is set.
    virtual double soundVolume() const = 0;
};

} // namespace tolmaren::player::components
