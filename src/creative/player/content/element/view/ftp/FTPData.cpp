/*
 * Keeps one listed file's address, its load state and the bytes of its picture, which sit either
 * in the file cache under m_cacheKey or in m_data, with m_stored telling which. A loader counts
 * arriving bytes with setBytesLoaded(), then hands over the whole picture with setData() or a text
 * with setError(), and propertyChange() lets a display follow. release() and the destructor both
 * remove the cached file.
 */
#include "creative/player/content/element/view/ftp/FTPData.h"

#include "utils/CacheUtil.h"
#include "utils/ValueReadings.h"

#include <QCryptographicHash>
#include <QUuid>

namespace tolmaren::creative::player::content::element::view::ftp {

// The initializer of m_cacheKey reads m_url, so m_url must stay declared before m_cacheKey in the
// class.
FTPData::FTPData(const QString &fileName, const QString &host, const QString &path, const QString &user,
                 const QString &password, double modifiedMs, double size, QObject *parent)
    : QObject(parent)
    , m_fileName(fileName)
    , m_host(host)
    , m_path(path)
    , m_user(user)
    , m_password(password)
    , m_url(folderIdentity(user, password, host, path) + QLatin1Char('/') + fileName)
    , m_modifiedMs(modifiedMs)
    , m_bytesAvailable(utils::ValueReadings::toInt32(size))
    // Two loaders of one folder, or a file listed again, never share a file.
    , m_cacheKey(QStringLiteral("ftp:") + m_url + QLatin1Char('#') + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

FTPData::~FTPData()
{
    if (m_stored)
        utils::CacheUtil::removeFile(m_cacheKey);
}

QByteArray FTPData::data() const
{
    return m_stored ? utils::CacheUtil::loadBytesFromFile(m_cacheKey) : m_data;
}

// setBytesLoaded() comes last because it emits: its listeners then find the record already empty.
// No "data" change is sent. An error stays, so the loader's search still passes over a failed
// record.
void FTPData::release()
{
    if (m_stored)
        utils::CacheUtil::removeFile(m_cacheKey);
    m_stored = false;
    m_data.clear();
    m_fetched = false;
    setBytesLoaded(0);
}

QString FTPData::folderIdentity(const QString &user, const QString &password, const QString &host,
                                const QString &path)
{
    const QByteArray digest = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5).toHex();
    return user + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral("@ftp://") + host
        + QLatin1Char('/') + path;
}

QString FTPData::maskedIdentity(const QString &host, const QString &path)
{
    return QStringLiteral("****@ftp://") + host + QLatin1Char('/') + path;
}

QString FTPData::maskedUrl() const
{
    return maskedIdentity(m_host, m_path) + QLatin1Char('/') + m_fileName;
}

// The times are compared one way only: 1000 here against 2000 in other counts as modified, 2000
// against 1000 does not, as long as address and size agree.
bool FTPData::isModified(const FTPData &other) const
{
    return m_url != other.m_url || m_modifiedMs < other.m_modifiedMs || m_bytesAvailable != other.m_bytesAvailable;
}

void FTPData::setBytesLoaded(qint32 value)
{
    if (value == m_bytesLoaded)
        return;
    const qint32 old = m_bytesLoaded;
    m_bytesLoaded = value;
    emit propertyChange(QStringLiteral("bytesLoaded"), old, value);
}

void FTPData::setData(const QByteArray &value)
{
    // Read before m_stored and m_data change, since hasPicture() looks at both. Emptying a record
    // that is already empty thus sends no signal.
    const bool had = hasPicture();
    if (m_stored)
        utils::CacheUtil::removeFile(m_cacheKey);
    m_stored = !value.isEmpty() && utils::CacheUtil::cacheBytesToFile(value, m_cacheKey);
    m_data = m_stored ? QByteArray() : value;
    if (had || !value.isEmpty())
        emit propertyChange(QStringLiteral("data"), QVariant(), value);
}

void FTPData::setError(const std::optional<QString> &value)
{
    if (value == m_error)
        return;
    const QVariant old = m_error ? QVariant(*m_error) : QVariant();
    m_error = value;
    emit propertyChange(QStringLiteral("error"), old, value ? QVariant(*value) : QVariant());
}

QString FTPData::toString() const
{
    return QStringLiteral("[FTPData ") + maskedUrl() + QStringLiteral(" size=") + QString::number(m_bytesAvailable)
        + QStringLiteral(" loaded=") + QString::number(m_bytesLoaded) + QLatin1Char(']');
}

} // namespace tolmaren::creative::player::content::element::view::ftp
