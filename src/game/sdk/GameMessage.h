#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace tolmaren::game::sdk {

// A request of a phone or a reply of the screen, as the game proxy carries it.
class GameMessage
{
public:
    // Message types.
    static constexpr qint32 MSG_KEY_DOWN = 1;
    static constexpr qint32 MSG_KEY_UP = 2;
    static constexpr qint32 MSG_TEXT = 3;
    static constexpr qint32 MSG_USERNAME = 4;
    static constexpr qint32 MSG_LOGIN_OK = 5;
    static constexpr qint32 MSG_LOGIN_FAIL = 6;
    static constexpr qint32 MSG_QUIT = 7;
    static constexpr qint32 MSG_ERROR = 8;

    // Key codes, a code space of their own.
    static constexpr qint32 KEY_RIGHT = 1;
    static constexpr qint32 KEY_LEFT = 2;
    static constexpr qint32 KEY_UP = 3;
    static constexpr qint32 KEY_DOWN = 4;
    static constexpr qint32 KEY_SELECT = 5;

    explicit GameMessage(const QString &userID, qint32 type = 0, qint32 key = 0,
                         const std::optional<QString> &text = std::nullopt);

    static GameMessage TextMessage(const QString &text);
    static GameMessage ErrorMessage(const QString &text);

    const QString &userID() const { return m_userID; }

    // The object that goes on the wire: userID, type, key, and text or null.
    QJsonObject toJson() const;

    bool operator==(const GameMessage &o) const = default;

    qint32 type = 0;
    qint32 key = 0;
    std::optional<QString> text;

private:
    QString m_userID;
};

// A reply, or none for an empty reply.
using GameReply = std::optional<GameMessage>;

} // namespace tolmaren::game::sdk
