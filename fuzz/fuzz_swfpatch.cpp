// The movie patcher reads downloaded bytes: any input is refused cleanly or
// patched, and patching a patched movie changes nothing.
#include "player/utils/SWFUtil.h"

#include <cstdint>
#include <cstdlib>
#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using tolmaren::player::utils::SWFUtil;
    QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        SWFUtil::processAVM1Data(bytes);
    } catch (const std::runtime_error &) {
        if (bytes != QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)))
            std::abort(); // a refused input must stay as it was
        return 0;
    }
    QByteArray again = bytes;
    SWFUtil::processAVM1Data(again);
    if (again != bytes)
        std::abort();
    return 0;
}
