#pragma once

#include <QObject>

namespace tolmaren::platform {

// The application's sound control: stopAll() silences every sound that is
// playing. Sources of sound listen to allSoundsStopped() and stop theirs.
class SoundMixer : public QObject
{
    Q_OBJECT
public:
    static SoundMixer &instance();

    static void stopAll();

signals:
    void allSoundsStopped();

private:
    SoundMixer() = default;
};

} // namespace tolmaren::platform
