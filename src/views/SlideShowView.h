#pragma once

#include "platform/ui/View.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::player::utils {
class PlayerLoader;
}
namespace tolmaren::player::view {
class ScreenPlayer;
}

namespace tolmaren::views {

// The view that plays a screen, opened by play with the data object
// {screenId, unattended}: the key as typed, and true when the screen started
// by itself (see PlayerLoader::setUnattended). It owns a playlist loader and a screen
// player, hands every list the loader announces to the player, and goes
// back to the home view when loading fails, on a swipe to the right and on
// the back key. Deactivation destroys the loader and the player.
class SlideShowView : public tolmaren::platform::View
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("views are made by the navigator")
    Q_PROPERTY(QString screenId READ screenId CONSTANT)
public:
    static constexpr const char *TITLE = "SlideShowView";
    static constexpr const char *UNATTENDED = "unattended";

    explicit SlideShowView(QQuickItem *parent = nullptr);
    ~SlideShowView() override;

    QString screenId() const;
    // Both are none once the view has been deactivated.
    player::utils::PlayerLoader *playerLoader() const;
    player::view::ScreenPlayer *screenPlayer() const;

    // A swipe gesture, by the sign of its offset on each axis: one to the
    // right (offsetX above 0) goes back to the home view.
    Q_INVOKABLE void swipe(int offsetX, int offsetY);

private:
    void onActivate();
    void onDeactivate();
    void onPlaylistItemsLoaded();
    void onPlaylistItemsChanged();
    void onLoadFault();
    void onBackKey();
    bool standsOnStage() const;
    void waitForStage();
    void startPlay(bool immediateCheck);
    void goBack();

    QPointer<player::utils::PlayerLoader> m_playerLoader;
    QPointer<player::view::ScreenPlayer> m_screenPlayer;
    QString m_typedKey;
    QMetaObject::Connection m_stageWait;
};

} // namespace tolmaren::views
