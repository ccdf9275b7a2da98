/*
 * Looks up the shared manager of the record's game and shows that game's panel, or an error screen
 * in its place. updateFromModel runs init, which only chooses what m_gameDisplay points to; start
 * then puts it into the content and starts the manager. The panel is borrowed, while the error
 * screen is owned by the element.
 */
#include "creative/player/content/element/view/GamePlayer.h"

#include "creative/player/content/element/view/components/ErrorScreen.h"
#include "game/engine/GameManagerFactory.h"
#include "game/sdk/GameManager.h"
#include "log/ILogger.h"

#include <QJsonDocument>

namespace tolmaren::creative::player::content::element::view {

using components::ErrorScreen;

GamePlayer::GamePlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
{
}

// The panel outlives the element: it leaves the element's content first.
GamePlayer::~GamePlayer()
{
    // Only a panel still inside this element is taken out: another element of the same game may
    // have claimed it since, and must keep it. The error screen is left alone because it is a
    // child object and is deleted with the element.
    if (m_gameDisplay && m_gameDisplay.data() != m_errorScreen.data() && m_gameDisplay->parentItem() == content())
        m_gameDisplay->setParentItem(nullptr);
}

std::shared_ptr<model::GamePlayerVO> GamePlayer::gameVO() const
{
    return std::dynamic_pointer_cast<model::GamePlayerVO>(modelElement());
}

void GamePlayer::updateFromModel(const RecordPtr &previous)
{
    init();
    base::CreativePlayer::updateFromModel(previous);
}

void GamePlayer::init()
{
    const std::shared_ptr<model::GamePlayerVO> record = gameVO();
    if (log->isTrace()) {
        log->tracemsg(this, QStringLiteral("init"),
                      QStringLiteral("game VO is :")
                          + (record ? QString::fromUtf8(QJsonDocument(record->toVO()).toJson(QJsonDocument::Compact))
                                    : QStringLiteral("null")));
    }
    // A missing record and a missing panel are thrown as exceptions so that they end in showError
    // like a failure of the factory.
    try {
        if (!record)
            throw std::runtime_error("The element holds no game record");
        game::sdk::GameManager &manager = game::engine::GameManagerFactory::instance().getGameManager(
            record->gameName.value_or(QString()), record->port);
        m_manager = &manager;
        QQuickItem *panel = manager.game().getDisplayObject();
        if (!panel)
            throw std::runtime_error("The game has no panel");
        m_gameDisplay = panel;
        delete m_errorScreen.data();
    } catch (const std::exception &e) {
        showError(QString::fromUtf8(e.what()));
    }
}

// A new failure replaces the error screen shown before.
void GamePlayer::showError(const QString &message)
{
    log->error(this, QStringLiteral("init"), message);
    delete m_errorScreen.data();
    auto *screen = new ErrorScreen();
    screen->setParent(this);
    screen->setText(message + QStringLiteral("\n\n") + ErrorScreen::CONTEXT);
    m_errorScreen = screen;
    m_gameDisplay = screen;
}

QQuickItem *GamePlayer::content() const
{
    auto *group = partAs<QQuickItem>(QStringLiteral("contentGroup"));
    return group ? group : const_cast<GamePlayer *>(this);
}

// Moving the panel here lets several elements share it: the one started last holds it. If it is
// already in this content it is raised above its siblings instead; stackAfter needs a sibling
// other than the item itself, hence the check against the last child.
void GamePlayer::start()
{
    if (m_gameDisplay) {
        QQuickItem *target = content();
        if (m_gameDisplay->parentItem() != target)
            m_gameDisplay->setParentItem(target);
        else if (!target->childItems().isEmpty() && target->childItems().last() != m_gameDisplay)
            m_gameDisplay->stackAfter(target->childItems().last());
    }
    if (m_manager)
        m_manager->start();
}

} // namespace tolmaren::creative::player::content::element::view
