#pragma once

#include <QJsonArray>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace tolmaren::creative::player::content::element::view::components {

// The C++ end of the bridge page that hosts the video service's player: the
// one object the page sees over its web channel. The page reads config (the
// player script's address and the page's origin, as JSON), listens to
// call() for player calls (the method and its arguments as a JSON array)
// and reports through its one function, notify(). Every notification is
// checked before anything acts on it; a bad one is logged and dropped.
class YouTubeBridge : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString config READ config CONSTANT)
public:
    // A notification longer than this is dropped unread.
    static constexpr qsizetype MAX_NOTIFICATION = 64 * 1024;
    static constexpr qsizetype MAX_TEXT = 2048;
    static constexpr qsizetype MAX_QUALITY_LEVELS = 32;

    // What the player reported of itself with a notification; what it no
    // longer has reads 0 or empty.
    struct Mirror {
        int state = -1;
        double duration = 0;
        double currentTime = 0;
        double width = 0;
        double height = 0;
        double videoBytesLoaded = 0;
        double videoBytesTotal = 0;
        double volume = 0;
        bool muted = false;
        QString videoUrl;
        QStringList qualityLevels;
    };

    enum class Kind { Initialized, Ready, Error, StateChange, PlaybackQualityChange, Failed };
    struct Notification {
        Kind kind = Kind::Initialized;
        QJsonValue data;
        // The code of Error and StateChange.
        int code = 0;
        // The quality of PlaybackQualityChange, the reason of Failed.
        QString text;
        // Set when the notification carried the player's values.
        std::optional<Mirror> mirror;
    };
    using Receiver = std::function<void(const Notification &)>;

    // Reads and checks one notification: a known type, an object of at most
    // MAX_NOTIFICATION characters, whole-number codes, finite numbers, texts
    // and lists within bounds. Gives none, and the reason, for anything else.
    static std::optional<Notification> read(const QString &type, const QString &payload, QString *why = nullptr);

    YouTubeBridge(const QString &config, QObject *parent = nullptr);

    QString config() const { return m_config; }
    void setReceiver(Receiver receiver) { m_receiver = std::move(receiver); }
    // Sends a player call to the page.
    void invoke(const QString &method, const QJsonArray &arguments = QJsonArray());

    // From the page.
    Q_INVOKABLE void notify(const QString &type, const QString &payload);

signals:
    void call(const QString &method, const QString &arguments);

private:
    QString m_config;
    Receiver m_receiver;
};

} // namespace tolmaren::creative::player::content::element::view::components
