/*
 * Gives the component its skin and one fixed size, actual and implicit alike, and announces a text
 * only when it differs from the one held, so setting the same message twice notifies nobody.
 */
#include "creative/player/content/element/view/components/ErrorScreen.h"

namespace tolmaren::creative::player::content::element::view::components {

ErrorScreen::ErrorScreen(QQuickItem *parent)
    : platform::SkinnableComponent(parent)
{
    setSkinPath(QStringLiteral("creative/player/content/element/view/components/ErrorScreenSkin.qml"));
    setSize(QSizeF(WIDTH, HEIGHT));
    setImplicitSize(WIDTH, HEIGHT);
}

void ErrorScreen::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}

} // namespace tolmaren::creative::player::content::element::view::components
