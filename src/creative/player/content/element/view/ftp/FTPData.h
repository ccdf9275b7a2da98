#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>

#include <optional>

namespace tolmaren::creative::player::content::element::view::ftp {

// One file of an FTP folder listing, with the picture fetched for it: its
// bytes as they came, which the display decodes off the UI thread at the
// size it shows them. The bytes are kept in the file cache, under a key of
// this record alone, and in memory only while the cache is off or cannot
// take them; release() lets go of them, so that the file is fetched again.
// The password travels only to the proxy: identities and texts meant for
// logs or the screen use maskedUrl(), which shows neither user nor digest.
class FTPData : public QObject
{
    Q_OBJECT
public:
    FTPData(const QString &fileName, const QString &host, const QString &path, const QString &user,
            const QString &password, double modifiedMs, double size, QObject *parent = nullptr);
    ~FTPData() override;

    // user, "/", the lower-case hex MD5 of the password, "@ftp://", host, "/", path.
    static QString folderIdentity(const QString &user, const QString &password, const QString &host,
                                  const QString &path);
    // The identity with user and digest replaced by "****".
    static QString maskedIdentity(const QString &host, const QString &path);

    const QString &fileName() const { return m_fileName; }
    const QString &host() const { return m_host; }
    const QString &path() const { return m_path; }
    const QString &user() const { return m_user; }
    const QString &password() const { return m_password; }
    const QString &url() const { return m_url; }
    QString maskedUrl() const;
    double modifiedMs() const { return m_modifiedMs; }
    qint32 bytesAvailable() const { return m_bytesAvailable; }
    qint32 bytesTotal() const { return m_bytesAvailable; }
    qint32 bytesLoaded() const { return m_bytesLoaded; }
    // The picture's bytes, read from the file cache when they are kept
    // there; empty without a picture or when the cache lost the file.
    QByteArray data() const;
    bool hasPicture() const { return m_stored || !m_data.isEmpty(); }
    // The picture's bytes are in memory (not in the file cache).
    bool holdsBytes() const { return !m_data.isEmpty(); }
    const std::optional<QString> &error() const { return m_error; }
    // A fetch of this record finished (with a picture, complete or not).
    bool fetched() const { return m_fetched; }

    bool loadComplete() const { return m_bytesLoaded == m_bytesAvailable; }
    // Another identity, an earlier listed time here, or another size.
    bool isModified(const FTPData &other) const;

    void setBytesLoaded(qint32 value);
    void setData(const QByteArray &value);
    void setError(const std::optional<QString> &value);
    void setFetched() { m_fetched = true; }
    // Back to waiting for a fetch: no picture, nothing loaded, not fetched.
    void release();

    QString toString() const;

signals:
    // Sent only when the value really changes.
    void propertyChange(const QString &property, const QVariant &oldValue, const QVariant &newValue);

private:
    QString m_fileName;
    QString m_host;
    QString m_path;
    QString m_user;
    QString m_password;
    QString m_url;
    double m_modifiedMs = 0;
    qint32 m_bytesAvailable = 0;
    qint32 m_bytesLoaded = 0;
    QByteArray m_data;
    QString m_cacheKey;
    bool m_stored = false;
    std::optional<QString> m_error;
    bool m_fetched = false;
};

} // namespace tolmaren::creative::player::content::element::view::ftp
