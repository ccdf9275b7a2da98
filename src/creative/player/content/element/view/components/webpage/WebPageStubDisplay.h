#pragma once

#include "creative/player/content/element/view/components/webpage/IWebPageDisplay.h"

#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace tolmaren::creative::player::content::element::view::components::webpage {

// The placeholder where no web engine exists: a backdrop, a picture of a web
// page, a message and the page's address as a link. It loads nothing and
// announces no completion; a tap on the link opens an http or https address
// in the system's browser.
class WebPageStubDisplay : public IWebPageDisplay
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the web-page display factory")
    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
public:
    explicit WebPageStubDisplay(QQuickItem *parent = nullptr);
    ~WebPageStubDisplay() override;

    QString location() const override { return m_location; }
    void setLocation(const QString &location) override;
    void reload() override {}
    bool isLoadable() const override { return false; }
    void stop() override {}

    // The text of the message label.
    QString message() const { return m_message; }
    void setMessage(const QString &message);

    // A tap on the link, with the link's text.
    Q_INVOKABLE void openLink(const QString &text);

    // How addresses open; tests record them instead.
    using UrlOpener = std::function<void(const QUrl &)>;
    static void setUrlOpener(UrlOpener opener);

    // The look, once the display has joined a scene.
    QQuickItem *content() const { return m_content; }

signals:
    void locationChanged();
    void messageChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void createChildren();

    QString m_location;
    QString m_message;
    QPointer<QQuickItem> m_content;
};

} // namespace tolmaren::creative::player::content::element::view::components::webpage
