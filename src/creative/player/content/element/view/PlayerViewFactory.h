#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"

#include <functional>
#include <stdexcept>
#include <typeindex>
#include <unordered_map>

namespace tolmaren::creative::player::content::element::view {

namespace base {
class CreativePlayer;
}

// The one registry from element record class to element view class. The
// lookup is by the record's exact class, never by a base class: a record of
// a class without its own row gets no view.
class PlayerViewFactory
{
public:
    // Builds a new view with no arguments.
    using ViewClass = std::function<base::CreativePlayer *()>;

    // Thrown on a debugger runtime where the others log and give none.
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static PlayerViewFactory &instance();

    // The view class registered for the record's exact class, or none.
    ViewClass gePlayerClass(const model::base::CreativePlayerVOPtr &record) const;
    // A new view holding the record, not yet added anywhere, or none (the
    // failure is logged).
    base::CreativePlayer *createPlayer(const model::base::CreativePlayerVOPtr &record) const;

protected:
    PlayerViewFactory();
    virtual ~PlayerViewFactory();

    // Registers one pair; a second registration of a record class replaces
    // the first.
    void mapModel(std::type_index recordClass, ViewClass viewClass);
    template<class RecordClass, class ViewClass_>
    void mapModel()
    {
        mapModel(std::type_index(typeid(RecordClass)), [] { return static_cast<base::CreativePlayer *>(new ViewClass_()); });
    }
    virtual void referenceSerializationClasses();

private:
    PlayerViewFactory(const PlayerViewFactory &) = delete;
    PlayerViewFactory &operator=(const PlayerViewFactory &) = delete;

    std::unordered_map<std::type_index, ViewClass> m_views;
};

} // namespace tolmaren::creative::player::content::element::view
