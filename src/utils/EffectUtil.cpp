/*
 * Builds fade effects by kind; the caller owns the returned object and must expect a null pointer
 * for an unknown kind.
 */
#include "utils/EffectUtil.h"

#include "utils/EffectType.h"

namespace tolmaren::utils {

std::unique_ptr<platform::FadeEffect> EffectUtil::createEffect(quint32 kind, double duration, bool reverse)
{
    if (kind == EffectType::FADE_EFFECT)
        return createFadeEffect(duration, reverse);
    return nullptr;
}

std::unique_ptr<platform::FadeEffect> EffectUtil::createFadeEffect(double duration, bool reverse)
{
    // The second argument is the starting opacity, the third the final one.
    return std::make_unique<platform::FadeEffect>(duration, reverse ? 1.0 : 0.0, reverse ? 0.0 : 1.0);
}

} // namespace tolmaren::utils
