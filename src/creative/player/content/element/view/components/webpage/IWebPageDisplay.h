#pragma once

#include <QQuickItem>
#include <QString>

#include <limits>

namespace tolmaren::creative::player::content::element::view::components::webpage {

// What shows a web page inside a web-page element: an item that a group
// sizes and places, with the page's address, zoom and offsets. A loadable
// display announces the end of every load it starts (also of a reload and
// of the blank page stop() may load) through complete(); ok is false when
// the page failed to load. The zoom and the offsets are stored values, not
// a number until set; the container sets them before the first address.
class IWebPageDisplay : public QQuickItem
{
    Q_OBJECT
public:
    using QQuickItem::QQuickItem;

    virtual QString location() const = 0;
    // A different address loads it.
    virtual void setLocation(const QString &location) = 0;
    virtual void reload() = 0;
    virtual bool isLoadable() const = 0;
    // Ends the showing of the page.
    virtual void stop() = 0;
    // The display is off the screen and its element is not next: it lets
    // its page go (a page costs hundreds of megabytes in the engine) and
    // makes a new one for the next address.
    virtual void release() {}

    double offsetX() const { return m_offsetX; }
    void setOffsetX(double value) { m_offsetX = value; }
    double offsetY() const { return m_offsetY; }
    void setOffsetY(double value) { m_offsetY = value; }
    double zoom() const { return m_zoom; }
    void setZoom(double value) { m_zoom = value; }

signals:
    void complete(bool ok);

private:
    double m_offsetX = std::numeric_limits<double>::quiet_NaN();
    double m_offsetY = std::numeric_limits<double>::quiet_NaN();
    double m_zoom = std::numeric_limits<double>::quiet_NaN();
};

} // namespace tolmaren::creative::player::content::element::view::components::webpage
