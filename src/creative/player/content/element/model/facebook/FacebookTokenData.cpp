#include "creative/player/content/element/model/facebook/FacebookTokenData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "platform/Clock.h"
#include "utils/ValueReadings.h"

#include <cmath>
#include <limits>

namespace tolmaren::creative::player::content::element::model::facebook {

using base::RecordValues;
using utils::ValueReadings;

FacebookTokenData::FacebookTokenData(const QJsonValue &record)
    : PlayerDataVO(record), m_expireTime(std::numeric_limits<double>::quiet_NaN())
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    m_appId = ValueReadings::text(o, QStringLiteral("appId"));
    m_userName = ValueReadings::text(o, QStringLiteral("userName"));
    m_userId = ValueReadings::text(o, QStringLiteral("userId"));
    m_token = ValueReadings::text(o, QStringLiteral("token"));
    m_expireTime = ValueReadings::number(o, QStringLiteral("expireTime"));
}

QJsonObject FacebookTokenData::toVO(QJsonObject target) const
{
    target = PlayerDataVO::toVO(target);
    target.insert(QStringLiteral("appId"), RecordValues::fromText(m_appId));
    target.insert(QStringLiteral("userName"), RecordValues::fromText(m_userName));
    target.insert(QStringLiteral("userId"), RecordValues::fromText(m_userId));
    target.insert(QStringLiteral("token"), RecordValues::fromText(m_token));
    target.insert(QStringLiteral("expireTime"), m_expireTime);
    return target;
}

void FacebookTokenData::init(const QString &appId, const QString &userName, const QString &userId,
                             const QString &token, double expireTime)
{
    m_appId = appId;
    m_userName = userName;
    m_userId = userId;
    m_token = token;
    m_expireTime = expireTime;
}

void FacebookTokenData::setTokenProperties(const QString &userName, const QString &token)
{
    m_userName = userName;
    m_token = token;
}

bool FacebookTokenData::expiresIn(double spanMs) const
{
    if (std::isnan(m_expireTime))
        return false;
    return m_expireTime - spanMs < double(platform::Clock::currentMSecsSinceEpoch());
}

bool FacebookTokenData::expiresInDays(double days) const
{
    return expiresIn(days * 24 * 60 * 60 * 1000);
}

bool FacebookTokenData::isValid() const
{
    return !userId().isEmpty() && !appId().isEmpty() && !token().isEmpty() && !isExpired();
}

QString FacebookTokenData::urlToken() const
{
    return QStringLiteral("&access_token=") + token();
}

} // namespace tolmaren::creative::player::content::element::model::facebook
