// The playlist answer of the back end, and the list stored in the file cache,
// read from whatever bytes arrive.
#include "platform/store/ObjectSerializer.h"
#include "player/model/PlaylistItemVO.h"
#include "utils/JSONC.h"

#include <QDataStream>

#include <cstdint>

using tolmaren::platform::ObjectSerializer;
using tolmaren::player::model::PlaylistItemList;
using tolmaren::player::model::PlaylistItemVO;
using tolmaren::player::model::PlaylistItemVOPtr;

namespace {
// Results are dropped on purpose: a run fails only by a crash or an exception the caller does not
// catch. Both comparisons come before setProperty, so they see the items as they were read.
void use(const PlaylistItemList &list, const QJsonArray &raw)
{
    PlaylistItemVO::listEquals(list, raw);
    PlaylistItemVO::sameList(list, list);
    for (const PlaylistItemVOPtr &item : list) {
        item->playlistItemToObject();
        item->creativeItemProperties().getProperty(QStringLiteral("soundVolume"));
        item->creativeItemProperties().setProperty(QStringLiteral("a"), QString());
        item->isContentItem();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Runs once per process, on the first input, and so before any deserialize call below.
    static const bool registered = (PlaylistItemVO::registerClassAlias(), true);
    (void)registered;
    // Wraps the input without copying, so these bytes are valid only during this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));

    // As a playlist answer.
    try {
        const QJsonValue answer = tolmaren::utils::JSONC::decode(QString::fromUtf8(bytes));
        const QJsonValue items = answer.toObject().value(QStringLiteral("playlistItems"));
        // {"playlistItems": [..]} gives the inner array and a bare [..] gives itself;
        // {"playlistItems": 5} gives an empty array.
        const QJsonArray raw = items.isArray() ? items.toArray() : answer.toArray();
        use(PlaylistItemVO::listFromAnswer(raw), raw);
    } catch (const tolmaren::utils::JSONC::DecodeError &) {
    }

    // As a stored list, and as one stored record.
    try {
        if (const auto list = PlaylistItemVO::listFromStored(ObjectSerializer::deserialize(bytes)))
            use(*list, QJsonArray());
    } catch (const std::runtime_error &) {
    }
    // Has its own try, so bytes refused as a list are still read from their start as one record.
    try {
        QDataStream in(bytes);
        PlaylistItemVO::readStored(in);
    } catch (const std::runtime_error &) {
    }
    return 0;
}
