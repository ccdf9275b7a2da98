#include "views/SlideShowView.h"

#include "mobile/player/ICSHandler.h"

namespace tolmaren::views {

SlideShowView::SlideShowView(QQuickItem *parent)
    : View(parent)
{
    setSkinPath(QStringLiteral("views/SlideShowViewSkin.qml"));
    connect(this, &View::viewActivate, this, [] { mobile::player::ICSHandler::hideNavBar(); });
}

QString SlideShowView::screenId() const
{
    return data().toMap().value(QStringLiteral("screenId")).toString();
}

} // namespace tolmaren::views
