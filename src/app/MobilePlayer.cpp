#include "app/MobilePlayer.h"

#include "creative/player/content/ContentPlayerElement.h"
#include "game/engine/GameManagerFactory.h"

#include "components/popup/ErrorPopUpHandle.h"

#include "log/LogLevel.h"
#include "log/LogStrategyType.h"
#include "log/Logger.h"
#include "log/LogsManager.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "mobile/player/ANEClipboard.h"
#include "mobile/player/ANEICSHandler.h"
#include "mobile/player/ICSHandler.h"
#include "mobile/player/MobileClipboard.h"
#include "platform/ui/ItemFill.h"
#include "platform/system/MemoryTuning.h"
#include "platform/ui/PopUpLayer.h"
#include "platform/ui/RendererChoice.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/ui/ViewMenu.h"
#include "player/branding/PlayerBranding.h"
#include "player/components/ContentElementService.h"
#include "player/utils/BusyIndicator.h"
#include "player/utils/ErrorPopUpService.h"
#include "views/MobilePlayerHomeView.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

namespace tolmaren::app {

using log::LogsManager;
using platform::SkinnableComponent;

namespace {
// The application constructed last; not owned here.
MobilePlayer *s_instance = nullptr;

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::app::MobilePlayer"));
    return l;
}
} // namespace

void MobilePlayer::prepare()
{
    LogsManager::setEnabled(true);
    // Made at once, so the run's log file is named by this moment.
    LogsManager::setLogStrategyType(QString::fromLatin1(log::LogStrategyType::TEXT_FILE));
    LogsManager::setLogLevel(log::LogLevel::DEBUG);
    platform::MemoryTuning::apply();
    // Before the first window: the renderer is fixed for the process.
    platform::RendererChoice::apply();
}

MobilePlayer *MobilePlayer::instance()
{
    return s_instance;
}

MobilePlayer::MobilePlayer(QObject *parent)
    : QObject(parent)
{
    s_instance = this;
    setFirstView([this] {
        auto *home = new views::MobilePlayerHomeView();
        home->setFirstTimeRun(m_firstTimeRun);
        connect(home, &views::MobilePlayerHomeView::firstTimeRunChanged, this, [this, home] { setFirstTimeRun(home->firstTimeRun()); });
        return home;
    });
    m_loaderManager = std::make_unique<manager::LoaderManager>(true);
    logger()->debug(this, QStringLiteral("MobilePlayer"), QStringLiteral("download queue created, file cache on"));
    m_serverManager = std::make_unique<manager::ServerManager>();
    logger()->debug(this, QStringLiteral("MobilePlayer"), QStringLiteral("server manager created"));
    // The playlist's content creatives are made by the creatives' layer.
    player::components::ContentElementService::setFactory(&creative::player::content::ContentPlayerElement::makeForPlaylist);
    connect(this, &MobilePlayer::initialize, this, &MobilePlayer::onInitialize);

    m_engine = std::make_unique<QQmlEngine>();
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    SkinnableComponent::setEngine(m_engine.get());
}

MobilePlayer::~MobilePlayer()
{
    // The window exists only if start ran, and the factory and busy handler were installed with
    // it. They are cleared first, so nothing calls into the parts about to go.
    if (m_window) {
        m_window->removeEventFilter(this);
        player::utils::ErrorPopUpService::setFactory(nullptr);
        player::utils::BusyIndicator::setHandler(nullptr);
    }
    // Views go before the engine, the server manager and the queue; the
    // games' panels (which outlive every view) go with their managers then.
    delete m_navigator.data();
    game::engine::GameManagerFactory::instance().destroyAll();
    if (m_window && m_window->isExposed()) {
        // The scene graph lets go of the views' pictures now: the software
        // renderer would keep their textures past the window otherwise.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_window->releaseResources();
        // Grabbing renders one more frame, which makes the scene graph notice the removed items.
        // The deferred deletions above must have run by then, or their items would still be in the
        // scene.
        m_window->grabWindow();
    }
    // The window may have been created by the engine, so it goes first.
    m_window.reset();
    // Cleared only while it is still this object's engine, so a newer application's engine stays
    // set.
    if (SkinnableComponent::engine() == m_engine.get())
        SkinnableComponent::setEngine(nullptr);
    m_engine.reset();
    m_serverManager.reset();
    m_loaderManager.reset();
    if (s_instance == this)
        s_instance = nullptr;
}

void MobilePlayer::setFirstTimeRun(bool on)
{
    // An unchanged value emits nothing, which also stops bindings from echoing it.
    if (on == m_firstTimeRun)
        return;
    m_firstTimeRun = on;
    emit firstTimeRunChanged();
}

void MobilePlayer::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    emit busyChanged();
}

// Works once; later calls return at once, even with another fullScreen value. makeWindow has to
// come first because it creates the navigator that takes the first view, and addedToStage is sent
// last, after the window has been asked to show.
void MobilePlayer::start(bool fullScreen)
{
    if (m_started)
        return;
    m_started = true;
    makeWindow();
    emit initialize();
    m_navigator->pushView(m_firstView);
    if (fullScreen)
        showFullScreen();
    else
        m_window->show();
    m_onStage = true;
    emit addedToStage();
}

void MobilePlayer::onInitialize()
{
    mobile::player::MobileClipboard::setClipboard(std::make_unique<mobile::player::ANEClipboard>());
    logger()->debug(this, QStringLiteral("onInitialize"), QStringLiteral("native clipboard installed"));
    mobile::player::ICSHandler::setHandler(std::make_unique<mobile::player::ANEICSHandler>());
    logger()->debug(this, QStringLiteral("onInitialize"), QStringLiteral("navigation-bar handler installed"));
}

void MobilePlayer::makeWindow()
{
    QQmlComponent component(m_engine.get(), SkinnableComponent::moduleUrl(QStringLiteral("app/MobilePlayerWindow.qml")));
    QObject *object = component.createWithInitialProperties({{QStringLiteral("application"), QVariant::fromValue(this)}});
    m_window.reset(qobject_cast<QQuickWindow *>(object));
    if (!m_window) {
        logger()->error(this, QStringLiteral("makeWindow"), QStringLiteral("window does not load: ") + component.errorString().trimmed());
        delete object;
        m_window = std::make_unique<QQuickWindow>();
        m_window->setColor(Qt::black);
    }
    QQmlEngine::setObjectOwnership(m_window.get(), QQmlEngine::CppOwnership);
    const auto &branding = player::branding::PlayerBranding::instance();
    m_window->setTitle(branding.mainLabel());
    // The application's icon serves every window it opens.
    QGuiApplication::setWindowIcon(branding.windowIcon());
    m_window->setIcon(QGuiApplication::windowIcon());

    QQuickItem *root = m_window->contentItem();
    m_navigator = new platform::ViewNavigator();
    m_navigator->setParentItem(root);
    platform::ItemFill::fill(m_navigator);
    // Joins the scene once built, so that its skin is made.
    m_viewMenu = new platform::ViewMenu();
    m_viewMenu->setParent(root);
    m_viewMenu->setParentItem(root);
    platform::ItemFill::fill(m_viewMenu);
    m_navigator->setViewMenu(m_viewMenu);
    m_popUpLayer = new platform::PopUpLayer(root);
    platform::PopUpLayer::setInstance(m_popUpLayer);
    m_window->installEventFilter(this);

    // The playlist loader's error pop-ups stand on this layer.
    QPointer<platform::PopUpLayer> layer = m_popUpLayer;
    player::utils::ErrorPopUpService::setFactory([layer]() -> player::utils::IErrorPopUp * {
        return layer ? new components::popup::ErrorPopUpHandle(layer) : nullptr;
    });
    QPointer<MobilePlayer> self = this;
    player::utils::BusyIndicator::setHandler([self](bool on) {
        if (self)
            self->setBusy(on);
    });
}

void MobilePlayer::showFullScreen()
{
    // Without a window manager a plain full-screen request leaves the window
    // where it is: a frameless window on the screen's geometry covers it
    // there, and the request serves everywhere else.
    QScreen *screen = m_window->screen() ? m_window->screen() : QGuiApplication::primaryScreen();
    m_window->setFlag(Qt::FramelessWindowHint, true);
    // With no screen at all the geometry is left alone and only the request below applies.
    if (screen)
        m_window->setGeometry(screen->geometry());
    m_window->showFullScreen();
}

// Returning true swallows the key; returning false lets it go on to the window.
bool MobilePlayer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window.get() && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // The back key; Escape stands in for it on a desktop keyboard.
        if (key == Qt::Key_Back || key == Qt::Key_Escape) {
            // An open menu takes the back key before the navigator does: the first press closes
            // the menu, and only a second one reaches the views.
            if (m_viewMenu && m_viewMenu->isOpen()) {
                m_viewMenu->close();
                return true;
            }
            // The navigator decides whether the key was used; if not, it travels on to the window.
            return m_navigator && m_navigator->backKeyPressed();
        }
        // The menu key opens the shown view's menu, or closes it.
        if (key == Qt::Key_Menu && m_viewMenu && m_navigator) {
            // With no active view nothing opens, yet the key still counts as handled.
            if (m_viewMenu->isOpen())
                m_viewMenu->close();
            else if (platform::View *view = m_navigator->activeView())
                m_viewMenu->open(view->viewMenuItems());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tolmaren::app
