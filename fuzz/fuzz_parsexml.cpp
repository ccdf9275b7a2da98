// Feeds arrive as bytes from anywhere: the encoding lookup and the parse must
// fail cleanly, never crash or hang.
#include "utils/StringsUtil.h"

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    tolmaren::utils::StringsUtil::getXmlEncoding(bytes);
    try {
        tolmaren::utils::StringsUtil::parseXML(bytes);
    } catch (const std::exception &) {
    }
    return 0;
}
