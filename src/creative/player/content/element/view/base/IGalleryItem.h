#pragma once

namespace tolmaren::creative::player::content::element::view::base {

// One item of a gallery's item source.
class IGalleryItem
{
public:
    virtual ~IGalleryItem() = default;

    // How long the item stays on screen, in seconds.
    virtual int duration() const = 0;
};

} // namespace tolmaren::creative::player::content::element::view::base
