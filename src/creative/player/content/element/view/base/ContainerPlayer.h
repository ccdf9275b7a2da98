#pragma once

#include "creative/player/content/element/model/base/ContainerPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view::base {

// The view of a container record: one child view per child record, built
// through the view factory and stacked in record order in the skin's
// contentGroup (the first at the back). Start, stop, selection, release and
// destruction go down to the child views in that order, so the tree is
// walked depth first, back to front.
class ContainerPlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    using ContainerRecord = model::base::ContainerPlayerVO;

    explicit ContainerPlayer(QQuickItem *parent = nullptr);

    // The record as a container record, or none.
    std::shared_ptr<ContainerRecord> modelContainerElement() const;
    // The skin's contentGroup, or none before the skin exists.
    QQuickItem *childrenContainer() const;

    // Rebuilds the children: the views held before are destroyed, the base
    // is applied with no previous record, then one view is added per child
    // record that gets one. An error thrown while a child view is built or
    // applied passes out to the caller.
    void updateFromModel(const RecordPtr &previous) override;

    // The child view at that index of the children container, or none.
    CreativePlayer *getPlayerAt(int index) const;

    void start() override;
    void stop() override;
    void setSelected(bool selected) override;
    void destroyPlayer() override;
    void releaseDisplay() override;

protected:
    // Called once for each child view right after it has been added.
    virtual void setupChildPlayer(CreativePlayer *player, const RecordPtr &record);

private:
    QList<QPointer<CreativePlayer>> childPlayers() const;
    void removeChildren();
};

} // namespace tolmaren::creative::player::content::element::view::base
