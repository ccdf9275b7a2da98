// Feeds are hostile input: the parser must reject or read any bytes without
// crashing, hanging or growing without bound.
#include "platform/text/FeedParser.h"

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    try {
        const tolmaren::platform::Feed feed = tolmaren::platform::FeedParser::parse(bytes);
        (void)feed;
    } catch (const std::exception &) {
    }
    return 0;
}
