#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>

class QQuickItem;

namespace tolmaren::creative::player::content::element::view::components {

class IYouTubeApi;

// Hosts the video service's embeddable player for the video-service loader.
// load() reports later, never inside the call: initialized() with the
// player (which announces ready() once it takes calls), or failed(). After
// unload() nothing more is reported and the player is gone.
class IYouTubeHost : public QObject
{
    Q_OBJECT
public:
    enum class Failure { IoError, NetworkError, SecurityError };
    Q_ENUM(Failure)

    using Factory = std::function<IYouTubeHost *(QObject *parent)>;

    using QObject::QObject;
    ~IYouTubeHost() override = default;

    // The platform's host (a web view), or the one of the factory a test set.
    static IYouTubeHost *create(QObject *parent = nullptr);
    // An empty factory restores the platform's.
    static void setFactory(Factory factory);

    // The item that shows the player, placed by the loader; may be null.
    virtual QQuickItem *view() const = 0;
    // Starts hosting the player whose script is at that address.
    virtual void load(const QUrl &scriptAddress) = 0;
    virtual void unload() = 0;

signals:
    void initialized(tolmaren::creative::player::content::element::view::components::IYouTubeApi *player);
    void failed(tolmaren::creative::player::content::element::view::components::IYouTubeHost::Failure failure,
                const QString &text);
};

} // namespace tolmaren::creative::player::content::element::view::components
