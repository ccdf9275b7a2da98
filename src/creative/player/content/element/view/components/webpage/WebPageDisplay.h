#pragma once

#include "creative/player/content/element/view/components/webpage/IWebPageDisplay.h"
#include "platform/ui/SkinnableComponent.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <limits>

namespace tolmaren::creative::player::content::element::view::components {

// The web-page element's container: the display suited to the platform,
// filling it, with the loading indicator above it (only for displays that
// announce completions) while a new address loads. isLoaded says whether the
// current address has loaded; a failed load and stop() leave it false, so
// the next address set loads afresh. release() lets the display's page go
// while the element is off the screen.
class WebPageDisplay : public platform::SkinnableComponent
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the web-page element")
    Q_PROPERTY(bool hasLoadingIndicator READ hasLoadingIndicator NOTIFY displayChanged)
    Q_PROPERTY(bool loadingIndicatorVisible READ loadingIndicatorVisible NOTIFY loadingIndicatorVisibleChanged)
public:
    explicit WebPageDisplay(QQuickItem *parent = nullptr);
    ~WebPageDisplay() override;

    QString url() const { return m_url; }
    void setUrl(const QString &url);
    bool isLoaded() const { return m_isLoaded; }
    void setIsLoaded(bool loaded) { m_isLoaded = loaded; }
    void reload();
    void stop();
    void release();

    // Handed to the display once, when it is made.
    double offsetX = std::numeric_limits<double>::quiet_NaN();
    double offsetY = std::numeric_limits<double>::quiet_NaN();
    double zoom = std::numeric_limits<double>::quiet_NaN();

    webpage::IWebPageDisplay *display() const { return m_display; }
    bool hasLoadingIndicator() const { return m_hasLoadingIndicator; }
    bool loadingIndicatorVisible() const { return m_loadingIndicatorVisible; }

signals:
    void displayChanged();
    void loadingIndicatorVisibleChanged();

protected:
    void onCreationComplete() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void createChildren();
    void showLoadingIndicator(bool visible);
    void onComplete(bool ok);

    QString m_url;
    bool m_isLoaded = false;
    QPointer<webpage::IWebPageDisplay> m_display;
    bool m_hasLoadingIndicator = false;
    bool m_loadingIndicatorVisible = false;
};

} // namespace tolmaren::creative::player::content::element::view::components
