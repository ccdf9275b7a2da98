// Downloaded picture bytes, as the picture element's image control decodes
// them: whatever arrives gives a picture or an error, in both scale modes,
// scaled up or not.
#include "platform/ui/ImageControl.h"

#include <QByteArray>

#include <cstdint>

using tolmaren::platform::ImageControl;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool stretch : {false, true})
        for (const bool scaleUp : {false, true}) {
            const ImageControl::Decoded d = ImageControl::decode(bytes, QSizeF(64, 36), stretch, scaleUp);
            // A picture, or none and a reason.
            if (d.image.isNull() && d.error.isEmpty())
                __builtin_trap();
        }
    return 0;
}
