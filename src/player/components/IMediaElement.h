#pragma once

#include <QString>

class QQuickItem;

namespace tolmaren::player::components {

// The contract of every playable element: the play loop drives the elements
// of the playlist through it, and element views of creatives drive their
// media part through it.
class IMediaElement
{
public:
    virtual ~IMediaElement() = default;

    virtual void setWidth(double width) = 0;
    virtual void setHeight(double height) = 0;
    // Setting a new address registers the element's download.
    virtual void setUrl(const QString &url) = 0;
    virtual QString url() const = 0;
    virtual void startPlay() = 0;
    virtual void stopPlay() = 0;
    // The element may be shown now.
    virtual bool canPlay() const = 0;
    // The visual element to show.
    virtual QQuickItem *getMediaElement() = 0;
    virtual void setSelected(bool selected) = 0;
    virtual bool selected() const = 0;
    // Releases the element for good: its download and its timers.
    virtual void finalize() = 0;
};

} // namespace tolmaren::player::components
