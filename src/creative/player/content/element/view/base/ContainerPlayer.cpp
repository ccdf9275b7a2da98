/*
 * Builds one child view per usable child record inside the skin's contentGroup and passes the
 * view's life cycle calls on to them. A model update discards the old children before it builds
 * new ones, so no child view is carried over between records. The group's own item list is the
 * only register of children: lookups and walks read it afresh each time.
 */
#include "creative/player/content/element/view/base/ContainerPlayer.h"

#include "utils/ObjectsUtil.h"

namespace tolmaren::creative::player::content::element::view::base {

ContainerPlayer::ContainerPlayer(QQuickItem *parent)
    : CreativePlayer(parent)
{
}

std::shared_ptr<ContainerPlayer::ContainerRecord> ContainerPlayer::modelContainerElement() const
{
    return std::dynamic_pointer_cast<ContainerRecord>(modelElement());
}

QQuickItem *ContainerPlayer::childrenContainer() const
{
    return partAs<QQuickItem>(QStringLiteral("contentGroup"));
}

void ContainerPlayer::updateFromModel(const RecordPtr &)
{
    QQuickItem *group = childrenContainer();
    if (!group)
        return;
    removeChildren();
    CreativePlayer::updateFromModel(nullptr);

    const std::shared_ptr<ContainerRecord> container = modelContainerElement();
    if (!container)
        return;
    // Copied: a child view may not change the list it was built from, but
    // the record may be replaced while the children are built.
    const QList<RecordPtr> records = container->children;
    for (const RecordPtr &record : records) {
        // Skipped records leave no gap, so view and record indexes can differ: of records A, B and
        // C with B excluded, C's view comes second.
        if (!record || record->excluded)
            continue;
        CreativePlayer *player = createPlayer(record);
        if (!player) {
            // A record without a view is logged and passed over; the ones after it are still
            // built.
            log->error(this, QStringLiteral("updateFromModel"),
                       QStringLiteral("no player was created for ") + utils::ObjectsUtil::getShortClassName(record->qualifiedClassName()));
            continue;
        }
        // Joining the scene initialises the view, which applies its record.
        player->setParent(this);
        player->setParentItem(group);
        // The error has to be fetched here because joining the scene only stores it. Rethrowing
        // ends the loop: views added so far stay in the group until the next rebuild, and later
        // records get none.
        if (std::exception_ptr error = player->takeInitializationError())
            std::rethrow_exception(error);
        setupChildPlayer(player, record);
    }
}

void ContainerPlayer::removeChildren()
{
    QQuickItem *group = childrenContainer();
    if (!group)
        return;
    // The loop works on a copy, since detaching an item changes the group's list.
    const QList<QQuickItem *> items = group->childItems();
    for (QQuickItem *item : items) {
        auto *player = qobject_cast<CreativePlayer *>(item);
        if (!player) {
            // Items that are not element views are only detached, not deleted.
            item->setParentItem(nullptr);
            continue;
        }
        // A removed view is done for: its timers, sounds and downloads stop.
        QPointer<CreativePlayer> guard(player);
        // This call may delete the view itself; the guard is then null and the second delete is
        // skipped.
        player->destroyPlayer();
        if (!guard)
            continue;
        player->setParentItem(nullptr);
        delete player;
    }
}

CreativePlayer *ContainerPlayer::getPlayerAt(int index) const
{
    QQuickItem *group = childrenContainer();
    if (!group)
        return nullptr;
    // The index counts all items of the group, so one that is not an element view gives none at
    // its place. With three items, 0 to 2 are in range and 3 gives none.
    const QList<QQuickItem *> items = group->childItems();
    if (index < 0 || index >= items.size())
        return nullptr;
    return qobject_cast<CreativePlayer *>(items.at(index));
}

QList<QPointer<CreativePlayer>> ContainerPlayer::childPlayers() const
{
    // Guarded pointers let a caller's walk go on when one child's call deletes another: the
    // deleted one reads as null and is skipped. A view added during the walk is not visited.
    QList<QPointer<CreativePlayer>> players;
    if (QQuickItem *group = childrenContainer())
        for (QQuickItem *item : group->childItems())
            if (auto *player = qobject_cast<CreativePlayer *>(item))
                players.append(player);
    return players;
}

void ContainerPlayer::start()
{
    for (const QPointer<CreativePlayer> &player : childPlayers())
        if (player)
            player->start();
}

void ContainerPlayer::stop()
{
    for (const QPointer<CreativePlayer> &player : childPlayers())
        if (player)
            player->stop();
}

void ContainerPlayer::setSelected(bool selected)
{
    // The container takes the selection itself before its children do.
    CreativePlayer::setSelected(selected);
    for (const QPointer<CreativePlayer> &player : childPlayers())
        if (player)
            player->setSelected(selected);
}

void ContainerPlayer::destroyPlayer()
{
    // This walk does not detach the children; removeChildren() does that at a rebuild.
    for (const QPointer<CreativePlayer> &player : childPlayers())
        if (player)
            player->destroyPlayer();
}

void ContainerPlayer::releaseDisplay()
{
    for (const QPointer<CreativePlayer> &player : childPlayers())
        if (player)
            player->releaseDisplay();
}

// Does nothing by default. An override gets a view that has already joined the scene and reported
// no initialisation error.
void ContainerPlayer::setupChildPlayer(CreativePlayer *, const RecordPtr &) {}

} // namespace tolmaren::creative::player::content::element::view::base
