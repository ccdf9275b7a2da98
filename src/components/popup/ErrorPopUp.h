#pragma once

#include "platform/ui/IPopUp.h"
#include "platform/ui/SkinnableComponent.h"

#include <QColor>
#include <QMetaObject>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::components::popup {

// The titled window that tells the user a load failed: a title, one line
// and an OK button, drawn by ErrorPopUpSkin. OK and the title bar's close
// button announce close(); the owner removes the window, it never removes
// itself. Title and line are plain text.
class ErrorPopUp : public tolmaren::platform::SkinnableComponent, public tolmaren::platform::IPopUp
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the pop-up layer")
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY titleChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    // Styles the skin follows.
    Q_PROPERTY(bool borderVisible MEMBER m_borderVisible NOTIFY stylesChanged)
    Q_PROPERTY(bool dropShadowVisible MEMBER m_dropShadowVisible NOTIFY stylesChanged)
    Q_PROPERTY(qreal cornerRadius MEMBER m_cornerRadius NOTIFY stylesChanged)
    Q_PROPERTY(QColor borderColor MEMBER m_borderColor NOTIFY stylesChanged)
    Q_PROPERTY(qreal borderAlpha MEMBER m_borderAlpha NOTIFY stylesChanged)
    Q_PROPERTY(QColor backgroundColor MEMBER m_backgroundColor NOTIFY stylesChanged)
    Q_PROPERTY(qreal backgroundAlpha MEMBER m_backgroundAlpha NOTIFY stylesChanged)
public:
    // The title starts as the message table's msg_Error.
    explicit ErrorPopUp(QQuickItem *parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString &title);
    QString message() const { return m_message; }
    void setMessage(const QString &message);
    // False while another pop-up is active.
    bool active() const { return m_active; }
    void setActive(bool active) override;

signals:
    void titleChanged();
    void messageChanged();
    void activeChanged();
    void stylesChanged();
    void close();

protected:
    void partAdded(const QString &name, QObject *instance) override;
    void partRemoved(const QString &name, QObject *instance) override;
    void itemChange(ItemChange change, const ItemChangeData &data) override;

private:
    void invalidateSkinState();

    QString m_title;
    QString m_message;
    bool m_active = true;
    bool m_borderVisible = true;
    bool m_dropShadowVisible = true;
    qreal m_cornerRadius = 4;
    QColor m_borderColor = QColor(0x69, 0x69, 0x69);
    qreal m_borderAlpha = 1;
    QColor m_backgroundColor = QColor(Qt::white);
    qreal m_backgroundAlpha = 1;
    QMetaObject::Connection m_okClick;
    QMetaObject::Connection m_closeClick;
};

} // namespace tolmaren::components::popup
