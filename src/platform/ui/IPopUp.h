#pragma once

namespace tolmaren::platform {

// A pop-up that follows whether it stands on top of the pop-up layer.
class IPopUp
{
public:
    virtual ~IPopUp() = default;

    // True while no other pop-up stands above it.
    virtual void setActive(bool active) = 0;
};

} // namespace tolmaren::platform
