#pragma once

#include "creative/player/content/element/view/components/webpage/IWebPageDisplay.h"
#include "platform/web/WebEngineItem.h"

#include <QMetaObject>
#include <QPointer>

namespace tolmaren::creative::player::content::element::view::components::webpage {

// The page in the platform's native web view, which stands on the stage (the
// window's content) above the application over the display's rectangle.
// The native view is made when the display joins the stage or at a layout
// pass that finds none; it is shown only once its page has completed
// loading, hidden (kept in place) when the display leaves the stage, and
// shown again at the first layout pass on the stage while its page counts as
// loaded. The zoom and offsets are kept but not applied. stop() leaves the
// page shown but forgets the address, so the next address set loads the
// page afresh (and its completion ends the container's wait). release()
// drops the native view; the next one is made as the first was.
class WebPageStageViewDisplay : public IWebPageDisplay
{
    Q_OBJECT
public:
    explicit WebPageStageViewDisplay(QQuickItem *parent = nullptr);
    ~WebPageStageViewDisplay() override;

    QString location() const override { return m_location; }
    void setLocation(const QString &location) override;
    void reload() override;
    bool isLoadable() const override { return true; }
    void stop() override;
    void release() override;

    platform::web::WebEngineItem *nativeView() const { return m_view; }
    bool isLoaded() const { return m_isLoaded; }
    // Whether the native view shows on the stage.
    bool isAttached() const;
    void layoutPass();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void updatePolish() override;

private:
    void getNativeViewReady(bool forAddition);
    void attach();
    void detach();
    void onLoadFinished(bool ok);
    void followWindow();

    QString m_location;
    QPointer<platform::web::WebEngineItem> m_view;
    bool m_isLoaded = false;
    QMetaObject::Connection m_frames;
};

} // namespace tolmaren::creative::player::content::element::view::components::webpage
