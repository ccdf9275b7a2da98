#pragma once

#include <functional>

namespace tolmaren::player::utils {

class IErrorPopUp;

// Where the playlist loader gets its error pop-up. The application installs
// the factory of its pop-up layer at start-up; without one, pop-ups are
// headless: they keep their texts and stay open until closed.
class ErrorPopUpService
{
public:
    // Makes a new, not yet shown pop-up owned by the pop-up layer.
    using Factory = std::function<IErrorPopUp *()>;

    ErrorPopUpService() = delete;

    static void setFactory(Factory factory);
    static IErrorPopUp *create();
};

} // namespace tolmaren::player::utils
