/*
 * Implements a request handle whose copies share one state object, so a prefix or converter set
 * through one copy is seen by the others. Null tokens have no state: their getters give empty
 * values and their setters do nothing.
 */
#include "creative/player/content/element/model/facebook/graph/FacebookRequestToken.h"

namespace tolmaren::creative::player::content::element::model::facebook::graph {

FacebookRequestToken FacebookRequestToken::create()
{
    // One thread makes every request.
    static quint64 serial = 0;
    FacebookRequestToken token;
    token.m_state = std::make_shared<State>();
    // Counting up before the assignment makes the first id 1, keeping 0 for the null token.
    token.m_state->id = ++serial;
    return token;
}

QString FacebookRequestToken::facebookEventPrefix() const
{
    return m_state ? m_state->eventPrefix : QString();
}

void FacebookRequestToken::setFacebookEventPrefix(const QString &prefix)
{
    if (m_state)
        m_state->eventPrefix = prefix;
}

FacebookRequestToken::ResultHandler FacebookRequestToken::facebookResultHandler() const
{
    return m_state ? m_state->resultHandler : ResultHandler();
}

void FacebookRequestToken::setFacebookResultHandler(ResultHandler handler)
{
    if (m_state)
        m_state->resultHandler = std::move(handler);
}

} // namespace tolmaren::creative::player::content::element::model::facebook::graph
