// Cache files of stored objects are read back after crashes and disk faults.
#include "platform/store/ObjectSerializer.h"

#include <cstdint>
#include <exception>

using tolmaren::platform::ObjectSerializer;

namespace {
struct Holder {
    QVariant inner;
};
} // namespace

Q_DECLARE_METATYPE(Holder)

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        ObjectSerializer::registerClassAlias<Holder>(
            QStringLiteral("t"), [](QDataStream &out, const Holder &h) { ObjectSerializer::writeValue(out, h.inner); },
            [](QDataStream &in) { return Holder{ObjectSerializer::readValue(in)}; });
        return true;
    }();
    (void)registered;
    try {
        const QVariant v = ObjectSerializer::deserialize(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
        // What reads back writes again.
        ObjectSerializer::serialize(v);
    } catch (const std::exception &) {
    }
    return 0;
}
