#pragma once

#include "creative/player/content/element/view/components/webpage/IWebPageDisplay.h"
#include "platform/web/WebEngineItem.h"

#include <QMetaObject>
#include <QPointer>
#include <QSizeF>

#include <limits>

namespace tolmaren::creative::player::content::element::view::components::webpage {

// The page in the embedded HTML engine, drawn inside the application. The
// engine view undoes the scale the element is drawn at, so the page is laid
// out in the screen's own pixels, magnified by the zoom (a percentage above
// 1), with offsetX and offsetY page pixels cut off at the left and the top;
// the element's skin clips what lies beyond its frame.
//
// The engine view is made when the display first joins a scene. It is
// placed again when the display's size or overall scale changes. After each
// completed load the page goes back to its top-left corner and the view
// takes the page's content size once, kept between the display's box and
// MAX_PAGE_SIZE a side (a page whose height follows the view's would grow
// for ever otherwise).
//
// stop() forgets the address at once but keeps the page drawn while the
// display stays on the screen (its element fades out after its stop): the
// page is blanked when the display leaves the scene, unless an address came
// first. release() drops the engine view; joining a scene again makes a new
// one.
class WebPageHtmlLoaderDisplay : public IWebPageDisplay
{
    Q_OBJECT
public:
    // A texture of the page larger than this a side costs more memory than
    // any screen shows.
    static constexpr double MAX_PAGE_SIZE = 4096;

    explicit WebPageHtmlLoaderDisplay(QQuickItem *parent = nullptr);
    ~WebPageHtmlLoaderDisplay() override;

    QString location() const override { return m_location; }
    void setLocation(const QString &location) override;
    void reload() override;
    bool isLoadable() const override { return true; }
    void stop() override;
    void release() override;

    platform::web::WebEngineItem *engineView() const { return m_view; }
    // Places the engine view now when the size or the overall scale changed
    // since the last time (layout passes run before each frame otherwise).
    void layoutPass();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void createChildren();
    void load();
    void blank();
    void onLoadFinished(bool ok);
    void sizeToContent(const QSizeF &content);
    void watchWindow();
    QSizeF overallScale() const;

    QString m_location;
    QPointer<platform::web::WebEngineItem> m_view;
    double m_lastW = std::numeric_limits<double>::quiet_NaN();
    double m_lastH = std::numeric_limits<double>::quiet_NaN();
    QSizeF m_lastScale;
    // The view's size at the last layout pass: the least it takes.
    QSizeF m_box;
    // Counts loads, so a content-size answer of an earlier page is dropped.
    int m_load = 0;
    // A page was asked for since the last blank one.
    bool m_hasPage = false;
    // Stopped on the screen: the page is blanked once the display leaves it.
    bool m_blankPending = false;
    QMetaObject::Connection m_frames;
};

} // namespace tolmaren::creative::player::content::element::view::components::webpage
