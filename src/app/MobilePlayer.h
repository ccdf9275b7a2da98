#pragma once

#include "platform/ui/PopUpLayer.h"
#include "platform/ui/ViewMenu.h"
#include "platform/ui/ViewNavigator.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace tolmaren::manager {
class LoaderManager;
class ServerManager;
}

namespace tolmaren::app {

// The application object, reachable from every component through
// instance(). It owns the run's download queue and server manager, the one
// QML engine, the window with its view navigator, view menu and pop-up
// layer, and installs the native clipboard and navigation-bar handlers.
//
// Start-up: prepare() before construction (logging, the allocator, the
// renderer), the constructor (first view, queue, server manager), then
// start(): the window, the initialization (native handlers), the first view,
// full screen.
class MobilePlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the application is made by main")
    Q_MOC_INCLUDE("manager/LoaderManager.h")
    Q_MOC_INCLUDE("manager/ServerManager.h")
    Q_PROPERTY(tolmaren::manager::LoaderManager *loaderManager READ loaderManager CONSTANT)
    Q_PROPERTY(tolmaren::manager::ServerManager *serverManager READ serverManager CONSTANT)
    Q_PROPERTY(bool firstTimeRun READ firstTimeRun WRITE setFirstTimeRun NOTIFY firstTimeRunChanged)
    // A request that asks for the busy indicator is pending; the window shows it.
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
public:
    static constexpr const char *APPLICATION_ID = "com.tolmaren.player";

    // What loading the application class does: logging on, at DEBUG, to the
    // text file, whatever the runtime; then the allocator's treatment of
    // large blocks and the renderer for the machine.
    static void prepare();

    static MobilePlayer *instance();

    explicit MobilePlayer(QObject *parent = nullptr);
    ~MobilePlayer() override;

    manager::LoaderManager *loaderManager() const { return m_loaderManager.get(); }
    manager::ServerManager *serverManager() const { return m_serverManager.get(); }
    bool firstTimeRun() const { return m_firstTimeRun; }
    void setFirstTimeRun(bool on);
    bool busy() const { return m_busy; }

    // Makes and shows the window, sends the initialization and opens the
    // first view. fullScreen: cover the whole screen (tests may keep a
    // window of its own size).
    void start(bool fullScreen = true);

    QQmlEngine *engine() const { return m_engine.get(); }
    QQuickWindow *window() const { return m_window.get(); }
    platform::ViewNavigator *navigator() const { return m_navigator; }
    platform::ViewMenu *viewMenu() const { return m_viewMenu; }
    platform::PopUpLayer *popUpLayer() const { return m_popUpLayer; }
    // True once the window has been shown.
    bool isOnStage() const { return m_onStage; }

signals:
    void initialize();
    void firstTimeRunChanged();
    void busyChanged();
    void addedToStage();

protected:
    void setFirstView(platform::ViewNavigator::ViewFactory factory) { m_firstView = std::move(factory); }
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void onInitialize();
    void makeWindow();
    void showFullScreen();
    void setBusy(bool on);

    platform::ViewNavigator::ViewFactory m_firstView;
    std::unique_ptr<manager::LoaderManager> m_loaderManager;
    std::unique_ptr<manager::ServerManager> m_serverManager;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickWindow> m_window;
    QPointer<platform::ViewNavigator> m_navigator;
    QPointer<platform::ViewMenu> m_viewMenu;
    QPointer<platform::PopUpLayer> m_popUpLayer;
    bool m_firstTimeRun = true;
    bool m_busy = false;
    bool m_onStage = false;
    bool m_started = false;
};

} // namespace tolmaren::app
