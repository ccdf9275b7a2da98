#pragma once

#include <stdexcept>

namespace tolmaren::platform::movie {

// A movie goes past one of the runtime's bounds: it does not load, where a
// malformed definition is only left out.
class MovieBoundError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

} // namespace tolmaren::platform::movie
