#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model::facebook {

// The social network's access record. The token is a secret: the record's
// text form masks it, and nothing logs it.
class FacebookTokenData : public base::PlayerDataVO
{
public:
    explicit FacebookTokenData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // The texts read as "" while unset.
    QString appId() const { return m_appId.value_or(QString()); }
    QString userName() const { return m_userName.value_or(QString()); }
    QString userId() const { return m_userId.value_or(QString()); }
    QString token() const { return m_token.value_or(QString()); }
    // Milliseconds since 1970; NaN when unknown.
    double expireTime() const { return m_expireTime; }

    void setAppId(const QString &v) { m_appId = v; }
    void setUserName(const QString &v) { m_userName = v; }
    void setUserId(const QString &v) { m_userId = v; }
    void setToken(const QString &v) { m_token = v; }
    void setExpireTime(double v) { m_expireTime = v; }

    void init(const QString &appId, const QString &userName, const QString &userId, const QString &token,
              double expireTime);
    void setTokenProperties(const QString &userName, const QString &token);

    // Expired, or expiring within the span; never when the end is unknown.
    bool expiresIn(double spanMs) const;
    bool isExpired() const { return expiresIn(0); }
    bool expiresInDays(double days = 1) const;
    bool isValid() const;
    QString urlToken() const;

private:
    static const base::RecordFields<FacebookTokenData> &fields();

    std::optional<QString> m_appId;
    std::optional<QString> m_userName;
    std::optional<QString> m_userId;
    std::optional<QString> m_token;
    double m_expireTime;
};

} // namespace tolmaren::creative::player::content::element::model::facebook
