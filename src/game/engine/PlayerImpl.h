#pragma once

#include "game/sdk/Player.h"

namespace tolmaren::game::engine {

// A seated player with a random id, valid until removed.
class PlayerImpl : public sdk::Player
{
public:
    PlayerImpl(int index, const QString &name);

    QString id() const override { return m_id; }
    int index() const override { return m_index; }
    QString name() const override { return m_name; }
    bool valid() const { return m_valid; }
    void invalidate() { m_valid = false; }

private:
    QString m_id;
    int m_index;
    QString m_name;
    bool m_valid = true;
};

} // namespace tolmaren::game::engine
