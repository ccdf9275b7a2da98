/*
 * Keeps the logo's skin state in step with the shared branding object and opens the home page on a
 * tap. The constructor registers the skin and its two parts, then follows the brandless flag
 * through its change signal. A tap reads the flag afresh instead of relying on the skin state.
 */
#include "player/branding/PlayerLogo.h"

#include "log/Logger.h"
#include "platform/core/Platform.h"
#include "player/branding/PlayerBranding.h"

#include <QDesktopServices>

namespace tolmaren::player::branding {

PlayerLogo::PlayerLogo(QQuickItem *parent)
    : SkinnableComponent(parent)
{
    setSkinPath(QStringLiteral("player/branding/PlayerLogoSkin.qml"));
    addSkinPart(QStringLiteral("defaultLogo"));
    addSkinPart(QStringLiteral("brandlessLogo"));
    connect(&PlayerBranding::instance(), &PlayerBranding::isBrandlessChanged, this, &PlayerLogo::followBranding);
    // The signal reports later changes only, so the branding that already holds is applied here.
    followBranding();
}

QUrl PlayerLogo::brandlessLogo() const
{
    return PlayerBranding::instance().brandlessLogo();
}

QUrl PlayerLogo::homePageUrl()
{
    return QUrl(platform::Platform::setting(QString::fromLatin1(HOME_PAGE_KEY), QString::fromLatin1(DEFAULT_HOME_PAGE)).toString());
}

void PlayerLogo::openHomePage()
{
    if (PlayerBranding::instance().isBrandless())
        return;
    const QUrl url = homePageUrl();
    // Only a web address goes to the browser.
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) {
        static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::player::branding::PlayerLogo"));
        log->warn(this, QStringLiteral("openHomePage"), QStringLiteral("the home-page setting is not a web address"));
        return;
    }
    QDesktopServices::openUrl(url);
}

void PlayerLogo::followBranding()
{
    setSkinState(QString::fromLatin1(PlayerBranding::instance().isBrandless() ? STATE_BRANDLESS : STATE_DEFAULT_BRAND));
}

} // namespace tolmaren::player::branding
