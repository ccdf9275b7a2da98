/*
 * Stores two icon URLs on top of the shared button behaviour and names the QML skin; a setter
 * given the current value does nothing.
 */
#include "components/CustomButton.h"

namespace tolmaren::components {

CustomButton::CustomButton(QQuickItem *parent)
    : ButtonBase(parent)
{
    setSkinPath(QStringLiteral("components/CustomButtonSkin.qml"));
}

void CustomButton::setIconSource(const QUrl &url)
{
    if (url == m_iconSource)
        return;
    m_iconSource = url;
    emit iconSourceChanged();
}

void CustomButton::setIconOverSource(const QUrl &url)
{
    if (url == m_iconOverSource)
        return;
    m_iconOverSource = url;
    emit iconOverSourceChanged();
}

} // namespace tolmaren::components
