#include "creative/player/content/element/model/facebook/FacebookTokenData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"
#include "platform/core/Clock.h"

#include <cmath>
#include <limits>

namespace tolmaren::creative::player::content::element::model::facebook {

using base::FieldKinds;

FacebookTokenData::FacebookTokenData(const QJsonValue &record)
    : PlayerDataVO(record), m_expireTime(std::numeric_limits<double>::quiet_NaN())
{
    fields().read(*this, record);
}

QJsonObject FacebookTokenData::toVO(QJsonObject target) const
{
    return fields().write(*this, PlayerDataVO::toVO(target));
}

const base::RecordFields<FacebookTokenData> &FacebookTokenData::fields()
{
    static const base::RecordFields<FacebookTokenData> table{
        {QStringLiteral("appId"), &FacebookTokenData::m_appId, FieldKinds::text()},
        {QStringLiteral("userName"), &FacebookTokenData::m_userName, FieldKinds::text()},
        {QStringLiteral("userId"), &FacebookTokenData::m_userId, FieldKinds::text()},
        {QStringLiteral("token"), &FacebookTokenData::m_token, FieldKinds::text()},
        {QStringLiteral("expireTime"), &FacebookTokenData::m_expireTime, FieldKinds::number()},
    };
    return table;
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
    // The app, the user ID and the expiry time stay as they were.
    m_userName = userName;
    m_token = token;
}

bool FacebookTokenData::expiresIn(double spanMs) const
{
    if (std::isnan(m_expireTime))
        return false;
    // With an end at 10000 and the clock at 9000, a span of 2000 gives 8000 < 9000, so true; a
    // span of 500 gives false. At the exact end the comparison is still false.
    return m_expireTime - spanMs < double(platform::Clock::currentMSecsSinceEpoch());
}

bool FacebookTokenData::expiresInDays(double days) const
{
    // One day becomes 86400000 milliseconds.
    return expiresIn(days * 24 * 60 * 60 * 1000);
}

bool FacebookTokenData::isValid() const
{
    // The user name plays no part, and a token with an unknown end passes the expiry test.
    return !userId().isEmpty() && !appId().isEmpty() && !token().isEmpty() && !isExpired();
}

QString FacebookTokenData::urlToken() const
{
    // The leading "&" needs a URL that already has a query part. The result contains the secret,
    // so it must not be logged.
    return QStringLiteral("&access_token=") + token();
}

} // namespace tolmaren::creative::player::content::element::model::facebook
