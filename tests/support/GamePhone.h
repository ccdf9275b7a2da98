#pragma once

#include "support/GameProxyPeer.h"

#include <QJsonObject>
#include <QString>

namespace tolmaren::test {

// A phone of the tests, talking to one game through the test proxy.
class GamePhone
{
public:
    GamePhone(GameProxyPeer &peer, int connection) : m_peer(peer), m_connection(connection) {}

    // The reply message of a request line of these fields, or an empty
    // object for the empty reply.
    QJsonObject ask(const QByteArray &fields) const;
    // Logs in; the phone keeps the player id it is given.
    void login(const QString &name);
    QJsonObject key(int key) const;

    QString id;

private:
    GameProxyPeer &m_peer;
    int m_connection;
};

} // namespace tolmaren::test
