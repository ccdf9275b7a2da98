/*
 * Holds the label and icons the player shows and signals their changes, with a brandless mode that
 * swaps both.
 */
#include "player/branding/PlayerBranding.h"

namespace tolmaren::player::branding {

namespace {
const QString BRANDLESS_LOGO = QStringLiteral(":/Tolmaren/player/branding/brandless-logo.svg");
// The same pictures that the install puts in the icon theme.
const QString ICON_SVG = QStringLiteral(":/Tolmaren/player/branding/com.tolmaren.player.svg");
const QString ICON_PNG = QStringLiteral(":/Tolmaren/player/branding/com.tolmaren.player.png");
} // namespace

PlayerBranding &PlayerBranding::instance()
{
    // Allocated once and never deleted, so it outlives static objects that may use it at exit.
    static PlayerBranding *branding = new PlayerBranding();
    return *branding;
}

PlayerBranding::PlayerBranding() = default;

void PlayerBranding::setIsBrandless(bool on)
{
    // Runs before the equality test, so switching on again restores the brandless label; switching
    // off leaves the label alone.
    if (on)
        setMainLabel(QString::fromLatin1(BRANDLESS_LABEL));
    if (on == m_isBrandless)
        return;
    m_isBrandless = on;
    emit isBrandlessChanged();
}

void PlayerBranding::setMainLabel(const QString &label)
{
    if (label == m_mainLabel)
        return;
    m_mainLabel = label;
    emit mainLabelChanged();
}

QUrl PlayerBranding::brandlessLogo() const
{
    // QIcon reads the ":/" path, but a URL needs the scheme, giving "qrc:/Tolmaren/...".
    return QUrl(QStringLiteral("qrc") + BRANDLESS_LOGO);
}

QIcon PlayerBranding::windowIcon() const
{
    if (m_isBrandless)
        return QIcon(BRANDLESS_LOGO);
    QIcon icon(ICON_SVG);
    icon.addFile(ICON_PNG, QSize(256, 256));
    return icon;
}

void PlayerBranding::resetForTests()
{
    setIsBrandless(false);
    // Set separately, because switching brandless off does not change the label.
    setMainLabel(QString::fromLatin1(DEFAULT_LABEL));
}

} // namespace tolmaren::player::branding
