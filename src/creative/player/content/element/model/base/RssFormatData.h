#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"
#include "utils/DateUtils.h"

#include <QStringList>

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

// The feed settings of the RSS element.
class RssFormatData : public PlayerDataVO
{
public:
    static constexpr qint32 DEFAULT_MAX_ENTRY_COUNT = 10;
    static constexpr qint32 DEFAULT_RELOAD_INTERVAL = 5;

    // From a record object: the field lists are none when their key is
    // absent, null or not a list; a list member that reads as no text is
    // left out.
    explicit RssFormatData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    std::optional<QString> url;
    std::optional<QStringList> titleFields = QStringList{QStringLiteral("date"), QStringLiteral("title")};
    std::optional<QStringList> textFields = QStringList{QStringLiteral("excerpt")};
    qint32 maxEntryCount = DEFAULT_MAX_ENTRY_COUNT;
    QString dateFormat = utils::DateUtils::defaultDateFormat;
    qint32 reloadInterval = DEFAULT_RELOAD_INTERVAL; // minutes

private:
    static const RecordFields<RssFormatData> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::base
