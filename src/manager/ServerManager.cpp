#include "manager/ServerManager.h"

#include "log/Logger.h"
#include "manager/ServerType.h"
#include "platform/core/Clock.h"
#include "platform/core/Platform.h"
#include "utils/StringsUtil.h"

#include <QCryptographicHash>
#include <QRegularExpression>

#include <stdexcept>

// Build-time default of the client key shared with the application server;
// the settings file may replace it.
#ifndef TOLMAREN_FETCH_CLIENT_KEY
#define TOLMAREN_FETCH_CLIENT_KEY "T0lmarenPlayerFetchClientKey2024"
#endif

namespace tolmaren::manager {

using platform::Platform;
using utils::StringsUtil;

namespace {
ServerManager *s_instance = nullptr;

const QString PAGE_URL_KEY = QStringLiteral("server/pageUrl");
const QString FETCH_CLIENT_KEY_KEY = QStringLiteral("server/fetchClientKey");

// Scheme "://" host[:port] of an address; null when it has no scheme or host.
QString originOf(const QString &url)
{
    const qsizetype sep = url.indexOf(QStringLiteral("://"));
    if (sep <= 0)
        return QString();
    const qsizetype hostStart = sep + 3;
    qsizetype hostEnd = hostStart;
    while (hostEnd < url.size() && url[hostEnd] != u'/' && url[hostEnd] != u'?' && url[hostEnd] != u'#')
        ++hostEnd;
    if (hostEnd == hostStart)
        return QString();
    return url.left(hostEnd);
}

// These three symbols have a meaning of their own in URLs; without them the token can stand in a
// query string unescaped. The removal is one-way: the digest cannot be decoded from the result.
QString withoutBase64Symbols(QString s)
{
    s.remove(u'+');
    s.remove(u'/');
    s.remove(u'=');
    return s;
}
} // namespace

ServerManager::ServerManager(QObject *parent)
    : QObject(parent)
    , m_log(log::Logger::getLogger(QStringLiteral("tolmaren::manager::ServerManager")))
    , m_serverType(QString::fromLatin1(ServerType::PRODUCTION))
    , m_fetchClientKey(Platform::setting(FETCH_CLIENT_KEY_KEY, QString::fromLatin1(TOLMAREN_FETCH_CLIENT_KEY)).toString())
{
    // initFromUrl and defaultInitialization both log, so m_log has to be initialised before this
    // point.
    const QString pageUrl = Platform::setting(PAGE_URL_KEY, QString()).toString();
    if (pageUrl.isEmpty() || !initFromUrl(pageUrl))
        defaultInitialization(m_serverType);
    s_instance = this;
}

ServerManager::~ServerManager()
{
    // A manager that has since been replaced by a newer one must not clear the newer one's
    // pointer.
    if (s_instance == this)
        s_instance = nullptr;
}

ServerManager &ServerManager::instance()
{
    if (!s_instance)
        throw std::logic_error("ServerManager instance is not initialized");
    return *s_instance;
}

void ServerManager::setServerType(const QString &type)
{
    if (type == m_serverType)
        return;
    // The type is stored and signalled even when the addresses came from a page address and
    // therefore stay the same.
    m_serverType = type;
    defaultInitialization(type);
    emit serverTypeChanged();
}

void ServerManager::defaultInitialization(const QString &type)
{
    // Nothing resets m_fromPage, so this holds for the rest of the object's life.
    if (m_fromPage)
        return;
    const QString origin = ServerType::origin(type);
    if (origin.isNull()) {
        m_log->warn(this, QStringLiteral("defaultInitialization"),
                    QStringLiteral("unknown server type, base addresses unchanged"));
        return;
    }
    setOrigin(origin);
    m_log->debug(this, QStringLiteral("defaultInitialization"), QStringLiteral("base addresses of the server type"));
}

bool ServerManager::initFromUrl(const QString &pageUrl)
{
    const QString origin = originOf(pageUrl);
    if (origin.isNull()) {
        m_log->warn(this, QStringLiteral("initFromUrl"), QStringLiteral("page address has no origin, ignored"));
        return false;
    }
    // A later call with another valid page address replaces the addresses again; a failed call
    // leaves them and m_fromPage untouched.
    setOrigin(origin);
    m_fromPage = true;
    m_log->debug(this, QStringLiteral("initFromUrl"), QStringLiteral("base addresses from the page address"));
    return true;
}

void ServerManager::setOrigin(const QString &origin)
{
    // The origin must come without a trailing slash, as originOf and ServerType::origin deliver
    // it.
    APP_SERVER = origin + QStringLiteral("/Server");
    PLAYER_SERVER = origin + QStringLiteral("/PlayerBackend");
}

QString ServerManager::getClientFetchParams() const
{
    return buildClientFetchParams(platform::Clock::currentMSecsSinceEpoch(), StringsUtil::randomId(), m_fetchClientKey);
}

QString ServerManager::buildClientFetchParams(qint64 msecsSinceEpoch, const QString &randomText,
                                              const QString &clientKey)
{
    // The time is hashed in the same hexadecimal text that is sent, for example 255 as "ff". Time
    // and random text travel in the clear beside the token, so a holder of the key can recompute
    // it. Changing the order of the three hashed parts changes every token.
    const QString time = QString::number(msecsSinceEpoch, 16);
    const QByteArray digest = QCryptographicHash::hash((time + clientKey + randomText).toLatin1(),
                                                       QCryptographicHash::Md5);
    const QString token = withoutBase64Symbols(
        StringsUtil::encodeBase64Bytes(StringsUtil::hexToBytes(QString::fromLatin1(digest.toHex()))));
    return QStringLiteral("_tc_ftoken=") + token + QStringLiteral("&_tc_fts=") + time + QStringLiteral("&_tc_frd=")
        + randomText;
}

QString ServerManager::maskClientFetchParams(const QString &text)
{
    // A value ends at "&", "#", whitespace, a quote or an angle bracket, so addresses inside
    // longer text are handled: "_tc_fts=18b&x=1" becomes "_tc_fts=***&x=1". An empty value is
    // masked too.
    static const QRegularExpression values(QStringLiteral("(_tc_f(?:token|ts|rd)=)[^&#\\s\"'<>]*"));
    QString masked = text;
    masked.replace(values, QStringLiteral("\\1***"));
    return masked;
}

} // namespace tolmaren::manager
