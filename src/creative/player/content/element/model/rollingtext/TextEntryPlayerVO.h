#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {
template <class Owner>
class RecordFields;
}

namespace tolmaren::creative::player::content::element::model::rollingtext {

// One entry of rolling text. `id` is never read from a record: the feed view
// sets it to the feed item's identifier.
class TextEntryPlayerVO
{
public:
    // A value that is not an object gives no title and no text.
    explicit TextEntryPlayerVO(const QJsonValue &record = QJsonValue());

    // Writes `title` and `text`.
    QJsonObject toVO(QJsonObject target = QJsonObject()) const;

    std::optional<QString> title;
    std::optional<QString> text;
    std::optional<QString> id;

private:
    static const base::RecordFields<TextEntryPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::rollingtext
