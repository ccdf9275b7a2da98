#pragma once

#include "creative/player/content/element/model/WebPagePlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// A poll, shown as a web page. Its activity id is written back but never
// read from a record.
class PollsPlayerVO : public WebPagePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::PollsPlayerVO");

    explicit PollsPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setActivityID(const std::optional<QString> &id) { _activityID = id; }
    void setPollsProperties(const std::optional<QString> &activityID) { _activityID = activityID; }

    std::optional<QString> _activityID;

private:
    static const base::RecordFields<PollsPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
