#pragma once

#include "components/CustomButton.h"
#include "components/CustomCheckBox.h"
#include "components/CustomTextInput.h"
#include "platform/ui/View.h"
#include "player/branding/PlayerBranding.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolmaren::platform {
class LocalStore;
class Timer;
}

namespace tolmaren::views {

// The first view: the screen key, the run-automatically box and play. It
// keeps the key and the box in the local store "runAutomatically", plays by
// itself at launch when the box is ticked, fills in the demo screen key in
// the branded build, and opens its navigator's view menu (paste, keyboard) on
// a long press or a right click of the key field; the paste keys there paste
// as the menu does. Whoever makes the view tells it whether this is the
// run's first home view (none: it is not) and hears when that has passed.
class MobilePlayerHomeView : public tolmaren::platform::View
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("views are made by the navigator")
    Q_PROPERTY(tolmaren::player::branding::PlayerBranding *branding READ branding CONSTANT)
public:
    static constexpr const char *STORE_NAME = "runAutomatically";
    static constexpr const char *RUN_AUTOMATICALLY = "runAutomatically";
    static constexpr const char *SCREEN_KEY = "screenKey";
    static constexpr int LONG_PRESS_DELAY = 1000;
    // Settings key of the branded build's demo screen key.
    static constexpr const char *DEMO_SCREEN_KEY_SETTING = "branding/demoScreenKey";
    static constexpr const char *DEFAULT_DEMO_SCREEN_KEY = "4a1f8c2e-93b7-4d65-a0e2-7c5d19b3f806";

    explicit MobilePlayerHomeView(QQuickItem *parent = nullptr);
    ~MobilePlayerHomeView() override;

    static QString demoScreenKey();
    player::branding::PlayerBranding *branding() const;

    QList<platform::ViewMenuItem> viewMenuItems() const override;

    // The run's first home view: it may play by itself and fill in the demo
    // key. Cleared (and announced) once the view has been made.
    bool firstTimeRun() const { return m_firstTimeRun; }
    void setFirstTimeRun(bool on);

    components::CustomTextInput *tiScreenKey() const { return m_tiScreenKey; }
    components::CustomCheckBox *cbRunAutomatically() const { return m_cbRunAutomatically; }
    components::CustomButton *btnPlay() const { return m_btnPlay; }
    bool longPressPending() const { return m_longPressTimer != nullptr; }

    void viewActivateHandler();
    void btnPlayOnClick();
    void onRunAutomaticallyChange();
    void onScreenKeyChange();
    void onPaste();
    void onKeyboardSelected();
    void onTouchBegin();
    void onTouchEnd();
    void onTimerComplete();
    // Opens the navigator's view menu with this view's items.
    void openViewMenu();

signals:
    void firstTimeRunChanged();

protected:
    void onCreationComplete() override;
    void partAdded(const QString &name, QObject *instance) override;

private:
    // Opens the screen; unattended when it starts by itself at launch.
    void play(bool unattended);
    void save(const char *key, const QVariant &value);
    void dropLongPressTimer();

    QPointer<components::CustomTextInput> m_tiScreenKey;
    QPointer<components::CustomCheckBox> m_cbRunAutomatically;
    QPointer<components::CustomButton> m_btnPlay;
    std::unique_ptr<platform::LocalStore> m_store;
    platform::Timer *m_longPressTimer = nullptr;
    bool m_firstTimeRun = false;
};

} // namespace tolmaren::views
