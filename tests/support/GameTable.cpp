#include "support/GameTable.h"

#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "platform/core/Platform.h"

#include <QBuffer>
#include <QImage>
#include <QSettings>

namespace tolmaren::test {

using game::engine::core::comm::proxyserver::ProxyServerConnector;

QByteArray GameTable::qrPicture()
{
    // A checkerboard of 3-pixel cells with a solid 7-pixel corner: in the top row, pixel 9 is
    // white and pixel 12 black.
    QImage image(33, 33, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 0; y < 33; ++y)
        for (int x = 0; x < 33; ++x)
            if ((x / 3 + y / 3) % 2 == 0 || (x < 7 && y < 7))
                image.setPixel(x, y, qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

GameTable::GameTable(std::unique_ptr<game::sdk::GameClassFactory> factory, const std::optional<FakeService::Answer> &qrAnswer)
{
    qrService.listen();
    qrService.setAnswer(QStringLiteral("/api/qr"), qrAnswer.value_or(FakeService::Answer::ok(qrPicture(), "image/png")));
    auto &settings = platform::Platform::settings();
    settings.setValue(QString::fromLatin1(ProxyServerConnector::QR_ORIGIN_SETTING), qrService.url());
    settings.setValue(QString::fromLatin1(ProxyServerConnector::CONTROLLER_ORIGIN_SETTING), QStringLiteral("https://games.example"));
    peer.useForGames();
    m_manager = std::make_unique<game::engine::GameManagerImpl>(std::move(factory));
    peer.waitForLines(1);
}

// The manager is the last member, so it is destroyed before the peer, service and clock.
GameTable::~GameTable() = default;

QString GameTable::key(const game::sdk::PlayerPtr &player, int key, int type) const
{
    const auto reply = m_manager->handleMessage(game::sdk::GameMessage(player ? player->id() : QString(), type, key), player);
    return reply ? reply->text.value_or(QStringLiteral("<null>")) : QStringLiteral("<none>");
}

} // namespace tolmaren::test
