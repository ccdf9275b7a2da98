/*
 * Unwraps a content document down to its root record and derives a play time from that record. The
 * record is JSON held as a string inside the outer JSON, so the text is decoded twice, and each
 * level that does not fit throws its own RecordError.
 */
#include "creative/player/content/model/ContentElementVO.h"

#include "creative/player/content/element/model/base/RecordError.h"
#include "utils/JSONC.h"

#include <cmath>

namespace tolmaren::creative::player::content::model {

using element::model::CreativeRootPlayerVO;
using element::model::base::CreativePlayerVO;
using element::model::base::RecordError;

ContentElementVO::ContentElementVO(const QString &text, bool decode)
{
    // Empty text without the decode flag leaves root unset, and duration() then gives 3000.
    if (text.isEmpty() && !decode)
        return;
    const QJsonValue document = utils::JSONC::decode(text);
    if (!document.isObject())
        throw RecordError(NOT_AN_OBJECT_ERROR);
    const QJsonValue playerContent = document.toObject().value(QStringLiteral("playerContent"));
    if (!playerContent.isObject())
        throw RecordError(NO_PLAYER_CONTENT_ERROR);
    const QJsonValue content = playerContent.toObject().value(QStringLiteral("content"));
    if (content.isUndefined() || content.isNull())
        throw RecordError(NO_CONTENT_ERROR);
    if (!content.isString())
        throw RecordError(CONTENT_NOT_TEXT_ERROR);
    setRootContent(content.toString());
}

void ContentElementVO::setRootContent(const QString &text)
{
    const auto built = CreativePlayerVO::createFromVO(utils::JSONC::decode(text));
    // A null result fails this cast too. As root is assigned only afterwards, a throw leaves the
    // earlier root in place.
    auto rootRecord = std::dynamic_pointer_cast<CreativeRootPlayerVO>(built);
    if (!rootRecord)
        throw RecordError(ROOT_KIND_ERROR);
    root = std::move(rootRecord);
}

double ContentElementVO::duration() const
{
    // A root duration of 5 gives 5000, while 3 or less gives the floor of 3000.
    if (root && root->duration > 3)
        return root->duration * 1000;
    return 3000;
}

} // namespace tolmaren::creative::player::content::model
