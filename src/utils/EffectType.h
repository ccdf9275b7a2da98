#pragma once

#include <QtGlobal>

namespace tolmaren::utils {

// The kinds of effect EffectUtil makes.
struct EffectType
{
    static constexpr quint32 FADE_EFFECT = 0;
};

} // namespace tolmaren::utils
