#pragma once

#include <QObject>
#include <QString>

#include <memory>

namespace tolmaren::log {
class ILogger;
}

namespace tolmaren::manager {

// Fixes, once for the run, the base addresses of the application server and
// the player back end, and signs fetch requests to the application server's
// proxies. The application constructs the one instance before any view.
// Hosts, the page address and the client key come from the settings file and
// are never logged or shown.
class ServerManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString serverType READ serverType WRITE setServerType NOTIFY serverTypeChanged)
    Q_PROPERTY(QString appServerUrl READ appServerUrl)
public:
    // The chosen origin followed by "/Server" and by "/PlayerBackend".
    static inline QString APP_SERVER;
    static inline QString PLAYER_SERVER;

    explicit ServerManager(QObject *parent = nullptr);
    ~ServerManager() override;

    // Throws std::logic_error before a manager was constructed.
    static ServerManager &instance();

    QString serverType() const { return m_serverType; }
    void setServerType(const QString &type);
    QString appServerUrl() const { return APP_SERVER; }

    // Unless the addresses came from the page address, takes them from the
    // type's origin. A text that names no type leaves them as they are.
    void defaultInitialization(const QString &type);
    // Takes the addresses from the page address's origin; false when it has none.
    bool initFromUrl(const QString &pageUrl);

    // "_tc_ftoken=…&_tc_fts=…&_tc_frd=…", new on every call.
    QString getClientFetchParams() const;
    // The same for a given time, random text and client key.
    static QString buildClientFetchParams(qint64 msecsSinceEpoch, const QString &randomText,
                                          const QString &clientKey);
    // The text with the values of the signed fetch parameters masked, for a
    // log line or a shown text.
    static QString maskClientFetchParams(const QString &text);

signals:
    void serverTypeChanged();

private:
    void setOrigin(const QString &origin);

    std::shared_ptr<log::ILogger> m_log;
    QString m_serverType;
    bool m_fromPage = false;
    QString m_fetchClientKey;
};

} // namespace tolmaren::manager
