#pragma once

#include "platform/ui/FadeEffect.h"

#include <memory>

namespace tolmaren::utils {

// Makes the fades with which elements are shown and hidden.
class EffectUtil
{
public:
    EffectUtil() = delete;

    // The effect of the given kind (EffectType), or none for an unknown kind.
    static std::unique_ptr<platform::FadeEffect> createEffect(quint32 kind, double duration, bool reverse = false);
    // A fade over duration ms from opacity 0 to 1, or from 1 to 0 reversed.
    static std::unique_ptr<platform::FadeEffect> createFadeEffect(double duration, bool reverse = false);
};

} // namespace tolmaren::utils
