#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"

#include <QString>

#include <functional>

class QQuickItem;

namespace tolmaren::creative::player::content::element::view::base {

class IGalleryItem;

// The item source of a gallery: it loads its items, decides which one comes
// next and builds the view that shows it. A gallery may be its own source.
//
// A view handed out by currentPlayer() becomes the gallery's once it is
// shown: the gallery finalizes and deletes it when it takes it off screen,
// so a source keeps its views through QPointer.
class IGalleryLoader
{
public:
    using LoadComplete = std::function<void()>;

    virtual ~IGalleryLoader() = default;

    // Applies the element's record; called by a gallery that is not its own
    // source.
    virtual void updateFromModel(const model::base::CreativePlayerVOPtr &previous) = 0;
    // The current item, or none; valid until the next switchToNext().
    virtual IGalleryItem *currentItem() const = 0;
    // The view showing the current item, or none.
    virtual QQuickItem *currentPlayer() const = 0;
    // Advances to the next item; true when the current item or its view
    // changed, so that the view on screen must be replaced.
    virtual bool switchToNext() = 0;
    // A load has completed.
    virtual bool isLoaded() const = 0;
    // The source's error; any non-empty text halts the gallery's cycle.
    virtual QString error() const = 0;
    // Starts a load now or schedules one; true when one was started.
    virtual bool startLoad() = 0;
    // The callback to run when a load completes (none clears it); returns
    // the previous one.
    virtual LoadComplete setOnLoadComplete(LoadComplete callback) = 0;
    // Stops the source; called by a gallery that is not its own source.
    virtual void stop() = 0;
};

} // namespace tolmaren::creative::player::content::element::view::base
