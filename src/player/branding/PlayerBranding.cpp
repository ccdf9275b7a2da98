/*
 * Keeps one process-wide branding state and signals changes of flag and label only when the value
 * differs.
 */
#include "player/branding/PlayerBranding.h"

namespace tolmaren::player::branding {

PlayerBranding &PlayerBranding::instance()
{
    // Never deleted, so objects that go late at exit can still reach it.
    static PlayerBranding *branding = new PlayerBranding();
    return *branding;
}

PlayerBranding::PlayerBranding() = default;

void PlayerBranding::setIsBrandless(bool on)
{
    // Done before the comparison: switching on again restores the label even if it was changed
    // since.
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
    return QUrl(QStringLiteral("qrc:/Tolmaren/player/branding/brandless-logo.svg"));
}

void PlayerBranding::resetForTests()
{
    setIsBrandless(false);
    setMainLabel(QString::fromLatin1(DEFAULT_LABEL));
}

} // namespace tolmaren::player::branding
