#include "views/MobilePlayerHomeView.h"

#include "components/CustomButton.h"
#include "components/CustomCheckBox.h"
#include "components/CustomTextInput.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "platform/store/LocalStore.h"
#include "platform/core/Platform.h"
#include "platform/core/Timeout.h"
#include "platform/core/Timer.h"
#include "platform/ui/ViewMenu.h"
#include "platform/ui/ViewNavigator.h"
#include "player/branding/PlayerBranding.h"
#include "views/SlideShowView.h"

namespace tolmaren::views {

using components::CustomButton;
using components::CustomCheckBox;
using components::CustomTextInput;
using mobile::player::ICSHandler;
using mobile::player::MobileClipboard;
using platform::Platform;
using player::branding::PlayerBranding;

MobilePlayerHomeView::MobilePlayerHomeView(QQuickItem *parent)
    : View(parent)
{
    setSkinPath(QStringLiteral("views/MobilePlayerHomeViewSkin.qml"));
    addSkinPart(QStringLiteral("tiScreenKey"), true);
    addSkinPart(QStringLiteral("cbRunAutomatically"), true);
    addSkinPart(QStringLiteral("btnPlay"), true);
    addSkinPart(QStringLiteral("urlScreenKey"));
    connect(this, &View::viewActivate, this, &MobilePlayerHomeView::viewActivateHandler);
}

MobilePlayerHomeView::~MobilePlayerHomeView() = default;

// Signals only a real change. The flag works once: onCreationComplete clears it after the
// first-run steps.
void MobilePlayerHomeView::setFirstTimeRun(bool on)
{
    if (on == m_firstTimeRun)
        return;
    m_firstTimeRun = on;
    emit firstTimeRunChanged();
}

// The configured setting wins; the built-in key is used only as its default.
QString MobilePlayerHomeView::demoScreenKey()
{
    return Platform::setting(QString::fromLatin1(DEMO_SCREEN_KEY_SETTING), QString::fromLatin1(DEFAULT_DEMO_SCREEN_KEY)).toString();
}

// Points to the shared instance, which the caller does not own and must not delete.
PlayerBranding *MobilePlayerHomeView::branding() const
{
    return &PlayerBranding::instance();
}

QList<platform::ViewMenuItem> MobilePlayerHomeView::viewMenuItems() const
{
    // The menu actions change the view, so the const is cast away. They hold a bare pointer to it,
    // so the items must not be called after the view is destroyed.
    auto *self = const_cast<MobilePlayerHomeView *>(this);
    return {{QStringLiteral("Paste"), [self] { self->onPaste(); }},
            {QStringLiteral("Keyboard"), [self] { self->onKeyboardSelected(); }}};
}

// Called with each part by name. A part of an unexpected type casts to null and stays unconnected,
// and the rest of the view then treats it as missing.
void MobilePlayerHomeView::partAdded(const QString &name, QObject *instance)
{
    if (name == QLatin1String("tiScreenKey")) {
        m_tiScreenKey = qobject_cast<CustomTextInput *>(instance);
        if (m_tiScreenKey) {
            connect(m_tiScreenKey, &CustomTextInput::change, this, &MobilePlayerHomeView::onScreenKeyChange);
            connect(m_tiScreenKey, &CustomTextInput::touchBegin, this, &MobilePlayerHomeView::onTouchBegin);
            connect(m_tiScreenKey, &CustomTextInput::touchEnd, this, &MobilePlayerHomeView::onTouchEnd);
            // A desktop's ways to the same menu and paste.
            connect(m_tiScreenKey, &CustomTextInput::contextMenu, this, &MobilePlayerHomeView::openViewMenu);
            connect(m_tiScreenKey, &CustomTextInput::paste, this, &MobilePlayerHomeView::onPaste);
        }
    } else if (name == QLatin1String("cbRunAutomatically")) {
        m_cbRunAutomatically = qobject_cast<CustomCheckBox *>(instance);
        if (m_cbRunAutomatically)
            connect(m_cbRunAutomatically, &CustomCheckBox::change, this, &MobilePlayerHomeView::onRunAutomaticallyChange);
    } else if (name == QLatin1String("btnPlay")) {
        m_btnPlay = qobject_cast<CustomButton *>(instance);
        if (m_btnPlay)
            connect(m_btnPlay, &CustomButton::clicked, this, &MobilePlayerHomeView::btnPlayOnClick);
    }
}

void MobilePlayerHomeView::onCreationComplete()
{
    // The store is opened and both controls are filled before anything else, because play() takes
    // the key from the text field and the automatic start reads the check box.
    m_store = platform::LocalStore::getLocal(QString::fromLatin1(STORE_NAME));
    if (m_cbRunAutomatically)
        m_cbRunAutomatically->setSelected(m_store->value(QString::fromLatin1(RUN_AUTOMATICALLY), false).toBool());
    if (m_tiScreenKey)
        m_tiScreenKey->setText(m_store->value(QString::fromLatin1(SCREEN_KEY), QString()).toString());

    // With the flag off, only the saved values are restored: no automatic start and no demo key.
    const bool firstTimeRun = m_firstTimeRun;
    if (firstTimeRun && m_cbRunAutomatically && m_cbRunAutomatically->selected())
        play(true);
    if (!firstTimeRun)
        return;
    Platform::debugConsole(QStringLiteral("firstTimeRun set to false"));
    setFirstTimeRun(false);
    // A saved empty key counts as none.
    const bool keySaved = !m_store->value(QString::fromLatin1(SCREEN_KEY), QString()).toString().isEmpty();
    // The demo key is offered only when no key is saved and the branding is not brandless. Saving
    // it straight away makes it the saved key that the next creation of the view finds.
    if (!keySaved && !PlayerBranding::instance().isBrandless() && m_tiScreenKey) {
        m_tiScreenKey->setText(demoScreenKey());
        onScreenKeyChange();
    }
}

// Bound to activation and not to creation, so it runs again at each viewActivate.
void MobilePlayerHomeView::viewActivateHandler()
{
    ICSHandler::initAutoHide();
    ICSHandler::hideNavBar();
}

void MobilePlayerHomeView::btnPlayOnClick()
{
    play(false);
}

// Does nothing without a navigator. The flag tells the slide show whether it was started by the
// first-run step (true) or by the button (false); a missing text field passes an empty key.
void MobilePlayerHomeView::play(bool unattended)
{
    if (!navigator())
        return;
    // The key goes on as typed: neither trimmed nor checked.
    const QString screenId = m_tiScreenKey ? m_tiScreenKey->text() : QString();
    navigator()->pushView<SlideShowView>(
        QVariantMap{{QStringLiteral("screenId"), screenId}, {QString::fromLatin1(SlideShowView::UNATTENDED), unattended}});
}

void MobilePlayerHomeView::onRunAutomaticallyChange()
{
    if (m_cbRunAutomatically)
        save(RUN_AUTOMATICALLY, m_cbRunAutomatically->selected());
}

void MobilePlayerHomeView::onScreenKeyChange()
{
    if (m_tiScreenKey)
        save(SCREEN_KEY, m_tiScreenKey->text());
}

void MobilePlayerHomeView::save(const char *key, const QVariant &value)
{
    // The part signals are connected in partAdded, independently of onCreationComplete, so a
    // change may be the first to need the store.
    if (!m_store)
        m_store = platform::LocalStore::getLocal(QString::fromLatin1(STORE_NAME));
    m_store->setValue(QString::fromLatin1(key), value);
}

void MobilePlayerHomeView::onPaste()
{
    std::optional<QString> text = MobileClipboard::pasteData();
    // Without clipboard text the field keeps its content. Otherwise the pasted text replaces the
    // whole field, and "ab 12" is entered as "ab12".
    if (!text || !m_tiScreenKey)
        return;
    // Only blanks go; tabs and line breaks stay.
    text->remove(QChar(u' '));
    m_tiScreenKey->setText(*text);
    m_tiScreenKey->takeFocus();
    // Called directly so that the pasted key is saved whether or not setting the text signals a
    // change.
    onScreenKeyChange();
}

void MobilePlayerHomeView::onKeyboardSelected()
{
    // The focus request goes through a zero timeout instead of being made inside the menu action.
    // The field is tested when the timeout runs, not when it is set.
    platform::Timeout::after(0, [this] {
        if (m_tiScreenKey)
            m_tiScreenKey->takeFocus();
    }, this);
}

void MobilePlayerHomeView::onTouchBegin()
{
    // A second touch without an end in between replaces the running timer, so at most one is
    // pending.
    dropLongPressTimer();
    m_longPressTimer = new platform::Timer(LONG_PRESS_DELAY, 1, this);
    connect(m_longPressTimer, &platform::Timer::timerComplete, this, &MobilePlayerHomeView::onTimerComplete);
    m_longPressTimer->start();
}

// Lifting the finger before the delay is over cancels the long press, and the menu stays closed.
void MobilePlayerHomeView::onTouchEnd()
{
    dropLongPressTimer();
}

void MobilePlayerHomeView::onTimerComplete()
{
    // Clears the pointer before the menu opens, so the touch end that follows finds no timer and
    // does nothing.
    dropLongPressTimer();
    openViewMenu();
}

void MobilePlayerHomeView::openViewMenu()
{
    // The items are built anew at each opening; without a navigator or a menu the request is
    // dropped.
    if (navigator() && navigator()->viewMenu())
        navigator()->viewMenu()->open(viewMenuItems());
}

void MobilePlayerHomeView::dropLongPressTimer()
{
    if (!m_longPressTimer)
        return;
    m_longPressTimer->stop();
    // This can run inside the timer's own timerComplete signal, where deleting it directly would
    // destroy the sender during its emission; deleteLater waits for the event loop.
    m_longPressTimer->deleteLater();
    m_longPressTimer = nullptr;
}

} // namespace tolmaren::views
