/*
 * Broadcasts a stop request through one process-wide object, which is created on first use and
 * never deleted.
 */
#include "platform/system/SoundMixer.h"

namespace tolmaren::platform {

SoundMixer &SoundMixer::instance()
{
    static SoundMixer *mixer = new SoundMixer();
    return *mixer;
}

void SoundMixer::stopAll()
{
    emit instance().allSoundsStopped();
}

} // namespace tolmaren::platform
