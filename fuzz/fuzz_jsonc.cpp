// Answers of the back end and creative documents are decoded from whatever
// the network delivers.
#include "utils/ColorObjectUtil.h"
#include "utils/JSONC.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdint>

using namespace tolmaren::utils;

namespace {
// Runs each reading on a value of whatever JSON type. The two colour readings have separate try
// blocks, so a refused fill does not skip the stroke.
void read(const QJsonValue &v)
{
    ValueReadings::number(v);
    ValueReadings::unsignedNumber(v);
    ValueReadings::text(v);
    ValueReadings::flag(v);
    try {
        ColorObjectUtil::fillFromVO(v);
    } catch (const ColorObjectUtil::Error &) {
    }
    try {
        ColorObjectUtil::strokeFromVO(v);
    } catch (const ColorObjectUtil::Error &) {
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Runs before decoding, so text that is not JSON reaches the number reading too.
    ValueReadings::toNumber(text);
    try {
        const QJsonValue v = JSONC::decode(text);
        read(v);
        // toObject and toArray give an empty container for another type, so at most one loop runs.
        // Only direct members are read: for {"a":[1]} that is the array, not the 1.
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            read(it.value());
        for (const QJsonValue &e : v.toArray())
            read(e);
    } catch (const JSONC::DecodeError &) {
    }
    return 0;
}
