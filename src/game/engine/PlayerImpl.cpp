#include "game/engine/PlayerImpl.h"

#include <QUuid>

namespace tolmaren::game::engine {

// The id is the only credential a phone holds: a random (version 4) UUID
// from the system's generator.
PlayerImpl::PlayerImpl(int index, const QString &name)
    : m_id(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_index(index)
    , m_name(name)
{
}

} // namespace tolmaren::game::engine
