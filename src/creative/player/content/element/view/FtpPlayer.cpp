/*
 * Passes the record and the play state on to the skin's display. The display appears only in
 * createChildren, while start and stop may come earlier, so m_isPlaying remembers the wish and
 * createChildren carries it out. Every use of m_display is guarded for the time before the skin
 * exists.
 */
#include "creative/player/content/element/view/FtpPlayer.h"

#include "creative/player/content/element/view/ftp/FtpImageDisplay.h"

namespace tolmaren::creative::player::content::element::view {

FtpPlayer::FtpPlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/skin/FtpPlayerSkin.qml"));
    addSkinPart(QStringLiteral("ftpDisplay"), true);
}

std::shared_ptr<model::FtpPlayerVO> FtpPlayer::ftpVO() const
{
    return std::dynamic_pointer_cast<model::FtpPlayerVO>(modelElement());
}

void FtpPlayer::createChildren()
{
    base::CreativePlayer::createChildren();
    m_display = partAs<ftp::FtpImageDisplay>(QStringLiteral("ftpDisplay"));
    if (m_display && m_isPlaying)
        m_display->start();
}

void FtpPlayer::updateFromModel(const RecordPtr &previous)
{
    // The display gets the record before the base handles the update; a record of another class
    // reaches it as null.
    if (m_display)
        m_display->setFtpVO(ftpVO());
    base::CreativePlayer::updateFromModel(previous);
}

void FtpPlayer::start()
{
    m_isPlaying = true;
    if (m_display)
        m_display->start();
}

void FtpPlayer::stop()
{
    m_isPlaying = false;
    if (m_display)
        m_display->stop();
}

void FtpPlayer::destroyPlayer()
{
    if (!m_display)
        return;
    m_display->stop();
    m_display->clean();
}

} // namespace tolmaren::creative::player::content::element::view
