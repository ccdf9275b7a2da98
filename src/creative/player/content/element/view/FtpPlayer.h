#pragma once

#include "creative/player/content/element/model/FtpPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "creative/player/content/element/view/ftp/FtpImageDisplay.h"

#include <QPointer>

namespace tolmaren::creative::player::content::element::view {

// The FTP gallery element: its display shows the pictures of the record's
// FTP folder, read through the service's proxy. The display has its own
// loading and error texts; the view base's are not used.
class FtpPlayer : public base::CreativePlayer
{
    Q_OBJECT
public:
    explicit FtpPlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::FtpPlayerVO> ftpVO() const;
    // The skin's display, or none before the skin exists.
    ftp::FtpImageDisplay *display() const { return m_display; }
    bool isPlaying() const { return m_isPlaying; }

    void updateFromModel(const RecordPtr &previous) override;
    void start() override;
    void stop() override;
    // Stops and cleans the display: its loader's requests are cancelled.
    void destroyPlayer() override;

protected:
    void createChildren() override;

private:
    QPointer<ftp::FtpImageDisplay> m_display;
    bool m_isPlaying = false;
};

} // namespace tolmaren::creative::player::content::element::view
