#pragma once

#include <QString>

namespace tolmaren::game::sdk {

// A notice or an error of the game's proxy connection.
class MessageEvent
{
public:
    static inline const QString ERROR = QStringLiteral("Error");
    static inline const QString NOTIFICATION = QStringLiteral("Notification");

    MessageEvent(const QString &type, const QString &message)
        : m_type(type)
        , m_message(message)
    {
    }

    const QString &type() const { return m_type; }
    const QString &message() const { return m_message; }

private:
    QString m_type;
    QString m_message;
};

} // namespace tolmaren::game::sdk
