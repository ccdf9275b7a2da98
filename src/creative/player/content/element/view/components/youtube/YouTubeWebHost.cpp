/*
 * Loads the bundled bridge page into a web view and turns what the page reports into the host's
 * signals. load() makes a new bridge and player for each load, while the view is made once in the
 * constructor and reused. take() splits the page's notifications: the start and a failure leave as
 * the host's own signals, the rest goes to the player. m_active gates those signals, so unload()
 * lowers it before it takes anything apart.
 */
#include "creative/player/content/element/view/components/youtube/YouTubeWebHost.h"

#include "creative/player/content/element/view/components/youtube/YouTubeWebPlayer.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/core/Platform.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timeout.h"
#include "platform/web/WebEngine.h"
#include "platform/web/WebEngineItem.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tolmaren::creative::player::content::element::view::components {

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::creative::player::content::element::view::components::YouTubeWebHost");
const QString PAGE = QStringLiteral(":/Tolmaren/creative/player/content/element/view/components/youtube/YouTubeBridge.html");
const QString CHANNEL_SCRIPT = QStringLiteral(":/qtwebchannel/qwebchannel.js");
const QString CHANNEL_TAG = QStringLiteral("<script src=\"qrc:///qtwebchannel/qwebchannel.js\"></script>");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QUALIFIED_NAME);
    return l;
}

QString readResource(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

QUrl YouTubeWebHost::pageOrigin()
{
    return QUrl(platform::Platform::setting(QString::fromLatin1(PAGE_ORIGIN_SETTING), QString::fromLatin1(DEFAULT_PAGE_ORIGIN))
                    .toString()
                    .trimmed());
}

QString YouTubeWebHost::pageHtml()
{
    QString page = readResource(PAGE);
    // Inline: a page at a web origin may not load the engine's own resources.
    const QString channel = readResource(CHANNEL_SCRIPT);
    // The script goes inline only if its text holds no closing script tag, which would end the
    // element early and spill the rest into the page as markup. Otherwise the page keeps its qrc
    // tag.
    if (!channel.isEmpty() && !channel.contains(QLatin1String("</script")))
        page.replace(CHANNEL_TAG, QStringLiteral("<script>\n") + channel + QStringLiteral("\n</script>"));
    return page;
}

YouTubeWebHost::YouTubeWebHost(QObject *parent)
    : IYouTubeHost(parent)
{
    // Light until it joins a scene; the loader places it before the load.
    if (platform::web::WebEngine::isAvailable()) {
        m_view = platform::web::WebEngine::createView();
        m_view->setParent(this);
        m_view->setMainFrameLocked(true);
    }
}

YouTubeWebHost::~YouTubeWebHost()
{
    // The bridge is a child object and outlives this body, and its receiver captures this host, so
    // the receiver is emptied before the host comes apart.
    m_active = false;
    if (m_bridge)
        m_bridge->setReceiver({});
    delete m_view.data();
}

QQuickItem *YouTubeWebHost::view() const
{
    return m_view;
}

// Reports through a zero-delay timeout, so that load() can return before the failure is heard.
// m_active is read again when the timeout fires, as unload() may have come in between.
void YouTubeWebHost::failLater(Failure failure, const QString &text)
{
    platform::Timeout::after(
        0,
        [this, failure, text] {
            if (m_active)
                emit failed(failure, text);
        },
        this);
}

void YouTubeWebHost::load(const QUrl &scriptAddress)
{
    // Clears an earlier load. It also lowers m_active, so the flag has to be raised after this
    // call.
    unload();
    m_active = true;
    const QUrl origin = pageOrigin();
    if (!m_view) {
        failLater(Failure::IoError, QStringLiteral("no web engine in this build"));
        return;
    }
    if (!platform::web::WebEngine::isLoadable(origin)) {
        failLater(Failure::SecurityError, QStringLiteral("the player page's origin is not http or https"));
        return;
    }
    const QString html = pageHtml();
    if (html.isEmpty()) {
        failLater(Failure::IoError, QStringLiteral("the player page is missing"));
        return;
    }

    const QJsonObject config{{QStringLiteral("script"), scriptAddress.toString()},
                             {QStringLiteral("origin"), origin.toString(QUrl::RemovePath | QUrl::StripTrailingSlash)}};
    auto *bridge = new YouTubeBridge(QString::fromUtf8(QJsonDocument(config).toJson(QJsonDocument::Compact)), this);
    m_bridge = bridge;
    m_player = new YouTubeWebPlayer(bridge, this);
    bridge->setReceiver([this](const YouTubeBridge::Notification &n) {
        log::guarded(*logger(), this, QStringLiteral("notify"), [&] { take(n); });
    });

    // The bridge object and the loadFinished handler must be in place before loadHtml(), or the
    // page could start without its bridge and an early failure could go unheard.
    m_view->exposeObject(QStringLiteral("bridge"), bridge);
    connect(m_view, &platform::web::WebEngineItem::loadFinished, this, [this](bool ok) {
        if (!ok && m_active)
            emit failed(Failure::IoError, QStringLiteral("the player page does not load"));
    });
    m_view->loadHtml(html, origin);
}

void YouTubeWebHost::take(const YouTubeBridge::Notification &n)
{
    if (!m_active || !m_player)
        return;
    switch (n.kind) {
    case YouTubeBridge::Kind::Initialized:
        emit initialized(m_player);
        break;
    case YouTubeBridge::Kind::Failed:
        logger()->debug(this, QStringLiteral("notify"), QStringLiteral("player failed: ") + n.text);
        emit failed(Failure::NetworkError, n.text);
        break;
    default:
        m_player->take(n);
        break;
    }
}

void YouTubeWebHost::unload()
{
    m_active = false;
    if (m_bridge) {
        m_bridge->setReceiver({});
        // Deleted later, not at once, because unload() may be called from a slot of a signal that
        // the player or this host is still emitting.
        m_bridge->deleteLater();
    }
    if (m_player)
        m_player->deleteLater();
    m_bridge.clear();
    m_player.clear();
    if (m_view) {
        // The view stays for the next load, and each load() connects loadFinished again. Without
        // this, a second load that fails would be reported twice. Cutting the connection before
        // stop() also keeps the stopped load from reporting here.
        disconnect(m_view, nullptr, this, nullptr);
        m_view->stop();
    }
}

} // namespace tolmaren::creative::player::content::element::view::components
