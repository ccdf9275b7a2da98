// Feed texts are stripped of their markup, whatever they hold.
#include "utils/StringsUtil.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString stripped = tolmaren::utils::StringsUtil::stripHTML(text);
    // Every step replaces a run by a shorter one.
    if (stripped.size() > text.size())
        __builtin_trap();
    return 0;
}
