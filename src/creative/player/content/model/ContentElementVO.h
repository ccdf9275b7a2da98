#pragma once

#include "creative/player/content/element/model/CreativeRootPlayerVO.h"

#include <QString>

#include <memory>

namespace tolmaren::creative::player::content::model {

// The decoded creative document. Its member `playerContent.content` holds
// the JSON text of the root element record, which is decoded a second time
// and built into the record tree. Every failure is thrown to the caller as
// a std::exception carrying its text; a child record that cannot be built is
// logged and left out by its container instead.
class ContentElementVO
{
public:
    static inline const QString ROOT_KIND_ERROR = QStringLiteral("content root is not CreativeRootPlayerVO");
    static inline const QString NOT_AN_OBJECT_ERROR = QStringLiteral("content document is not a JSON object");
    static inline const QString NO_PLAYER_CONTENT_ERROR = QStringLiteral("content document has no playerContent");
    static inline const QString NO_CONTENT_ERROR = QStringLiteral("content document has no playerContent.content");
    static inline const QString CONTENT_NOT_TEXT_ERROR = QStringLiteral("playerContent.content is not a JSON text");

    // Decodes the text at once unless it is empty and `decode` is false.
    explicit ContentElementVO(const QString &text, bool decode = true);

    // Decodes the JSON text of a root element record into `root`; on failure
    // `root` keeps its previous value.
    void setRootContent(const QString &text);

    // Milliseconds: the root's duration when it is a number above 3 seconds,
    // else 3000 (also without a root).
    double duration() const;

    std::shared_ptr<element::model::CreativeRootPlayerVO> root;
};

} // namespace tolmaren::creative::player::content::model
