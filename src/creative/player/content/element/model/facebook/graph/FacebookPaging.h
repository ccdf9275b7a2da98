#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tolmaren::creative::player::content::element::model::facebook::graph {

// A reader of the paging object of graph answers. Each reading gives none
// when its member is absent or is no text.
class FacebookPaging
{
public:
    // None, or a value that is no object, reads as an empty object.
    explicit FacebookPaging(const QJsonValue &paging = QJsonValue());

    // The paging reader over nothing.
    static const FacebookPaging &EMPTY_PAGING();

    // `after` and `before` of the member `cursors`.
    std::optional<QString> cursorAfter() const;
    std::optional<QString> cursorBefore() const;
    std::optional<QString> next() const;
    std::optional<QString> previous() const;

private:
    static std::optional<QString> textOf(const QJsonValue &value);

    QJsonObject m_paging;
};

} // namespace tolmaren::creative::player::content::element::model::facebook::graph
