#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace tolmaren::game::sdk {

// Delivers an event synchronously to the listeners of its type, in the order
// they were registered. Delivery runs over a copy of the list, so a listener
// that registers another does not disturb the delivery in progress.
template<class Event> class EventDispatcher
{
public:
    using Listener = std::function<void(const Event &)>;

    void addEventListener(const QString &type, Listener listener)
    {
        m_listeners.emplace_back(type, std::move(listener));
    }

    void dispatchEvent(const Event &event) const
    {
        for (const auto &listener : listenersOf(event.type()))
            listener(event);
    }

    // The same, with every listener's failure handed to onFailure; the
    // listeners after it still run.
    void dispatchEvent(const Event &event, const std::function<void(const std::exception &)> &onFailure) const
    {
        for (const auto &listener : listenersOf(event.type())) {
            try {
                listener(event);
            } catch (const std::exception &e) {
                onFailure(e);
            } catch (...) {
                onFailure(std::runtime_error("unknown error"));
            }
        }
    }

private:
    std::vector<Listener> listenersOf(const QString &type) const
    {
        std::vector<Listener> targets;
        for (const auto &[t, listener] : m_listeners) {
            if (t == type)
                targets.push_back(listener);
        }
        return targets;
    }

    std::vector<std::pair<QString, Listener>> m_listeners;
};

} // namespace tolmaren::game::sdk
