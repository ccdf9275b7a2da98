#pragma once

// Element views and records for the view tests: probe containers that write
// what reaches them into a journal, and a way to register them in the view
// factory.

#include "creative/player/content/element/model/base/ContainerPlayerVO.h"
#include "creative/player/content/element/view/PlayerViewFactory.h"
#include "creative/player/content/element/view/base/ContainerPlayer.h"
#include "creative/RecordExpect.h"

#include <QStringList>

#include <stdexcept>

namespace tolmaren::test {

namespace element = creative::player::content::element;

// A container record with a name; it can make its view fail while applying.
class ProbeVO : public element::model::base::ContainerPlayerVO
{
public:
    ProbeVO(const QString &name, const char *json = R"({"left":0,"top":0,"width":20,"height":20})")
        : ContainerPlayerVO(test::json(json))
        , name(name)
    {
    }
    QString qualifiedClassName() const override { return QStringLiteral("tests::ProbeVO"); }

    QString name;
    bool failsOnApply = false;
};

inline QStringList &journal()
{
    static QStringList j;
    return j;
}

class ProbePlayer : public element::view::base::ContainerPlayer
{
public:
    QString name() const
    {
        auto probe = std::dynamic_pointer_cast<ProbeVO>(modelElement());
        return probe ? probe->name : QStringLiteral("?");
    }
    void updateFromModel(const RecordPtr &previous) override
    {
        ContainerPlayer::updateFromModel(previous);
        auto probe = std::dynamic_pointer_cast<ProbeVO>(modelElement());
        if (probe && probe->failsOnApply)
            throw std::runtime_error(("broken " + probe->name).toStdString());
    }
    void start() override
    {
        journal() << QStringLiteral("start ") + name();
        ContainerPlayer::start();
    }
    void stop() override
    {
        journal() << QStringLiteral("stop ") + name();
        ContainerPlayer::stop();
    }
    void setSelected(bool selected) override
    {
        journal() << (selected ? QStringLiteral("select ") : QStringLiteral("deselect ")) + name();
        ContainerPlayer::setSelected(selected);
    }
    void destroyPlayer() override
    {
        journal() << QStringLiteral("destroy ") + name();
        ContainerPlayer::destroyPlayer();
    }
};

// Adds rows to the one factory, as the issues that bring views do.
struct FactoryRows : element::view::PlayerViewFactory
{
    static void add(std::type_index record, ViewClass view)
    {
        void (PlayerViewFactory::*map)(std::type_index, ViewClass) = &FactoryRows::mapModel;
        (instance().*map)(record, std::move(view));
    }
};

inline void registerProbes()
{
    FactoryRows::add(typeid(ProbeVO), [] { return new ProbePlayer(); });
}

} // namespace tolmaren::test
