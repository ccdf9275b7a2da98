/*
 * Gives typed access to the cursors and page links of a JSON paging object, of which it keeps its
 * own copy. Each getter looks up its member and lets textOf() sort texts from everything else.
 */
#include "creative/player/content/element/model/facebook/graph/FacebookPaging.h"

namespace tolmaren::creative::player::content::element::model::facebook::graph {

FacebookPaging::FacebookPaging(const QJsonValue &paging)
    : m_paging(paging.toObject())
{
}

const FacebookPaging &FacebookPaging::EMPTY_PAGING()
{
    static const FacebookPaging empty;
    return empty;
}

std::optional<QString> FacebookPaging::textOf(const QJsonValue &value)
{
    // An empty text counts as a value; only a non-text gives none.
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QString> FacebookPaging::cursorAfter() const
{
    // A missing `cursors` reads as an empty object, so the chain ends in none.
    return textOf(m_paging.value(QStringLiteral("cursors")).toObject().value(QStringLiteral("after")));
}

std::optional<QString> FacebookPaging::cursorBefore() const
{
    return textOf(m_paging.value(QStringLiteral("cursors")).toObject().value(QStringLiteral("before")));
}

std::optional<QString> FacebookPaging::next() const
{
    return textOf(m_paging.value(QStringLiteral("next")));
}

std::optional<QString> FacebookPaging::previous() const
{
    return textOf(m_paging.value(QStringLiteral("previous")));
}

} // namespace tolmaren::creative::player::content::element::model::facebook::graph
