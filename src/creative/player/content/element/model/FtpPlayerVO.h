#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model {

// A picture gallery read from an FTP folder through the service's proxy.
// The password is a secret: the record's text form masks it, and nothing
// logs it.
class FtpPlayerVO : public base::CreativePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::FtpPlayerVO");

    explicit FtpPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setFtpProperties(const std::optional<QString> &hostId, const std::optional<QString> &userId,
                          const std::optional<QString> &pswdId, const std::optional<QString> &dirId,
                          const std::optional<QString> &pattern, double refreshInterval, double elementDuration,
                          bool sortByName);

    std::optional<QString> hostId;
    std::optional<QString> userId;
    std::optional<QString> pswdId;
    std::optional<QString> dirId;
    double refreshInterval = 300000; // ms
    double elementDuration = 4000;   // ms
    // File-name patterns separated by ";".
    std::optional<QString> pattern = QStringLiteral("*.jpg;*.png;*.gif");
    bool sortByName = true;

private:
    static const base::RecordFields<FtpPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
