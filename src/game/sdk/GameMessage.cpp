/*
 * Builds the messages the screen sends and turns them into wire JSON; text and error messages name
 * no user and have key 0.
 */
#include "game/sdk/GameMessage.h"

namespace tolmaren::game::sdk {

GameMessage::GameMessage(const QString &userID, qint32 type, qint32 key, const std::optional<QString> &text)
    : type(type)
    , key(key)
    , text(text)
    , m_userID(userID)
{
}

GameMessage GameMessage::TextMessage(const QString &text)
{
    return GameMessage(QString(), MSG_TEXT, 0, text);
}

GameMessage GameMessage::ErrorMessage(const QString &text)
{
    return GameMessage(QString(), MSG_ERROR, 0, text);
}

QJsonObject GameMessage::toJson() const
{
    // A missing text is sent as JSON null, so the receiver finds all four keys in each message.
    return QJsonObject{
        {QStringLiteral("userID"), m_userID},
        {QStringLiteral("type"), type},
        {QStringLiteral("key"), key},
        {QStringLiteral("text"), text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null)},
    };
}

} // namespace tolmaren::game::sdk
