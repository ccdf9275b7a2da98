/*
 * Connects the skin's button parts to the close() signal and picks the skin state from the enabled
 * and active flags. As the skin supplies its parts, partAdded() wires up the two buttons, and
 * partRemoved() undoes those links by their stored handles. The default title is read from the
 * locale manager once, at construction.
 */
#include "components/popup/ErrorPopUp.h"

#include "components/ButtonBase.h"

#include "utils/LocaleManager.h"

namespace tolmaren::components::popup {

ErrorPopUp::ErrorPopUp(QQuickItem *parent)
    : SkinnableComponent(parent)
    , m_title(utils::LocaleManager::instance().msg_Error())
{
    setSkinPath(QStringLiteral("components/popup/ErrorPopUpSkin.qml"));
    addSkinPart(QStringLiteral("btnOK"), true);
    for (const char *name : {"contentGroup", "moveArea", "closeButton", "titleDisplay", "controlBarGroup"})
        addSkinPart(QString::fromLatin1(name));
    // Presses on the window stay with it.
    setAcceptedMouseButtons(Qt::LeftButton);
}

void ErrorPopUp::setTitle(const QString &title)
{
    if (title == m_title)
        return;
    m_title = title;
    emit titleChanged();
}

void ErrorPopUp::setMessage(const QString &message)
{
    if (message == m_message)
        return;
    m_message = message;
    emit messageChanged();
}

void ErrorPopUp::setActive(bool active)
{
    // m_active starts true, so a first setActive(true) ends here without a signal.
    if (active == m_active)
        return;
    m_active = active;
    invalidateSkinState();
    emit activeChanged();
}

// Disabled outranks the active flag: a disabled window shows "disabled" whether active or not.
void ErrorPopUp::invalidateSkinState()
{
    // The player gives no control-bar content, so the control-bar states
    // never apply.
    setSkinState(!isEnabled() ? QStringLiteral("disabled") : m_active ? QStringLiteral("normal") : QStringLiteral("inactive"));
}

void ErrorPopUp::partAdded(const QString &name, QObject *instance)
{
    // Any button of the skin will do.
    auto *button = qobject_cast<ButtonBase *>(instance);
    // Parts of other types get no connection.
    if (!button)
        return;
    // Click is linked straight to the close() signal. The handle is kept so that partRemoved() can
    // break this link alone.
    if (name == QLatin1String("btnOK"))
        m_okClick = connect(button, &ButtonBase::clicked, this, &ErrorPopUp::close);
    else if (name == QLatin1String("closeButton"))
        m_closeClick = connect(button, &ButtonBase::clicked, this, &ErrorPopUp::close);
}

void ErrorPopUp::partRemoved(const QString &name, QObject *)
{
    // A handle that was never connected is harmless here: disconnect() just returns false.
    if (name == QLatin1String("btnOK"))
        disconnect(m_okClick);
    else if (name == QLatin1String("closeButton"))
        disconnect(m_closeClick);
}

void ErrorPopUp::itemChange(ItemChange change, const ItemChangeData &data)
{
    SkinnableComponent::itemChange(change, data);
    if (change == ItemEnabledHasChanged)
        invalidateSkinState();
}

} // namespace tolmaren::components::popup
