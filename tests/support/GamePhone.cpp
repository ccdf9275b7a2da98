/*
 * Plays a phone by sending "conv|" lines and parsing the JSON after the reply's first bar. Call
 * login() before key(), which sends the id it stored.
 */
#include "support/GamePhone.h"

#include <QJsonDocument>
#include <QUrl>

namespace tolmaren::test {

QJsonObject GamePhone::ask(const QByteArray &fields) const
{
    const QByteArray line = m_peer.request("conv|" + fields, m_connection);
    return QJsonDocument::fromJson(line.mid(line.indexOf('|') + 1)).object();
}

void GamePhone::login(const QString &name)
{
    id = ask("x|4|0|" + QUrl::toPercentEncoding(name)).value(QStringLiteral("userID")).toString();
}

QJsonObject GamePhone::key(int key) const
{
    return ask(id.toLatin1() + "|1|" + QByteArray::number(key));
}

} // namespace tolmaren::test
